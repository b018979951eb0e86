#pragma once

#include <QObject>

class QAction;

namespace vantu {

class UpdateGate;

// The update entry of the tray menu: its text, whether it can be chosen and what choosing it does
// follow the update manager's check state.
//
//   available, downloaded   "更新中…"             disabled
//   readyToInstall          "重新啟動以完成更新"   the update dialog (which offers the restart)
//   checking                "正在檢查更新…"        disabled
//   idle, upToDate, error   "檢查更新…"            a check, then the update dialog
//
// GUI thread.
class UpdateMenuItem : public QObject {
    Q_OBJECT
public:
    explicit UpdateMenuItem(UpdateGate& updates, QObject* parent = nullptr);

    QAction* action() const { return m_action; }
    // Texts again in the current interface language.
    void retranslate();

private:
    void triggered();

    UpdateGate& m_updates;
    QAction* m_action;
};

} // namespace vantu

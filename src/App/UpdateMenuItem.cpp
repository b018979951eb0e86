#include "App/UpdateMenuItem.h"

#include "Dictation/UpdateGate.h"
#include "Localization/Localized.h"

#include <QAction>

namespace vantu {

UpdateMenuItem::UpdateMenuItem(UpdateGate& updates, QObject* parent)
    : QObject(parent), m_updates(updates), m_action(new QAction(this))
{
    connect(m_action, &QAction::triggered, this, &UpdateMenuItem::triggered);
    m_updates.observeUpdateCheckState(this, [this] { retranslate(); });
    retranslate();
}

void UpdateMenuItem::retranslate()
{
    switch (m_updates.updateCheckState().kind()) {
    case UpdateCheckState::Kind::available:
    case UpdateCheckState::Kind::downloaded:
        m_action->setText(localized("更新中…"));
        m_action->setEnabled(false);
        break;
    case UpdateCheckState::Kind::readyToInstall:
        m_action->setText(localized("重新啟動以完成更新"));
        m_action->setEnabled(true);
        break;
    case UpdateCheckState::Kind::checking:
        m_action->setText(localized("正在檢查更新…"));
        m_action->setEnabled(false);
        break;
    case UpdateCheckState::Kind::idle:
    case UpdateCheckState::Kind::upToDate:
    case UpdateCheckState::Kind::error:
        m_action->setText(localized("檢查更新…"));
        m_action->setEnabled(true);
        break;
    }
}

void UpdateMenuItem::triggered()
{
    switch (m_updates.updateCheckState().kind()) {
    case UpdateCheckState::Kind::readyToInstall: m_updates.showUpdateDialog(); break;
    case UpdateCheckState::Kind::idle:
    case UpdateCheckState::Kind::upToDate:
    case UpdateCheckState::Kind::error:
        m_updates.checkForUpdates();
        m_updates.showUpdateDialog();
        break;
    case UpdateCheckState::Kind::available:
    case UpdateCheckState::Kind::downloaded:
    case UpdateCheckState::Kind::checking: break;
    }
}

} // namespace vantu

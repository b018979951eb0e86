#pragma once

#include <QString>

class QMessageBox;
class QPushButton;
class QWidget;

namespace vantu {

// The confirmation before a mode is deleted, as the mode card and the mode editor show it: the
// mode's stored name as plain text, the application's icon, "取消" (the default, also Esc) and
// "刪除". It deletes itself when closed; the caller connects to its buttons and opens it.
struct ModeDeleteAlert {
    QMessageBox* box = nullptr;
    QPushButton* remove = nullptr;

    static ModeDeleteAlert make(const QString& modeName, QWidget* parent);
};

} // namespace vantu

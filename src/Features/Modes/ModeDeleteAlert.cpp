#include "Features/Modes/ModeDeleteAlert.h"

#include "Localization/Localized.h"
#include "Widgets/SymbolProvider.h"

#include <QMessageBox>
#include <QPushButton>

namespace vantu {

ModeDeleteAlert ModeDeleteAlert::make(const QString& modeName, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The name is the user's, as stored: never read as markup, never trimmed.
    box->setTextFormat(Qt::PlainText);
    box->setText(localized("確定要刪除「%1」？").arg(modeName));
    box->setIconPixmap(SymbolProvider::artwork(QStringLiteral("AppIcon"), QSize(64, 64), box->devicePixelRatioF()));
    QPushButton* cancel = box->addButton(localized("取消"), QMessageBox::RejectRole);
    QPushButton* remove = box->addButton(localized("刪除"), QMessageBox::DestructiveRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return {box, remove};
}

} // namespace vantu

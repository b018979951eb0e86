#include "Features/Settings/PermissionRow.h"

#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vantu {

PermissionRow::PermissionRow(QString titleKey, bool granted, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_titleKey(std::move(titleKey))
    , m_granted(granted)
    , m_action(std::move(action))
    , m_title(new QLabel(this))
    , m_check(new QLabel(this))
    , m_button(new QPushButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_title->setTextFormat(Qt::PlainText);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_check->setFixedSize(checkPixelSize, checkPixelSize);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    HoverCursor::pointingHandCursor(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // From a copy: the action may change the row.
        if (const std::function<void()> run = m_action)
            run();
    });
    retranslate();
    setGranted(granted);
    applyLook();
}

void PermissionRow::setGranted(bool granted)
{
    m_granted = granted;
    m_check->setVisible(granted);
    m_button->setVisible(!granted);
}

QColor PermissionRow::checkColor(const QPalette& palette)
{
    // The desktop's green of each look.
    return Theme::isDark(palette) ? QColor(48, 209, 88) : QColor(52, 199, 89);
}

void PermissionRow::retranslate()
{
    m_title->setText(localized(m_titleKey));
    m_button->setText(localized("授予權限"));
}

void PermissionRow::applyLook()
{
    m_check->setPixmap(SymbolProvider::pixmap(QStringLiteral("checkmark"), checkPixelSize, checkColor(palette()),
                                              devicePixelRatioF()));
}

void PermissionRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu

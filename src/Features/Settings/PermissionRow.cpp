#include "Features/Settings/PermissionRow.h"

#include "Features/Settings/SettingsStyle.h"
#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantu {

PermissionRow::PermissionRow(QString titleKey, bool granted, std::function<void()> action, QWidget* parent)
    : PermissionRow(std::move(titleKey), QString(), granted, std::move(action), parent)
{
}

PermissionRow::PermissionRow(QString titleKey, QString captionKey, bool granted, std::function<void()> action,
                             QWidget* parent)
    : QWidget(parent)
    , m_titleKey(std::move(titleKey))
    , m_captionKey(std::move(captionKey))
    , m_granted(granted)
    , m_action(std::move(action))
    , m_title(new QLabel(this))
    , m_check(new QLabel(this))
    , m_button(new QPushButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_title->setTextFormat(Qt::PlainText);
    if (m_captionKey.isEmpty()) {
        row->addWidget(m_title, 0, Qt::AlignVCenter);
    } else {
        // The settings screen's row pattern: the title above a caption in caption font.
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(m_title);
        m_caption = new QLabel(this);
        m_caption->setTextFormat(Qt::PlainText);
        m_caption->setWordWrap(true);
        QFont small = m_caption->font();
        small.setPixelSize(11);
        m_caption->setFont(small);
        texts->addWidget(m_caption);
        row->addLayout(texts, 1);
    }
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
    if (m_caption)
        m_caption->setText(localized(m_captionKey));
    m_button->setText(localized("授予權限"));
}

void PermissionRow::applyLook()
{
    // The "checkmark" symbol's stroke, drawn semibold: the symbol's own hairline at 12 pixels is
    // too faint to read as a granted mark.
    const qreal ratio = devicePixelRatioF();
    QPixmap check(QSize(checkPixelSize, checkPixelSize) * ratio);
    check.setDevicePixelRatio(ratio);
    check.fill(Qt::transparent);
    QPainter painter(&check);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(checkColor(palette()), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal unit = checkPixelSize / 24.0;
    QPainterPath path(QPointF(5, 12.5) * unit);
    path.lineTo(QPointF(9.5, 17.5) * unit);
    path.lineTo(QPointF(19, 7) * unit);
    painter.drawPath(path);
    painter.end();
    m_check->setPixmap(check);
    if (m_caption)
        SettingsStyle::setTextColor(m_caption, Theme::tertiary(palette()));
}

void PermissionRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu

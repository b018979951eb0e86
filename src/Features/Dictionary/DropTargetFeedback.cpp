#include "Features/Dictionary/DropTargetFeedback.h"

#include "Localization/Color.h"
#include "Widgets/Theme.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

namespace vantu {

namespace {

constexpr int highlightMilliseconds = 150;
constexpr int flashInMilliseconds = 100;
constexpr int flashOutMilliseconds = 300;

QVariantAnimation* animation(QObject* parent, int milliseconds, QEasingCurve::Type easing)
{
    auto* result = new QVariantAnimation(parent);
    result->setDuration(milliseconds);
    result->setEasingCurve(easing);
    return result;
}

} // namespace

DropTargetFeedback::DropTargetFeedback(QWidget* owner)
    : QObject(owner),
      m_targetAnimation(animation(this, highlightMilliseconds, QEasingCurve::InOutQuad)),
      m_flash(new QSequentialAnimationGroup(this))
{
    connect(m_targetAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_targetedAmount = value.toDouble();
        Q_EMIT changed();
    });
    // Up to the peak in 0.1 s, then back to nothing in 0.3 s.
    QVariantAnimation* up = animation(m_flash, flashInMilliseconds, QEasingCurve::InQuad);
    up->setStartValue(0.0);
    up->setEndValue(flashPeak);
    QVariantAnimation* down = animation(m_flash, flashOutMilliseconds, QEasingCurve::OutQuad);
    down->setStartValue(flashPeak);
    down->setEndValue(0.0);
    m_flash->addAnimation(up);
    m_flash->addAnimation(down);
    for (QVariantAnimation* part : {up, down}) {
        connect(part, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_flashOpacity = value.toDouble();
            Q_EMIT changed();
        });
    }
    connect(m_flash, &QAbstractAnimation::finished, this, [this] {
        m_flashOpacity = 0;
        Q_EMIT changed();
    });
    connect(this, &DropTargetFeedback::changed, owner, qOverload<>(&QWidget::update));
}

DropTargetFeedback::~DropTargetFeedback() = default;

void DropTargetFeedback::setOnDrop(std::function<void(const QStringList&)> action)
{
    m_onDrop = std::move(action);
    if (!m_onDrop)
        setTargeted(false);
}

QStringList DropTargetFeedback::droppedStrings(const QMimeData* data)
{
    if (data == nullptr || !data->hasText())
        return {};
    const QString text = data->text();
    return text.isEmpty() ? QStringList() : QStringList{text};
}

void DropTargetFeedback::dragEnter(QDragEnterEvent* event)
{
    if (!m_onDrop || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setTargeted(true);
}

void DropTargetFeedback::dragLeave(QDragLeaveEvent* event)
{
    event->accept();
    setTargeted(false);
}

void DropTargetFeedback::drop(QDropEvent* event)
{
    setTargeted(false);
    if (!m_onDrop) {
        event->ignore();
        return;
    }
    const QStringList strings = droppedStrings(event->mimeData());
    // The action may rebuild the owner's surroundings: keep the flash going from here on.
    m_flash->stop();
    m_flash->start();
    if (strings.isEmpty()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    } else {
        event->acceptProposedAction();
    }
    // A copy: the action may delete the owner, and this object with it.
    const auto action = m_onDrop;
    action(strings);
}

bool DropTargetFeedback::isFlashing() const
{
    return m_flash->state() == QAbstractAnimation::Running;
}

void DropTargetFeedback::setTargeted(bool targeted)
{
    if (targeted == m_isTargeted)
        return;
    m_isTargeted = targeted;
    m_targetAnimation->stop();
    m_targetAnimation->setStartValue(m_targetedAmount);
    m_targetAnimation->setEndValue(targeted ? 1.0 : 0.0);
    m_targetAnimation->start();
}

void DropTargetFeedback::paint(QPainter& painter, const QPainterPath& shape, const QColor& restingFill) const
{
    const QColor accent = Color::brandAccent();
    const double amount = m_targetedAmount;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (restingFill.alpha() > 0 && amount < 1)
        painter.fillPath(shape, Theme::withOpacity(restingFill, 1 - amount));
    if (amount > 0)
        painter.fillPath(shape, Theme::withOpacity(accent, targetedFillOpacity * amount));
    if (m_flashOpacity > 0)
        painter.fillPath(shape, Theme::withOpacity(accent, m_flashOpacity));
    if (amount > 0) {
        painter.setPen(QPen(Theme::withOpacity(accent, targetedBorderOpacity * amount), targetedBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

} // namespace vantu

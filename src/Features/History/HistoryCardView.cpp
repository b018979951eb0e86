#include "Features/History/HistoryCardView.h"

#include "Features/History/CardTextView.h"
#include "Features/History/CopyButton.h"
#include "Features/History/ExpandedDetailsView.h"
#include "Features/History/HistoryViewModel.h"
#include "Localization/Localized.h"
#include "Models/DictationRecord.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QEnterEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cstdio>

namespace vantu {

HistoryCardView::HistoryCardView(std::shared_ptr<DictationRecord> record, Expansion expansion,
                                 HistoryViewModel& viewModel, ModelContext& context, std::function<void()> onDelete,
                                 QWidget* parent)
    : QWidget(parent),
      m_record(std::move(record)),
      m_recordID(m_record->persistentModelID()),
      m_expansion(std::move(expansion)),
      m_viewModel(viewModel)
{
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);

    m_row = new QWidget(this);
    m_row->installEventFilter(this);
    HoverCursor::pointingHandCursor(m_row);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rowSpacing);

    m_time = new QLabel(m_row);
    m_time->setTextFormat(Qt::PlainText);
    QFont mono = Theme::font(font(), timePixelSize);
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_time->setFont(mono);
    m_time->setFixedWidth(timeColumnWidth);
    m_time->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    row->addWidget(m_time, 0, Qt::AlignTop);

    m_text = new CardTextView(m_row);
    m_text->setFont(Theme::font(font(), textPixelSize));
    m_text->setMaximumLines(collapsedLines);
    row->addWidget(m_text, 1, Qt::AlignTop);

    m_trailing = new QWidget(m_row);
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(trailingSpacing);
    m_summary = new QLabel(m_trailing);
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setFont(Theme::font(font(), summaryPixelSize));
    m_summary->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_summaryEffect = new QGraphicsOpacityEffect(m_summary);
    m_summary->setGraphicsEffect(m_summaryEffect);
    trailing->addWidget(m_summary, 0, Qt::AlignVCenter);
    m_inlineCopy = new CopyButton(QString(), true, m_trailing);
    m_inlineCopy->hide();
    trailing->addWidget(m_inlineCopy, 0, Qt::AlignVCenter);
    row->addWidget(m_trailing, 0, Qt::AlignTop);
    column->addWidget(m_row);

    m_details = new ExpandedDetailsView(m_record, viewModel, context, std::move(onDelete), this);
    column->addWidget(m_details);

    // Over the trailing block, aligned to its trailing edge, while collapsed.
    m_overlayCopy = new CopyButton(QString(), false, this);
    m_trailing->installEventFilter(this);
    connect(m_overlayCopy, &CopyButton::isCopiedChanged, this, [this](bool copied) {
        m_isCopied = copied;
        updateSummaryOpacity(true);
    });

    m_summaryFade = new QVariantAnimation(this);
    m_summaryFade->setDuration(int(CopyButton::fadeDuration.count()));
    m_summaryFade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_summaryFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_summaryEffect->setOpacity(value.toDouble()); });

    m_heightAnimation = new QVariantAnimation(this);
    m_heightAnimation->setDuration(expansionMilliseconds);
    m_heightAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_heightAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_details->setMaximumHeight(value.toInt());
        Q_EMIT layoutChanged();
    });
    connect(m_heightAnimation, &QVariantAnimation::finished, this, [this] {
        if (m_shownExpanded) {
            m_details->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            m_details->setExpanded(false);
        }
        Q_EMIT layoutChanged();
    });
    connect(m_details, &ExpandedDetailsView::amplitudesLoaded, this, &HistoryCardView::layoutChanged);
    connect(m_record.get(), &PersistentModel::fieldChanged, this, [this] {
        showRecord();
        Q_EMIT layoutChanged();
    });

    updateLook();
    showRecord();
    applyExpansion(false);
}

HistoryCardView::~HistoryCardView()
{
    m_heightAnimation->stop();
    m_summaryFade->stop();
}

QString HistoryCardView::summaryText(double seconds, qint64 characters)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", seconds);
    return localized("%1秒・%2字").arg(QString::fromLatin1(buffer)).arg(characters);
}

QString HistoryCardView::timeText(const QDateTime& timestamp)
{
    return QLocale().toString(timestamp.toLocalTime(), QStringLiteral("HH:mm"));
}

bool HistoryCardView::isExpanded() const
{
    const PersistentIdentifier expanded = m_expansion.get ? m_expansion.get() : PersistentIdentifier();
    return expanded.isValid() && expanded == m_recordID;
}

void HistoryCardView::toggleExpanded()
{
    const bool wasExpanded = isExpanded();
    if (m_expansion.set)
        m_expansion.set(wasExpanded ? PersistentIdentifier() : m_recordID);
    if (wasExpanded)
        m_viewModel.stopPlayback();
}

void HistoryCardView::expansionChanged()
{
    if (isExpanded() != m_shownExpanded)
        applyExpansion(true);
}

double HistoryCardView::summaryOpacity() const
{
    if (m_shownExpanded)
        return 1;
    return m_isHovered || m_isCopied ? 0 : 1;
}

void HistoryCardView::showRecord()
{
    m_time->setText(timeText(m_record->timestamp()));
    const QString text = m_record->polishedText();
    m_text->setText(text);
    m_summary->setText(summaryText(m_record->durationSeconds(), m_record->characterCount()));
    m_summary->adjustSize();
    m_inlineCopy->setText(text);
    m_overlayCopy->setText(text);
    placeOverlay();
}

void HistoryCardView::applyExpansion(bool animated)
{
    m_shownExpanded = isExpanded();
    m_text->setMaximumLines(m_shownExpanded ? 0 : collapsedLines);
    m_inlineCopy->setVisible(m_shownExpanded);
    m_overlayCopy->setVisible(!m_shownExpanded);
    m_heightAnimation->stop();
    if (m_shownExpanded) {
        m_details->setExpanded(true);
        if (animated && isVisible()) {
            m_details->setMaximumHeight(0);
            m_heightAnimation->setStartValue(0);
            m_heightAnimation->setEndValue(m_details->sizeHint().height());
            m_heightAnimation->start();
        } else {
            m_details->setMaximumHeight(QWIDGETSIZE_MAX);
        }
    } else if (animated && isVisible() && m_details->isVisible()) {
        m_heightAnimation->setStartValue(m_details->height());
        m_heightAnimation->setEndValue(0);
        m_heightAnimation->start();
    } else {
        m_details->setExpanded(false);
        m_details->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    updateSummaryOpacity(false);
    placeOverlay();
    Q_EMIT layoutChanged();
}

void HistoryCardView::finishAnimation()
{
    if (m_heightAnimation->state() == QAbstractAnimation::Running)
        m_heightAnimation->setCurrentTime(m_heightAnimation->duration());
    if (m_summaryFade->state() == QAbstractAnimation::Running)
        m_summaryFade->setCurrentTime(m_summaryFade->duration());
}

void HistoryCardView::updateSummaryOpacity(bool animated)
{
    const double target = summaryOpacity();
    m_summaryFade->stop();
    if (animated && isVisible()) {
        m_summaryFade->setStartValue(m_summaryEffect->opacity());
        m_summaryFade->setEndValue(target);
        m_summaryFade->start();
    } else {
        m_summaryEffect->setOpacity(target);
    }
}

void HistoryCardView::placeOverlay()
{
    const QSize size = m_overlayCopy->sizeHint();
    const QRect block(m_trailing->mapTo(this, QPoint(0, 0)), m_trailing->size());
    m_overlayCopy->setGeometry(block.right() + 1 - size.width(), block.center().y() - size.height() / 2, size.width(),
                               size.height());
    m_overlayCopy->raise();
}

void HistoryCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, Theme::withOpacity(Theme::quaternary(palette()), 0.5));
}

void HistoryCardView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_isHovered = true;
    m_overlayCopy->setShown(true);
    updateSummaryOpacity(false);
}

void HistoryCardView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_isHovered = false;
    m_overlayCopy->setShown(false);
    updateSummaryOpacity(false);
}

void HistoryCardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

bool HistoryCardView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_trailing && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeOverlay();
    } else if (watched == m_row) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            m_rowPressed = mouse->button() == Qt::LeftButton;
            return m_rowPressed;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool click = m_rowPressed && mouse->button() == Qt::LeftButton
                               && m_row->rect().contains(mouse->position().toPoint());
            m_rowPressed = false;
            if (click)
                toggleExpanded();
            return click;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryCardView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

void HistoryCardView::retranslate()
{
    showRecord();
}

void HistoryCardView::updateLook()
{
    QPalette time = m_time->palette();
    time.setColor(QPalette::WindowText, Theme::secondary(palette()));
    m_time->setPalette(time);
    QPalette summary = m_summary->palette();
    summary.setColor(QPalette::WindowText, Theme::tertiary(palette()));
    m_summary->setPalette(summary);
}

} // namespace vantu

#include "Features/Onboarding/MockNotepadView.h"

#include "Features/Onboarding/OnboardingColors.h"
#include "Foundation/Clock.h"
#include "Localization/Localized.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vantu {

namespace {

constexpr int dotSide = 10;
constexpr int pagePadding = 12;
constexpr int cursorWidth = 2;  // 1.5 px, rounded up to whole pixels
constexpr int cursorHeight = 16;

} // namespace

MockNotepadView::MockNotepadView(const QString& text, const QString& placeholder, bool showCursor, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_placeholder(placeholder)
    , m_showCursor(showCursor)
    , m_titleBar(new QWidget(this))
    , m_titleLabel(new QLabel(localized("備忘錄"), m_titleBar))
    , m_scrollArea(new QScrollArea(this))
    , m_page(new QWidget)
    , m_pageLabel(new QLabel(m_page))
    , m_cursor(new QWidget(m_page))
{
    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);

    // Title bar: the three dots, the title centred, and an empty box as wide as the dots, painted
    // by the card (see paintEvent).
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(6);
    bar->addSpacing(3 * dotSide + 2 * 6);
    bar->addStretch(1);
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(11);
    titleFont.setWeight(QFont::Medium);
    m_titleLabel->setFont(titleFont);
    bar->addWidget(m_titleLabel);
    bar->addStretch(1);
    bar->addSpacing(38);
    m_titleBar->setMinimumHeight(dotSide + 16);
    card->addWidget(m_titleBar);
    // The separator is painted by the card between the bar and the page.
    card->addSpacing(1);

    auto* content = new QHBoxLayout(m_page);
    content->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    content->setSpacing(0);
    m_pageLabel->setTextFormat(Qt::PlainText);
    m_pageLabel->setWordWrap(true);
    m_pageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pageLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont pageFont = m_pageLabel->font();
    pageFont.setPixelSize(13);
    m_pageLabel->setFont(pageFont);
    m_cursor->setFixedSize(cursorWidth, cursorHeight);
    m_cursor->setAutoFillBackground(true);
    content->addWidget(m_pageLabel, 0, Qt::AlignVCenter);
    content->addWidget(m_cursor, 0, Qt::AlignVCenter);
    content->addStretch(1);
    content->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidget(m_page);
    // The card paints the page's colour; the scroll area and the page stay transparent.
    m_page->setAutoFillBackground(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_scrollArea->setAutoFillBackground(false);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->viewport()->installEventFilter(this);
    card->addWidget(m_scrollArea, 1);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);

    refreshPage();
    applyLook();
}

MockNotepadView::~MockNotepadView() = default;

void MockNotepadView::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    refreshPage();
}

void MockNotepadView::setPlaceholder(const QString& placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    refreshPage();
}

void MockNotepadView::setShowCursor(bool showCursor)
{
    // The blink starts only when the card comes on screen: a cursor asked for later stands still.
    if (showCursor == m_showCursor)
        return;
    m_showCursor = showCursor;
    refreshPage();
}

bool MockNotepadView::isBlinking() const
{
    return m_blink != nullptr && m_blink->isActive();
}

bool MockNotepadView::showsPlaceholder() const
{
    return m_text.isEmpty() && !m_placeholder.isEmpty();
}

bool MockNotepadView::drawsCursor() const
{
    return m_showCursor && !showsPlaceholder();
}

void MockNotepadView::refreshPage()
{
    m_pageLabel->setText(showsPlaceholder() ? m_placeholder : m_text);
    m_cursor->setVisible(drawsCursor());
    applyLook();
    fitPageLabel();
}

void MockNotepadView::fitPageLabel()
{
    // The text block is as wide as its longest line, up to the room left beside the cursor; longer
    // lines wrap. The cursor then stands right of the block, centred on its height.
    const int room = std::max(1, m_scrollArea->viewport()->width() - 2 * pagePadding - (drawsCursor() ? cursorWidth : 0));
    const QFontMetrics metrics(m_pageLabel->font());
    int longest = 0;
    for (const QString& line : m_pageLabel->text().split(u'\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    m_pageLabel->setFixedWidth(std::min(longest + 1, room));
}

void MockNotepadView::toggleCursor()
{
    m_cursorVisible = !m_cursorVisible;
    applyLook();
}

void MockNotepadView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitPageLabel();
    if (!m_showCursor)
        return;
    if (m_blink == nullptr) {
        m_blink = Clock::shared().createTimer(this);
        connect(m_blink, &Timer::timeout, this, &MockNotepadView::toggleCursor);
    }
    m_blink->setSingleShot(false);
    if (!m_blink->isActive())
        m_blink->start(blinkInterval);
}

void MockNotepadView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_blink != nullptr)
        m_blink->stop();
}

void MockNotepadView::applyLook()
{
    const QPalette& current = palette();
    const bool dark = Theme::isDark(current);
    OnboardingColors::setTextColor(m_titleLabel, OnboardingColors::twoWay(current, 0.5, 0.4));
    if (showsPlaceholder()) {
        OnboardingColors::setTextColor(m_pageLabel, OnboardingColors::twoWay(current, 0.2, 0.65));
    } else {
        const QColor ink = dark ? QColor(Qt::white) : OnboardingColors::grey(0.1);
        OnboardingColors::setTextColor(m_pageLabel, Theme::withOpacity(ink, 0.85));
    }
    QPalette cursorPalette = m_cursor->palette();
    cursorPalette.setColor(QPalette::Window,
                           m_cursorVisible ? OnboardingColors::systemBlue(current) : QColor(Qt::transparent));
    m_cursor->setPalette(cursorPalette);
    if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect()))
        shadow->setColor(QColor(0, 0, 0, dark ? 77 : 26));
    update();
}

void MockNotepadView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& current = palette();
    const bool dark = Theme::isDark(current);
    const QRectF card = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.setClipPath(shape);
    // Page, then the title bar and the separator over its top.
    painter.fillRect(rect(), dark ? Theme::withOpacity(Qt::white, 0.03) : OnboardingColors::grey(0.97));
    const QRect bar = m_titleBar->geometry();
    painter.fillRect(bar, dark ? Theme::withOpacity(Qt::white, 0.06) : OnboardingColors::grey(0.93));
    painter.fillRect(QRectF(0, bar.bottom() + 1, width(), 0.5),
                     Theme::withOpacity(dark ? QColor(Qt::white) : QColor(Qt::black), 0.06));
    const QColor dots[] = {OnboardingColors::systemRed(current), OnboardingColors::systemOrange(current),
                           OnboardingColors::systemGreen(current)};
    qreal x = bar.left() + 12;
    const qreal y = bar.center().y() + 0.5 - dotSide / 2.0;
    painter.setPen(Qt::NoPen);
    for (const QColor& dot : dots) {
        painter.setBrush(Theme::withOpacity(dot, 0.7));
        painter.drawEllipse(QRectF(x, y, dotSide, dotSide));
        x += dotSide + 6;
    }
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::withOpacity(dark ? QColor(Qt::white) : QColor(Qt::black), 0.1), 0.5));
    painter.drawPath(shape);
}

void MockNotepadView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

bool MockNotepadView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        fitPageLabel();
    return QWidget::eventFilter(watched, event);
}

} // namespace vantu

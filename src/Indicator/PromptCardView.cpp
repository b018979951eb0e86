#include "Indicator/PromptCardView.h"

#include "Indicator/PromptCardButton.h"
#include "Localization/Color.h"
#include "Widgets/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>
#include <memory>

namespace vantu {

namespace {

constexpr int padding = 16;
constexpr int rowSpacing = 12;
constexpr int dotDiameter = 16;
constexpr int dotSpacing = 8;
constexpr int titleSpacerMinimum = 8;
constexpr int titlePixelSize = 14;
constexpr int messagePixelSize = 12;
constexpr qreal messageOpacity = 0.55;

// The card's fill: the dark of a heads-up window, a little translucent where a compositing manager
// shows it, opaque where the window is cut to the card instead.
const QColor cardFill(28, 28, 30);
constexpr qreal cardFillOpacity = 0.9;

QLabel* makeTextLabel(const QString& text, int pixelSize, QFont::Weight weight, QColor color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel* makeAccentDot(QWidget* parent)
{
    constexpr qreal scale = 2.0;
    QPixmap pixmap(QSize(dotDiameter, dotDiameter) * int(scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::brandAccent());
    painter.drawEllipse(QRectF(0, 0, dotDiameter, dotDiameter));
    painter.end();
    auto* dot = new QLabel(parent);
    dot->setPixmap(pixmap);
    dot->setFixedSize(dotDiameter, dotDiameter);
    return dot;
}

} // namespace

PromptCardView::PromptCardView(const QString& title, const QString& message, const QString& actionLabel,
                               std::function<void()> onAction, std::function<void()> onDismiss,
                               std::optional<QString> secondaryLabel, std::function<void()> onSecondary,
                               QWidget* parent)
    : QWidget(parent)
{
    setPalette(Theme::darkPalette());
    setAttribute(Qt::WA_TranslucentBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(rowSpacing);

    // Title row: the accent dot and the title, centred on each other; the close button at the top
    // of the trailing edge.
    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(0);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(dotSpacing);
    heading->addWidget(makeAccentDot(this), 0, Qt::AlignVCenter);
    m_titleLabel = makeTextLabel(title, titlePixelSize, QFont::DemiBold, Qt::white, this);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading->addWidget(m_titleLabel, 1, Qt::AlignVCenter);
    m_titleRow->addLayout(heading, 1);
    m_titleRow->addSpacing(titleSpacerMinimum);
    m_dismissButton = new PromptCardButton(PromptCardButton::Style::close, QString(), this);
    m_titleRow->addWidget(m_dismissButton, 0, Qt::AlignTop);
    column->addLayout(m_titleRow);

    // Message row: it wraps at word boundaries, and anywhere inside a word longer than a line (an
    // address in a copied dictation), and scrolls only when the card is held below its full height.
    m_messageView = new QTextEdit(this);
    m_messageView->setReadOnly(true);
    m_messageView->setTextInteractionFlags(Qt::NoTextInteraction);
    m_messageView->setFocusPolicy(Qt::NoFocus);
    m_messageView->setFrameShape(QFrame::NoFrame);
    m_messageView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_messageView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_messageView->setAutoFillBackground(false);
    m_messageView->viewport()->setAutoFillBackground(false);
    m_messageView->viewport()->setCursor(Qt::ArrowCursor);
    m_messageView->document()->setDocumentMargin(0);
    QFont messageFont = m_messageView->font();
    messageFont.setPixelSize(messagePixelSize);
    m_messageView->setFont(messageFont);
    m_messageView->document()->setDefaultFont(messageFont);
    QPalette messagePalette = m_messageView->palette();
    messagePalette.setColor(QPalette::Text, Theme::withOpacity(Qt::white, messageOpacity));
    messagePalette.setColor(QPalette::Base, Qt::transparent);
    m_messageView->setPalette(messagePalette);
    // A slim light bar instead of the desktop style's arrows, which look heavy on the dark card.
    m_messageView->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 6px; margin: 0; background: transparent; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 64); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    m_messageView->setPlainText(message);
    m_messageView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    column->addWidget(m_messageView, 1);

    // Button row: secondary before primary, at the trailing edge.
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch(1);
    if (secondaryLabel && onSecondary) {
        m_secondaryButton = new PromptCardButton(PromptCardButton::Style::secondary, *secondaryLabel, this);
        connect(m_secondaryButton, &QAbstractButton::clicked, this, [action = std::move(onSecondary)] { action(); });
        m_buttonRow->addWidget(m_secondaryButton, 0, Qt::AlignVCenter);
    }
    m_actionButton = new PromptCardButton(PromptCardButton::Style::primary, actionLabel, this);
    m_buttonRow->addWidget(m_actionButton, 0, Qt::AlignVCenter);
    column->addLayout(m_buttonRow);

    if (onAction)
        connect(m_actionButton, &QAbstractButton::clicked, this, [action = std::move(onAction)] { action(); });
    if (onDismiss)
        connect(m_dismissButton, &QAbstractButton::clicked, this, [action = std::move(onDismiss)] { action(); });

    resize(cardWidth, heightForWidth(cardWidth));
}

int PromptCardView::heightForWidth(int width) const
{
    const int inner = width - 2 * padding;
    const int title = m_titleRow->hasHeightForWidth() ? m_titleRow->heightForWidth(inner) : m_titleRow->sizeHint().height();
    // Laid out on a copy, so that measuring never disturbs the text on screen.
    const std::unique_ptr<QTextDocument> layout(m_messageView->document()->clone());
    layout->setDefaultFont(m_messageView->document()->defaultFont());
    layout->setTextWidth(inner);
    const int message = int(std::ceil(layout->size().height()));
    return 2 * padding + title + rowSpacing + message + rowSpacing + m_buttonRow->sizeHint().height();
}

QSize PromptCardView::sizeHint() const
{
    return QSize(cardWidth, heightForWidth(cardWidth));
}

bool PromptCardView::isActionHovered() const
{
    return m_actionButton->isHovered();
}

bool PromptCardView::isSecondaryHovered() const
{
    return m_secondaryButton != nullptr && m_secondaryButton->isHovered();
}

bool PromptCardView::isDismissHovered() const
{
    return m_dismissButton->isHovered();
}

void PromptCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool translucent = window()->testAttribute(Qt::WA_TranslucentBackground);
    painter.setPen(Qt::NoPen);
    painter.setBrush(translucent ? Theme::withOpacity(cardFill, cardFillOpacity) : cardFill);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace vantu

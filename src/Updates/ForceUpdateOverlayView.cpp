#include "Updates/ForceUpdateOverlayView.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Clock.h"
#include "Localization/Color.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Updates/UpdateManager.h"
#include "Widgets/ActivitySpinner.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QCloseEvent>
#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace vantu {

namespace {

constexpr std::chrono::milliseconds frameInterval{16};
constexpr int titlePixelSize = 17;
constexpr int messagePixelSize = 12;
constexpr int restartPixelSize = 13;
constexpr int progressPixelSize = 11;
constexpr int iconRadius = 12;

qint64 nowMs()
{
    return Clock::shared().now().toMSecsSinceEpoch();
}

QGraphicsDropShadowEffect* shadow(double opacity, qreal radius, QPointF offset, QObject* parent)
{
    auto* effect = new QGraphicsDropShadowEffect(parent);
    effect->setColor(Theme::withOpacity(Qt::black, opacity));
    effect->setBlurRadius(radius);
    effect->setOffset(offset);
    return effect;
}

// The application icon cut to a rounded square, or nothing when there is no artwork.
QPixmap roundedIcon(qreal devicePixelRatio)
{
    const QPixmap artwork =
        SymbolProvider::artwork(QStringLiteral("AppIcon"), QSize(ForceUpdateOverlayView::iconSide, ForceUpdateOverlayView::iconSide),
                                devicePixelRatio);
    if (artwork.isNull())
        return {};
    QPixmap rounded(artwork.size());
    rounded.setDevicePixelRatio(artwork.devicePixelRatio());
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, ForceUpdateOverlayView::iconSide, ForceUpdateOverlayView::iconSide), iconRadius,
                        iconRadius);
    painter.setClipPath(clip);
    painter.drawPixmap(0, 0, artwork);
    return rounded;
}

} // namespace

ForceUpdateOverlayView::ForceUpdateOverlayView(UpdateManager& updates, QString runningVersion, QWidget* parent)
    : QWidget(parent)
    , m_updates(updates)
    , m_runningVersion(std::move(runningVersion))
    , m_card(new QWidget(this))
    , m_icon(new QLabel(m_card))
    , m_title(new QLabel(m_card))
    , m_message(new QLabel(m_card))
    , m_restart(new QPushButton(m_card))
    , m_progressRow(new QWidget(m_card))
    , m_spinner(new ActivitySpinner(ActivitySpinner::smallSize, m_progressRow))
    , m_progressLabel(new QLabel(m_progressRow))
    , m_fadeTimer(Clock::shared().createTimer(this))
{
    setObjectName(QStringLiteral("forceUpdateOverlay"));
    connect(m_fadeTimer, &Timer::timeout, this, &ForceUpdateOverlayView::advanceFade);

    m_card->setObjectName(QStringLiteral("forceUpdateCard"));
    // Its rounded background is painted here: a style sheet would give its texts the application's
    // palette instead of the window's.
    m_card->installEventFilter(this);
    m_card->setFixedWidth(cardWidth);
    m_card->setGraphicsEffect(shadow(0.25, 30, QPointF(0, 10), m_card));

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(16);

    m_icon->setFixedSize(iconSide, iconSide);
    m_icon->setGraphicsEffect(shadow(0.08, 4, QPointF(0, 2), m_icon));
    column->addWidget(m_icon, 0, Qt::AlignHCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setFont(Theme::font(font(), titlePixelSize, QFont::DemiBold));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setWordWrap(true);
    m_message->setFont(Theme::font(font(), messagePixelSize));
    titles->addWidget(m_title);
    titles->addWidget(m_message);
    column->addLayout(titles);

    m_restart->setFixedHeight(buttonHeight);
    m_restart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_restart->setFont(Theme::font(font(), restartPixelSize, QFont::Medium));
    HoverCursor::pointingHandCursor(m_restart);
    connect(m_restart, &QPushButton::clicked, this, [this] { m_updates.installAndRelaunch(); });
    column->addWidget(m_restart);

    auto* progress = new QVBoxLayout(m_progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(8);
    progress->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_progressLabel->setTextFormat(Qt::PlainText);
    m_progressLabel->setAlignment(Qt::AlignHCenter);
    m_progressLabel->setFont(Theme::font(font(), progressPixelSize));
    progress->addWidget(m_progressLabel);
    column->addWidget(m_progressRow);

    connect(&m_updates, &UpdateManager::isReadyToInstallChanged, this, &ForceUpdateOverlayView::showState);
    connect(&m_updates, &UpdateManager::minimumVersionChanged, this, &ForceUpdateOverlayView::showState);

    // Texts follow the speech language.
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
    });
    applyLook();
    retranslate();
}

ForceUpdateOverlayView::~ForceUpdateOverlayView() = default;

std::function<QWidget*(QWidget* parent)> ForceUpdateOverlayView::factory(UpdateManager& updates)
{
    return [&updates](QWidget* parent) { return new ForceUpdateOverlayView(updates, AppInfo::version(), parent); };
}

void ForceUpdateOverlayView::retranslate()
{
    m_title->setText(localized("有新版本可用"));
    m_restart->setText(localized("重新啟動"));
    m_progressLabel->setText(localized("正在準備更新⋯"));
    showState();
}

void ForceUpdateOverlayView::showState()
{
    m_ready = m_updates.isReadyToInstall();
    QString message;
    if (m_ready) {
        message = localized("新版本已準備好，重新啟動即可完成更新");
    } else if (const std::optional<QString>& minimum = m_updates.minimumVersion()) {
        const QString running = m_runningVersion.isEmpty() ? QStringLiteral("—") : m_runningVersion;
        message = localized("目前版本 %1 已不再支援，請更新至 %2 以繼續使用 Vantu。").arg(running, *minimum);
    }
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_restart->setVisible(m_ready);
    m_progressRow->setVisible(!m_ready);
    placeCard();
}

void ForceUpdateOverlayView::applyLook()
{
    const QPalette& colors = palette();
    m_card->update();
    const QPixmap icon = roundedIcon(devicePixelRatioF());
    m_icon->setPixmap(icon);
    m_icon->setVisible(!icon.isNull());
    QPalette primary = m_title->palette();
    primary.setColor(QPalette::WindowText, Theme::primary(colors));
    m_title->setPalette(primary);
    for (QLabel* label : {m_message, m_progressLabel}) {
        QPalette secondary = label->palette();
        secondary.setColor(QPalette::WindowText, Theme::secondary(colors));
        label->setPalette(secondary);
    }
    const QColor accent = Color::brandAccent();
    m_restart->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                            " border-radius: 8px; padding: 0 12px; }"
                                            " QPushButton:hover { background-color: %2; }"
                                            " QPushButton:pressed { background-color: %3; }")
                                 .arg(Theme::styleSheetColor(accent), Theme::styleSheetColor(accent.darker(108)),
                                      Theme::styleSheetColor(accent.darker(125))));
}

void ForceUpdateOverlayView::placeCard()
{
    QLayout* layout = m_card->layout();
    layout->activate();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(cardWidth) : layout->totalSizeHint().height();
    m_card->setFixedHeight(height);
    m_card->move((width() - cardWidth) / 2, (this->height() - height) / 2);
}

void ForceUpdateOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::withOpacity(Qt::black, 0.4));
}

bool ForceUpdateOverlayView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_card && event->type() == QEvent::Paint) {
        QPainter painter(m_card);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(QRectF(m_card->rect()), cardRadius, cardRadius);
    }
    return QWidget::eventFilter(watched, event);
}

void ForceUpdateOverlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void ForceUpdateOverlayView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeCard();
    if (m_appeared)
        return;
    m_appeared = true;
    if (!m_updates.isReadyToInstall())
        m_updates.checkInBackground();
    setOpacity(0.0);
    fadeTo(1.0);
}

void ForceUpdateOverlayView::closeEvent(QCloseEvent* event)
{
    // Closing is leaving: the overlay fades out and then deletes itself.
    event->ignore();
    if (m_leaving)
        return;
    m_leaving = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!isVisible()) {
        deleteLater();
        return;
    }
    fadeTo(0.0);
}

void ForceUpdateOverlayView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

bool ForceUpdateOverlayView::isFading() const
{
    return m_fadeTimer->isActive();
}

void ForceUpdateOverlayView::fadeTo(qreal target)
{
    m_fadeFrom = m_opacity;
    m_fadeTo = target;
    m_fadeStartMs = nowMs();
    m_fadeTimer->start(frameInterval);
}

void ForceUpdateOverlayView::advanceFade()
{
    const qreal progress = qBound(0.0, qreal(nowMs() - m_fadeStartMs) / fadeMilliseconds, 1.0);
    const qreal eased = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(progress);
    setOpacity(m_fadeFrom + (m_fadeTo - m_fadeFrom) * eased);
    if (progress < 1.0)
        return;
    m_fadeTimer->stop();
    if (m_leaving) {
        hide();
        deleteLater();
    }
}

void ForceUpdateOverlayView::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    if (opacity >= 1.0) {
        // Fully shown: drawn directly, without the cost of an effect.
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// The dim layer takes the pointer: nothing behind the overlay can be used.
void ForceUpdateOverlayView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ForceUpdateOverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ForceUpdateOverlayView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void ForceUpdateOverlayView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void ForceUpdateOverlayView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void ForceUpdateOverlayView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

} // namespace vantu

#include "Updates/UpdateDialogView.h"

#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Updates/UpdateDialogButton.h"
#include "Updates/UpdateManager.h"
#include "Widgets/ActivitySpinner.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr int updateDialogViewTitlePixelSize = 17;
constexpr int updateDialogViewMessagePixelSize = 13;
constexpr int errorPixelSize = 12;
constexpr int closeSide = 28;
constexpr int closeInset = 12;
constexpr int closeSymbolSize = 12;

} // namespace

UpdateDialogView::UpdateDialogView(UpdateManager& updates, QString runningVersion, QString appName,
                                   std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_updates(updates)
    , m_runningVersion(std::move(runningVersion))
    , m_appName(std::move(appName))
    , m_closeWindow(std::move(close))
    , m_block(new QVBoxLayout)
    , m_title(new QLabel(this))
    , m_message(new QLabel(this))
    , m_spinnerRow(new QWidget(this))
    , m_spinner(new ActivitySpinner(ActivitySpinner::smallSize, m_spinnerRow))
    , m_action(new UpdateDialogButton(this))
    , m_close(new QToolButton(this))
{
    setFixedSize(size);
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    m_block->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_block);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(m_action);
    column->addLayout(buttons);

    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Theme::font(font(), updateDialogViewTitlePixelSize, QFont::DemiBold));
    m_message->setTextFormat(Qt::PlainText);
    auto* spinnerLayout = new QHBoxLayout(m_spinnerRow);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(m_spinner);
    spinnerLayout->addStretch(1);
    m_block->addWidget(m_title);
    m_block->addWidget(m_message);
    m_block->addWidget(m_spinnerRow);
    // Presses on the texts reach the card, so that they drag the window too.
    for (QWidget* part : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_message), m_spinnerRow})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_close->setFixedSize(closeSide, closeSide);
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setIconSize(QSize(closeSymbolSize, closeSymbolSize));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_close->move(width() - closeInset - closeSide, closeInset);
    m_close->raise();
    HoverCursor::pointingHandCursor(m_close);
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (m_closeWindow)
            m_closeWindow();
    });
    connect(m_action, &QAbstractButton::clicked, this, &UpdateDialogView::actionPressed);
    connect(&m_updates, &UpdateManager::updateCheckStateChanged, this, &UpdateDialogView::showState);

    // Texts follow the speech language.
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
    });
    applyLook();
    showState();
}

QColor UpdateDialogView::cardColor() const
{
    return Theme::isDark(palette()) ? QColor::fromRgbF(0.16f, 0.16f, 0.16f) : QColor(Qt::white);
}

QString UpdateDialogView::limitToLines(const QString& text, const QFont& font, int width, int lines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (shown.size() == lines - 1) {
            // The last line takes the rest of the text and cuts it to fit.
            const QString rest = text.mid(line.textStart()).simplified();
            shown << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        shown << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown.join(u'\n');
}

void UpdateDialogView::showState()
{
    m_state = m_updates.updateCheckState();
    using Kind = UpdateCheckState::Kind;
    const Kind kind = m_state.kind();

    QString title;
    QString message;
    QString action;
    int spacing = 6;
    bool spinner = false;
    int spinnerLift = 0;
    int messageSize = updateDialogViewMessagePixelSize;
    switch (kind) {
    case Kind::idle: break;
    case Kind::checking:
        title = localized("正在檢查更新…");
        spacing = 12;
        spinner = true;
        break;
    case Kind::available:
        title = localized("正在下載更新");
        message = QStringLiteral("v%1").arg(m_state.version());
        spinner = true;
        spinnerLift = 6;
        break;
    case Kind::downloaded:
        title = localized("正在準備更新…");
        spacing = 12;
        spinner = true;
        break;
    case Kind::readyToInstall:
        title = localized("更新已就緒");
        message = localized("v%1 已準備好安裝，重新啟動即可完成。").arg(m_state.version());
        action = localized("重新啟動");
        break;
    case Kind::upToDate:
        title = localized("已是最新版本");
        message = localized("%1 %2 是目前最新的版本。")
                      .arg(m_appName, m_runningVersion.isEmpty() ? QStringLiteral("?") : m_runningVersion);
        action = localized("知道了");
        break;
    case Kind::error: {
        title = localized("無法檢查更新");
        messageSize = errorPixelSize;
        const QFont errorFont = Theme::font(font(), errorPixelSize);
        message = limitToLines(m_state.message(), errorFont, size.width() - 2 * padding, errorLineLimit);
        action = localized("重試");
        break;
    }
    }

    m_block->setSpacing(spacing);
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_message->setFont(Theme::font(font(), messageSize));
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    m_spinnerRow->layout()->setContentsMargins(0, spinnerLift, 0, 0);
    m_spinnerRow->setVisible(spinner);
    m_action->setText(action);
    m_action->setVisible(!action.isEmpty());
    m_action->updateGeometry();
    update();
}

void UpdateDialogView::actionPressed()
{
    switch (m_state.kind()) {
    case UpdateCheckState::Kind::readyToInstall: m_updates.installAndRelaunch(); break;
    case UpdateCheckState::Kind::upToDate:
        if (m_closeWindow)
            m_closeWindow();
        break;
    case UpdateCheckState::Kind::error: m_updates.checkForUpdates(); break;
    default: break;
    }
}

void UpdateDialogView::retranslate()
{
    showState();
}

void UpdateDialogView::applyLook()
{
    const QPalette& colors = palette();
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, Theme::primary(colors));
    m_title->setPalette(titlePalette);
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText, Theme::secondary(colors));
    m_message->setPalette(messagePalette);
    m_close->setIcon(SymbolProvider::icon(QStringLiteral("xmark"), closeSymbolSize, Theme::secondary(colors)));
    update();
}

void UpdateDialogView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(card, cardColor());
}

void UpdateDialogView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

void UpdateDialogView::keyPressEvent(QKeyEvent* event)
{
    // "知道了" is the default button.
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && m_state.is(UpdateCheckState::Kind::upToDate)) {
        m_action->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UpdateDialogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void UpdateDialogView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) {
        window()->move(event->globalPosition().toPoint() - *m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void UpdateDialogView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

} // namespace vantu

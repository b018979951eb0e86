#include "App/PermissionBanner.h"

#include "App/PermissionBannerState.h"
#include "Dictation/PermissionManager.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Localization/Color.h"
#include "Localization/Localized.h"
#include "Platform/PermissionProbe.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

VANTU_LOGGING_CATEGORY(lcPermissionBanner, "PermissionBanner")

namespace vantu {

namespace {

const QColor orange(255, 149, 0);

QFont pixelFont(const QFont& base, int pixelSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The line of one permission: its name and the reason, joined by a spaced em dash.
QString permissionLine(const char* name, const char* reason)
{
    return localized("%1 — %2").arg(localized(name), localized(reason));
}

QCoro::Task<void> askForMicrophone()
{
    // The answer arrives with the next poll; nothing is done with it here.
    co_await PermissionProbe::shared().requestMicrophoneAccess();
}

} // namespace

PermissionBanner::PermissionBanner(PermissionBannerState& state, bool screenContextEnabled, QWidget* parent)
    : QWidget(parent), m_state(state), m_screenContextEnabled(screenContextEnabled)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    m_icon = new QLabel(this);
    m_icon->setFixedSize(16, 16);
    m_icon->setPixmap(SymbolProvider::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 16, orange,
                                             devicePixelRatioF()));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    m_title = plainLabel(this);
    m_title->setFont(pixelFont(font(), 13, QFont::Medium));
    column->addWidget(m_title);
    for (QLabel** line : {&m_micLine, &m_accessibilityLine, &m_screenLine, &m_assistiveTechnologyLine}) {
        *line = plainLabel(this);
        (*line)->setFont(pixelFont(font(), 11, QFont::Normal));
        column->addWidget(*line);
    }
    row->addLayout(column, 1);

    m_button = new QPushButton(this);
    m_button->setFont(pixelFont(font(), 11, QFont::Medium));
    m_button->setFlat(true);
    HoverCursor::pointingHandCursor(m_button);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    connect(m_button, &QPushButton::clicked, this, &PermissionBanner::requestMissingPermissions);

    connect(&m_state, &PermissionBannerState::micGrantedChanged, this, &PermissionBanner::updateLines);
    connect(&m_state, &PermissionBannerState::accessibilityGrantedChanged, this, &PermissionBanner::updateLines);
    connect(&m_state, &PermissionBannerState::screenRecordingGrantedChanged, this, &PermissionBanner::updateLines);
    connect(&m_state, &PermissionBannerState::assistiveTechnologyGrantedChanged, this, &PermissionBanner::updateLines);
    connect(&m_state, &PermissionBannerState::webSiteModesInUseChanged, this, &PermissionBanner::updateLines);

    updateColors();
    retranslate();
}

void PermissionBanner::setScreenContextEnabled(bool enabled)
{
    if (enabled == m_screenContextEnabled)
        return;
    m_screenContextEnabled = enabled;
    updateLines();
}

void PermissionBanner::retranslate()
{
    m_title->setText(localized("部分權限未授予"));
    m_micLine->setText(permissionLine(QT_TRID_NOOP("麥克風"), QT_TRID_NOOP("錄音需要")));
    m_accessibilityLine->setText(permissionLine(QT_TRID_NOOP("輔助使用"), QT_TRID_NOOP("快捷鍵與文字插入需要")));
    m_screenLine->setText(permissionLine(QT_TRID_NOOP("螢幕錄製"), QT_TRID_NOOP("螢幕上下文需要")));
    m_assistiveTechnologyLine->setText(
        permissionLine(QT_TRID_NOOP("輔助技術"), QT_TRID_NOOP("URL 綁定的模式需要，開啟後請重新啟動瀏覽器")));
    m_button->setText(localized("前往設定"));
    updateLines();
}

void PermissionBanner::updateLines()
{
    // setVisible on a widget whose parent is hidden only marks it; isHidden() tells the intent.
    m_micLine->setHidden(m_state.micGranted());
    m_accessibilityLine->setHidden(m_state.accessibilityGranted());
    m_screenLine->setHidden(!m_screenContextEnabled || m_state.screenRecordingGranted());
    m_assistiveTechnologyLine->setHidden(!m_state.assistiveTechnologyMissing());
}

QStringList PermissionBanner::lineTexts() const
{
    QStringList lines;
    for (const QLabel* line : {m_micLine, m_accessibilityLine, m_screenLine, m_assistiveTechnologyLine}) {
        if (!line->isHidden())
            lines.append(line->text());
    }
    return lines;
}

void PermissionBanner::requestMissingPermissions()
{
    PermissionProbe& probe = PermissionProbe::shared();
    // Where the system has no page (or prompt) for a permission, the user is told in words what to
    // change instead.
    QStringList explanations;
    if (!m_state.micGranted())
        runDetached(askForMicrophone(), {}, QStringLiteral("microphone request"), &lcPermissionBanner);
    if (!m_state.accessibilityGranted()) {
        if (probe.hasSettingsPage(Permission::accessibility))
            qCInfo(lcPermissionBanner) << "Accessibility needs an X11 session with XInput2 2.1 and XTEST; nothing to ask for";
        else
            explanations << PermissionManager::accessibilityWithoutSettingsPageText();
    }
    if (m_screenContextEnabled && !m_state.screenRecordingGranted()) {
        if (probe.hasSettingsPage(Permission::screenRecording))
            PermissionManager::shared().requestScreenRecordingAccess();
        else
            explanations << PermissionManager::screenRecordingWithoutSettingsPageText();
    }
    // The user's click is what turns them on; nothing else ever does.
    if (m_state.assistiveTechnologyMissing())
        probe.enableAssistiveTechnology();
    if (explanations.isEmpty())
        return;
    delete m_explanation.data();
    auto* box = new QMessageBox(QMessageBox::Information, localized("部分權限未授予"),
                                explanations.join(QStringLiteral("\n\n")), QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_explanation = box;
    box->open();
}

void PermissionBanner::updateColors()
{
    const QPalette base = palette();
    for (QLabel* line : {m_micLine, m_accessibilityLine, m_screenLine, m_assistiveTechnologyLine}) {
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::WindowText, Theme::secondary(base));
        line->setPalette(linePalette);
    }
    m_button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                           " border-radius: 5px; padding: 3px 10px; }"
                                           "QPushButton:pressed { background-color: %2; }")
                                .arg(Color::brandAccent().name(), Color::brandAccent().darker(115).name()));
}

void PermissionBanner::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateColors();
}

void PermissionBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath path;
    path.addRoundedRect(shape, 10, 10);
    painter.fillPath(path, Theme::withOpacity(orange, 0.06));
    painter.setPen(QPen(Theme::withOpacity(orange, 0.2), 0.5));
    painter.drawPath(path);
}

} // namespace vantu

#include "App/MainContentView.h"

#include "App/PermissionBanner.h"
#include "App/PermissionBannerState.h"
#include "App/PlaceholderPage.h"
#include "App/SidebarButton.h"
#include "App/SidebarFooter.h"
#include "App/SidebarMicIndicator.h"
#include "Audio/AudioDeviceListState.h"
#include "Audio/MicrophonePreview.h"
#include "Dictation/UpdateGate.h"
#include "Features/Dictionary/DictionaryView.h"
#include "Features/History/HistoryView.h"
#include "Features/Home/HomeView.h"
#include "Features/Modes/ModeSheetOverlay.h"
#include "Features/Modes/ModeSheetState.h"
#include "Features/Modes/ModesView.h"
#include "Features/Settings/AccountView.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Settings/SettingsViewModel.h"
#include "Foundation/AppInfo.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Models/DictationMode.h"
#include "Models/ModelContext.h"
#include "Models/URLBinding.h"
#include "Service/AuthManager.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr SidebarTab::Case tabOrder[] = {SidebarTab::home,    SidebarTab::history, SidebarTab::dictionary,
                                         SidebarTab::modes,   SidebarTab::account, SidebarTab::settings};

const QString betaBundleIdentifier = QStringLiteral("ai.vantu.app.beta");

QLabel* badge(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(9);
    label->setFont(font);
    return label;
}

} // namespace

MainContentView::MainContentView(UpdateGate& updates, Neighbours neighbours, QWidget* parent)
    : QWidget(parent),
      m_updates(updates),
      m_neighbours(std::move(neighbours)),
      m_micPreview(new MicrophonePreview(this)),
      m_deviceState(new AudioDeviceListState(this)),
      m_permissionState(new PermissionBannerState(this, m_neighbours.webSiteModesInUse)),
      m_modeSheet(new ModeSheetState(this)),
      m_settingsViewModel(new SettingsViewModel(this))
{
    setMinimumSize(minimumWindowSize);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildSidebar());
    m_divider = new QWidget(this);
    m_divider->setFixedWidth(1);
    m_divider->setAutoFillBackground(true);
    row->addWidget(m_divider);
    row->addWidget(buildDetail(), 1);

    if (m_neighbours.modeSheetOverlay) {
        m_modeSheetOverlay = m_neighbours.modeSheetOverlay(*m_modeSheet, this);
        if (m_modeSheetOverlay)
            m_modeSheetOverlay->show();
    }

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(NotificationNames::sidebarSwitchTab, this, [this](const Notification& notification) {
        if (const std::optional<SidebarTab> tab = SidebarTab::fromSwitchTabUserInfo(notification.userInfo))
            setSelectedTab(*tab);
    });
    center.addObserver(NotificationNames::authStateDidChange, this, [this](const Notification&) {
        if (!AuthManager::shared().isAuthenticated())
            setSelectedTab(SidebarTab::home);
    });
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this](const QString& key) {
        if (key == SettingsKeys::speechLanguage.key())
            retranslate();
        else if (key == SettingsKeys::screenContextEnabled.key())
            updateBanner();
    });
    connect(m_permissionState, &PermissionBannerState::micGrantedChanged, this, &MainContentView::updateBanner);
    connect(m_permissionState, &PermissionBannerState::accessibilityGrantedChanged, this, &MainContentView::updateBanner);
    connect(m_permissionState, &PermissionBannerState::screenRecordingGrantedChanged, this,
            &MainContentView::updateBanner);
    connect(m_permissionState, &PermissionBannerState::assistiveTechnologyGrantedChanged, this,
            &MainContentView::updateBanner);
    connect(m_permissionState, &PermissionBannerState::webSiteModesInUseChanged, this, &MainContentView::updateBanner);
    m_updates.observeUpdateRequired(this, [this] { updateForceUpdateOverlay(true); });

    updateLook();
    retranslate();
    rebuildScreen();
    updateBanner();
    updateForceUpdateOverlay(false);
}

MainContentView::~MainContentView() = default;

MainContentView::Neighbours::ScreenFactory MainContentView::homeScreen(ModelContext& context)
{
    return [&context](QWidget* parent) -> QWidget* { return new HomeView(context, parent); };
}

MainContentView::Neighbours::ScreenFactory MainContentView::historyScreen(ModelContext& context)
{
    return [&context](QWidget* parent) -> QWidget* { return new HistoryView(context, parent); };
}

MainContentView::Neighbours::ModeSheetFactory MainContentView::modesScreen(ModelContext& context)
{
    return [&context](ModeSheetState& modeSheet, QWidget* parent) -> QWidget* {
        return new ModesView(context, modeSheet, parent);
    };
}

std::function<bool()> MainContentView::webSiteModesInUse(ModelContext& context)
{
    return [&context] {
        try {
            for (const std::shared_ptr<DictationMode>& mode : context.fetch<DictationMode>()) {
                if (mode->isEnabled() && !mode->urlBindings().isEmpty())
                    return true;
            }
        } catch (const std::exception&) {
            // A store that cannot be read has no mode to remind of.
        }
        return false;
    };
}

MainContentView::Neighbours::ModeSheetFactory MainContentView::modeSheetOverlay(ModelContext& context)
{
    return [&context](ModeSheetState& modeSheet, QWidget* parent) -> QWidget* {
        return new ModeSheetOverlay(context, modeSheet, parent);
    };
}

MainContentView::Neighbours::ScreenFactory MainContentView::dictionaryScreen(ModelContext& context,
                                                                             DictionaryViewModel::Neighbours syncMarks)
{
    return [&context, syncMarks](QWidget* parent) -> QWidget* { return new DictionaryView(context, syncMarks, parent); };
}

MainContentView::Neighbours::ScreenFactory MainContentView::accountScreen()
{
    return [](QWidget* parent) -> QWidget* { return new AccountView(parent); };
}

MainContentView::Neighbours::SettingsFactory MainContentView::settingsScreen(LoginItem* loginItem)
{
    return [loginItem](MicrophonePreview& preview, AudioDeviceListState& devices, QWidget* parent) -> QWidget* {
        SettingsView::Neighbours neighbours;
        neighbours.loginItem = loginItem;
        return new SettingsView(preview, devices, std::move(neighbours), parent);
    };
}

QWidget* MainContentView::buildSidebar()
{
    auto* sidebar = new QWidget(this);
    sidebar->setFixedWidth(sidebarWidth);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(topBand);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(20, 0, 20, 6);
    header->setSpacing(6);
    m_logo = new QLabel(sidebar);
    m_logo->setFixedSize(24, 24);
    header->addWidget(m_logo, 0, Qt::AlignVCenter);
    header->addStretch(1);
    const QString version = AppInfo::version();
    if (!version.isEmpty()) {
        m_versionBadge = badge(sidebar);
        QFont mono = m_versionBadge->font();
        mono.setFamily(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        mono.setWeight(QFont::Medium);
        m_versionBadge->setFont(mono);
        m_versionBadge->setText(version);
        header->addWidget(m_versionBadge, 0, Qt::AlignVCenter);
    }
    if (AppInfo::bundleIdentifier() == betaBundleIdentifier) {
        m_betaBadge = badge(sidebar);
        QFont bold = m_betaBadge->font();
        bold.setBold(true);
        m_betaBadge->setFont(bold);
        m_betaBadge->setStyleSheet(QStringLiteral("QLabel { color: rgba(0, 0, 0, 0.7); background-color: #ffcc00;"
                                                  " border-radius: 6px; padding: 2px 6px; }"));
        header->addWidget(m_betaBadge, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);

    m_micIndicator = new SidebarMicIndicator(sidebar);
    column->addWidget(m_micIndicator);
    column->addSpacing(12);

    auto* tabs = new QVBoxLayout();
    tabs->setContentsMargins(10, 0, 10, 0);
    tabs->setSpacing(6);
    for (const SidebarTab::Case tab : tabOrder) {
        auto* button = new SidebarButton(tab, sidebar);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setSelectedTab(tab); });
        m_buttons.append(button);
        tabs->addWidget(button);
    }
    column->addLayout(tabs);
    column->addStretch(1);

    m_footer = new SidebarFooter(nullptr, sidebar);
    column->addWidget(m_footer);
    return sidebar;
}

QWidget* MainContentView::buildDetail()
{
    auto* detail = new QWidget(this);
    auto* column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QWidget(detail);
    titleRow->setFixedHeight(topBand + 4);
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(24, 0, 24, 4);
    m_title = new QLabel(titleRow);
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    titleLayout->addWidget(m_title, 0, Qt::AlignBottom | Qt::AlignLeft);
    titleLayout->addStretch(1);
    column->addWidget(titleRow);

    m_bannerSlot = new QWidget(detail);
    auto* bannerLayout = new QVBoxLayout(m_bannerSlot);
    bannerLayout->setContentsMargins(24, 8, 24, 0);
    m_banner = new PermissionBanner(*m_permissionState, SettingsKeys::screenContextEnabled.value(), m_bannerSlot);
    bannerLayout->addWidget(m_banner);
    column->addWidget(m_bannerSlot);

    m_screenArea = new QWidget(detail);
    auto* screenLayout = new QVBoxLayout(m_screenArea);
    screenLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_screenArea, 1);
    return detail;
}

SidebarButton* MainContentView::sidebarButton(SidebarTab tab) const
{
    for (SidebarButton* button : m_buttons) {
        if (button->tab() == tab)
            return button;
    }
    return nullptr;
}

QString MainContentView::titleText() const
{
    return m_title->text();
}

void MainContentView::setSelectedTab(SidebarTab tab)
{
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    for (SidebarButton* button : std::as_const(m_buttons))
        button->setSelected(button->tab() == tab);
    m_title->setText(tab.title());
    rebuildScreen();
    Q_EMIT selectedTabChanged();
}

void MainContentView::rebuildScreen()
{
    for (SidebarButton* button : std::as_const(m_buttons))
        button->setSelected(button->tab() == m_selectedTab);
    delete m_screen.data();
    QWidget* screen = nullptr;
    const Neighbours::ScreenFactory* factory = nullptr;
    switch (m_selectedTab.value()) {
    case SidebarTab::home: factory = &m_neighbours.home; break;
    case SidebarTab::history: factory = &m_neighbours.history; break;
    case SidebarTab::dictionary: factory = &m_neighbours.dictionary; break;
    case SidebarTab::modes:
        if (m_neighbours.modes)
            screen = m_neighbours.modes(*m_modeSheet, m_screenArea);
        break;
    case SidebarTab::account: factory = &m_neighbours.account; break;
    case SidebarTab::settings:
        if (m_neighbours.settings)
            screen = m_neighbours.settings(*m_micPreview, *m_deviceState, m_screenArea);
        break;
    }
    if (factory && *factory)
        screen = (*factory)(m_screenArea);
    if (!screen)
        screen = new PlaceholderPage(m_selectedTab.titleKey(), PlaceholderPage::Kind::screen, m_screenArea);
    m_screen = screen;
    m_screenArea->layout()->addWidget(screen);
    screen->show();
}

bool MainContentView::showsPermissionBanner() const
{
    return !m_bannerSlot->isHidden();
}

void MainContentView::updateBanner()
{
    const bool screenContext = SettingsKeys::screenContextEnabled.value();
    m_banner->setScreenContextEnabled(screenContext);
    m_bannerSlot->setHidden(!m_permissionState->hasMissingPermissions(screenContext));
}

void MainContentView::updateForceUpdateOverlay(bool requiredChanged)
{
    const bool required = m_updates.isUpdateRequired();
    if (required && requiredChanged) {
        m_modeSheet->setEditingMode(nullptr);
        m_modeSheet->setPreviewingPreset(std::nullopt);
    }
    if (required == static_cast<bool>(m_forceUpdateOverlay))
        return;
    if (!required) {
        // An overlay leaves as it likes (fading out) once closed; one made for a later requirement
        // is a new one.
        QWidget* leaving = m_forceUpdateOverlay;
        m_forceUpdateOverlay = nullptr;
        leaving->setAttribute(Qt::WA_DeleteOnClose);
        leaving->close();
        return;
    }
    QWidget* overlay = m_neighbours.forceUpdateOverlay ? m_neighbours.forceUpdateOverlay(this) : nullptr;
    if (!overlay)
        overlay = new PlaceholderPage(QString::fromUtf8(QT_TRID_NOOP("需要更新")), PlaceholderPage::Kind::overlay, this);
    m_forceUpdateOverlay = overlay;
    placeOverlays();
    overlay->show();
}

void MainContentView::placeOverlays()
{
    if (m_modeSheetOverlay) {
        m_modeSheetOverlay->setGeometry(rect());
        m_modeSheetOverlay->raise();
    }
    if (m_forceUpdateOverlay) {
        m_forceUpdateOverlay->setGeometry(rect());
        m_forceUpdateOverlay->raise();
    }
}

void MainContentView::retranslate()
{
    m_title->setText(m_selectedTab.title());
    if (m_betaBadge)
        m_betaBadge->setText(localized("BETA"));
    for (SidebarButton* button : std::as_const(m_buttons)) {
        button->updateGeometry();
        button->update();
    }
    m_banner->retranslate();
    m_footer->retranslate();
    if (auto* placeholder = qobject_cast<PlaceholderPage*>(m_screen.data()))
        placeholder->retranslate();
    if (auto* placeholder = qobject_cast<PlaceholderPage*>(m_forceUpdateOverlay.data()))
        placeholder->retranslate();
}

void MainContentView::updateLook()
{
    const QColor primary = Theme::primary(palette());
    // The logo keeps its own colours: drawn as a one-colour template it would be a plain square, as
    // the artwork's marks are cut out of a filled shape in a second colour rather than left clear.
    m_logo->setPixmap(SymbolProvider::artwork(QStringLiteral("SidebarLogo"), QSize(24, 24), devicePixelRatioF()));
    if (m_versionBadge) {
        m_versionBadge->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border-radius: 6px;"
                                                     " padding: 2px 6px; }")
                                          .arg(Theme::styleSheetColor(Theme::secondary(palette())),
                                               Theme::styleSheetColor(Theme::withOpacity(primary, 0.06))));
    }
    QPalette dividerPalette = m_divider->palette();
    dividerPalette.setColor(QPalette::Window, Theme::quaternary(palette()));
    m_divider->setPalette(dividerPalette);
}

void MainContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_permissionState->startPolling();
}

void MainContentView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_permissionState->stopPolling();
}

void MainContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void MainContentView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

} // namespace vantu

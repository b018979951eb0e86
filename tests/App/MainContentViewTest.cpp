// The main window's content on fakes: the tabs and the notifications that switch them, the
// permission banner, the forced-update overlay, the microphone indicator over rebuilt windows, and
// pictures of the whole view.
#include "App/MainContentView.h"
#include "App/PermissionBanner.h"
#include "App/PermissionBannerState.h"
#include "App/PlaceholderPage.h"
#include "App/SidebarButton.h"
#include "App/SidebarFooter.h"
#include "App/SidebarMicIndicator.h"
#include "App/SidebarProfileButton.h"
#include "App/ProfilePopover.h"
#include "Audio/AudioDeviceListState.h"
#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/MicrophonePreview.h"
#include "Audio/AudioConverter.h"
#include "Features/Dictionary/DictionaryView.h"
#include "Features/Settings/AccountView.h"
#include "Features/Settings/SettingsView.h"
#include "Features/History/HistoryView.h"
#include "Features/History/HistoryViewModel.h"
#include "Features/Home/HomeView.h"
#include "Features/Home/HomeViewModel.h"
#include "Features/Modes/CustomModeCard.h"
#include "Features/Modes/ModeDetailView.h"
#include "Features/Modes/ModeSheetOverlay.h"
#include "Features/Modes/ModeSheetState.h"
#include "Features/Modes/ModesView.h"
#include "Models/DictationMode.h"
#include "Foundation/AppInfo.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Localization/Localized.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/URLBinding.h"
#include "Models/VantuSchema.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeAudioPlayer.h"
#include "Platform/Fake/FakeLoginItem.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "SignInFixture.h"
#include "Support/OrchestratorFakes.h"
#include "Support/Screenshot.h"
#include "Support/TextFit.h"
#include "Widgets/Theme.h"
#include "Widgets/ToggleSwitch.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThreadPool>

namespace vantu {
namespace {

AudioHardwareDevice device(quint32 id, const QString& name, AudioTransport transport = AudioTransport::external)
{
    return AudioHardwareDevice{id, QStringLiteral("uid-%1").arg(id), name, true, transport};
}

class MainContentViewTest : public test::SignInFixture {
protected:
    void SetUp() override
    {
        test::SignInFixture::SetUp();
        PermissionProbe::setShared(&m_probe);
        AudioHardware::setShared(&m_hardware);
        m_hardware.setDevices({device(3, QStringLiteral("Built-in Mic"), AudioTransport::builtIn),
                               device(7, QStringLiteral("Headset"), AudioTransport::bluetooth)});
        m_hardware.setDefaultInputDeviceId(3);
        AudioDeviceManager::startListening();
        SettingsKeys::screenContextEnabled.set(UserDefaults::standard(), false);
    }
    void TearDown() override
    {
        SettingsKeys::screenContextEnabled.remove(UserDefaults::standard());
        SettingsKeys::selectedAudioDeviceUID.remove(UserDefaults::standard());
        UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
        AudioHardware::setShared(nullptr);
        PermissionProbe::setShared(nullptr);
        test::SignInFixture::TearDown();
    }

    static void postSwitch(const QVariant& object)
    {
        NotificationCenter::defaultCenter().post(NotificationNames::sidebarSwitchTab,
                                                 {{SidebarTab::notificationObjectKey, object}});
    }

    FakePermissionProbe m_probe;
    FakeAudioHardware m_hardware;
    test::FakeUpdateGate m_updates;
};

TEST_F(MainContentViewTest, SixTabsInOrderStartingAtHome)
{
    MainContentView view(m_updates);
    const QList<SidebarTab::Case> order{SidebarTab::home,  SidebarTab::history, SidebarTab::dictionary,
                                        SidebarTab::modes, SidebarTab::account, SidebarTab::settings};
    const QStringList titles{QStringLiteral("首頁"), QStringLiteral("歷史紀錄"), QStringLiteral("字典"),
                             QStringLiteral("模式"), QStringLiteral("帳戶"),     QStringLiteral("設定")};
    ASSERT_EQ(view.sidebarButtons().size(), 6);
    for (int i = 0; i < 6; ++i) {
        SidebarButton* button = view.sidebarButtons().at(i);
        EXPECT_EQ(button->tab(), SidebarTab(order.at(i)));
        EXPECT_EQ(button->tab().title(), titles.at(i));
        EXPECT_EQ(button->isSelected(), i == 0);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(view.selectedTab(), SidebarTab(SidebarTab::home));
    EXPECT_EQ(view.titleText(), QStringLiteral("首頁"));
    auto* page = qobject_cast<PlaceholderPage*>(view.currentScreen());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("首頁"));
    EXPECT_GE(view.minimumWidth(), 1050);
    EXPECT_GE(view.minimumHeight(), 650);

    view.resize(1050, 650);
    view.show();
    click(view.sidebarButton(SidebarTab::modes));
    EXPECT_EQ(view.selectedTab(), SidebarTab(SidebarTab::modes));
    EXPECT_EQ(view.titleText(), QStringLiteral("模式"));
    EXPECT_TRUE(view.sidebarButton(SidebarTab::modes)->isSelected());
    EXPECT_FALSE(view.sidebarButton(SidebarTab::home)->isSelected());
}

TEST(SidebarButton, FillMarksSelectionBeforeHover)
{
    SidebarButton button(SidebarTab::history);
    const auto hover = [&](bool inside) {
        if (inside) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&button, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&button, &leave);
        }
    };
    EXPECT_EQ(button.backgroundOpacity(), 0.0);
    hover(true);
    EXPECT_TRUE(button.isHovered());
    EXPECT_EQ(button.backgroundOpacity(), 0.06);
    button.setSelected(true);
    EXPECT_EQ(button.backgroundOpacity(), 0.08);
    hover(false);
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(button.backgroundOpacity(), 0.08);
    button.setSelected(false);
    EXPECT_EQ(button.backgroundOpacity(), 0.0);
}

TEST_F(MainContentViewTest, SwitchTabNotificationTakesOnlyATab)
{
    MainContentView view(m_updates);
    postSwitch(QVariant::fromValue(SidebarTab(SidebarTab::settings)));
    EXPECT_EQ(view.selectedTab(), SidebarTab(SidebarTab::settings));
    EXPECT_TRUE(view.sidebarButton(SidebarTab::settings)->isSelected());
    EXPECT_EQ(view.titleText(), QStringLiteral("設定"));

    for (const QVariant& other : {QVariant(QStringLiteral("home")), QVariant(0), QVariant()}) {
        postSwitch(other);
        EXPECT_EQ(view.selectedTab(), SidebarTab(SidebarTab::settings));
    }
    NotificationCenter::defaultCenter().post(NotificationNames::sidebarSwitchTab);
    EXPECT_EQ(view.selectedTab(), SidebarTab(SidebarTab::settings));
}

TEST_F(MainContentViewTest, SignOutSelectsHomeAndSignInKeepsTheTab)
{
    MainContentView view(m_updates);
    postSwitch(QVariant::fromValue(SidebarTab(SidebarTab::account)));
    signIn(QStringLiteral("Amy"), QStringLiteral("amy@example.com"));
    NotificationCenter::defaultCenter().post(NotificationNames::authStateDidChange);
    EXPECT_EQ(view.selectedTab(), SidebarTab(SidebarTab::account));

    m_auth.signOut();
    EXPECT_EQ(view.selectedTab(), SidebarTab(SidebarTab::home));
    EXPECT_TRUE(view.sidebarButton(SidebarTab::home)->isSelected());
}

TEST_F(MainContentViewTest, ScreensAreBuiltAnewAndTheSettingsScreenGetsTheLastingState)
{
    int homeBuilds = 0;
    MicrophonePreview* givenPreview = nullptr;
    QList<AudioDeviceListState*> givenStates;
    MainContentView::Neighbours neighbours;
    neighbours.home = [&](QWidget* parent) {
        ++homeBuilds;
        return new QLabel(QStringLiteral("home screen"), parent);
    };
    neighbours.settings = [&](MicrophonePreview& preview, AudioDeviceListState& devices, QWidget* parent) {
        givenPreview = &preview;
        givenStates.append(&devices);
        return new QLabel(QStringLiteral("settings screen"), parent);
    };
    MainContentView view(m_updates, neighbours);
    EXPECT_EQ(homeBuilds, 1);

    view.setSelectedTab(SidebarTab::settings);
    QPointer<QWidget> firstSettings = view.currentScreen();
    view.audioDeviceState().setSelectedDeviceID(7);
    view.setSelectedTab(SidebarTab::home);
    EXPECT_TRUE(firstSettings.isNull());
    view.setSelectedTab(SidebarTab::settings);
    EXPECT_EQ(homeBuilds, 2);
    ASSERT_EQ(givenStates.size(), 2);
    EXPECT_EQ(givenStates.at(0), givenStates.at(1));
    EXPECT_EQ(givenStates.at(1)->selectedDeviceID(), 7u);
    EXPECT_EQ(givenPreview, &view.micPreview());
    // Screens without a factory are placeholders with the tab's title.
    view.setSelectedTab(SidebarTab::history);
    auto* page = qobject_cast<PlaceholderPage*>(view.currentScreen());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("歷史紀錄"));
}

TEST_F(MainContentViewTest, AccountAndSettingsTabsShowTheirScreens)
{
    FakeLoginItem loginItem;
    loginItem.enabled = true;
    MainContentView::Neighbours neighbours;
    neighbours.account = MainContentView::accountScreen();
    neighbours.settings = MainContentView::settingsScreen(&loginItem);
    MainContentView view(m_updates, neighbours);
    view.resize(1050, 650);
    view.show();

    view.setSelectedTab(SidebarTab::account);
    auto* account = qobject_cast<AccountView*>(view.currentScreen());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->subtitleLabel()->text(), QStringLiteral("尚未登入"));

    view.setSelectedTab(SidebarTab::settings);
    auto* settings = qobject_cast<SettingsView*>(view.currentScreen());
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->launchAtLoginToggle()->isChecked());
    EXPECT_TRUE(settings->isPollingPermissions());
    QPointer<SettingsView> left = settings;
    view.setSelectedTab(SidebarTab::home);
    EXPECT_TRUE(left.isNull());
    EXPECT_FALSE(view.micPreview().subscriberID().has_value());
    // The shared stream closes on its own queue: done before the fake audio system goes.
    AudioStreamHub::shared().waitForPendingWork();
}

TEST_F(MainContentViewTest, HomeTabShowsTheHomeScreenOverTheStoresMainContext)
{
    ModelContainer container(vantuSchema(), m_dir.filePath(QStringLiteral("home.store")));
    signIn(QStringLiteral("Mei"), QStringLiteral("mei@example.com"));
    auto record = std::make_shared<DictationRecord>(QString(), QStringLiteral("text"), 30.0, 12, std::nullopt,
                                                    std::nullopt, std::nullopt, std::nullopt,
                                                    QStringLiteral("mei@example.com"));
    record->setTimestamp(m_clock->now());
    container.mainContext().insert(record);
    container.mainContext().save();

    MainContentView::Neighbours neighbours;
    neighbours.home = MainContentView::homeScreen(container.mainContext());
    {
        MainContentView view(m_updates, neighbours);
        view.resize(1050, 650);
        view.show();
        QPointer<HomeView> home = qobject_cast<HomeView*>(view.currentScreen());
        ASSERT_TRUE(home);
        EXPECT_TRUE(test::waitUntil([&] { return home->viewModel().recordCount() == 1; }));

        view.setSelectedTab(SidebarTab::history);
        EXPECT_TRUE(home.isNull());
        view.setSelectedTab(SidebarTab::home);
        home = qobject_cast<HomeView*>(view.currentScreen());
        ASSERT_TRUE(home);
        EXPECT_TRUE(test::waitUntil([&] { return home->viewModel().recordCount() == 1; }));
    }
    // The screens' reads end before the store closes.
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(MainContentViewTest, HistoryTabShowsANewHistoryScreenAndLeavingItEndsPlayback)
{
    ModelContainer container(vantuSchema(), m_dir.filePath(QStringLiteral("history.store")));
    signIn(QStringLiteral("Mei"), QStringLiteral("mei@example.com"));
    const QByteArray silence = AudioConverter::wavHeader(1, 48000, 96000) + QByteArray(96000, '\0');
    auto record = std::make_shared<DictationRecord>(QString(), QStringLiteral("text"), 1.0, 4, silence, std::nullopt,
                                                    std::nullopt, std::nullopt, QStringLiteral("mei@example.com"));
    record->setTimestamp(m_clock->now());
    container.mainContext().insert(record);
    container.mainContext().save();
    QPointer<FakeAudioPlayer> player;
    AudioPlayer::setFactory([&player](const WAVFile& file) {
        auto made = std::make_unique<FakeAudioPlayer>(file);
        player = made.get();
        return made;
    });

    MainContentView::Neighbours neighbours;
    neighbours.history = MainContentView::historyScreen(container.mainContext());
    {
        MainContentView view(m_updates, neighbours);
        view.resize(1050, 650);
        view.show();
        view.setSelectedTab(SidebarTab::history);
        QPointer<HistoryView> history = qobject_cast<HistoryView*>(view.currentScreen());
        ASSERT_TRUE(history);
        ASSERT_EQ(history->viewModel().records().size(), 1);
        history->viewModel().togglePlayback(history->viewModel().records().first());
        ASSERT_TRUE(player && player->isPlaying());

        view.setSelectedTab(SidebarTab::home);
        EXPECT_TRUE(history.isNull());
        EXPECT_TRUE(player.isNull()) << "the screen's playback ends with it";
        view.setSelectedTab(SidebarTab::history);
        history = qobject_cast<HistoryView*>(view.currentScreen());
        ASSERT_TRUE(history);
        EXPECT_EQ(history->viewModel().records().size(), 1);
        EXPECT_FALSE(history->viewModel().playingRecordID().isValid());
    }
    AudioPlayer::setFactory({});
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(MainContentViewTest, ModesTabShowsANewModesScreenOnTheViewsSheetEachTimeItIsChosen)
{
    ModelContainer container(vantuSchema(), m_dir.filePath(QStringLiteral("modes.store")));
    MainContentView::Neighbours neighbours;
    neighbours.modes = MainContentView::modesScreen(container.mainContext());
    MainContentView view(m_updates, neighbours);
    view.resize(1050, 650);
    view.show();
    view.setSelectedTab(SidebarTab::modes);
    QPointer<ModesView> modes = qobject_cast<ModesView*>(view.currentScreen());
    ASSERT_TRUE(modes);
    EXPECT_TRUE(modes->showsEmptyState());

    // The screen opens its sheets on the view's state.
    modes->customModeCard()->click();
    ASSERT_TRUE(view.modeSheet().editingMode());
    EXPECT_EQ(container.mainContext().fetchCount<DictationMode>(), 1);
    view.modeSheet().setEditingMode(nullptr);

    view.setSelectedTab(SidebarTab::home);
    EXPECT_TRUE(modes.isNull());
    view.setSelectedTab(SidebarTab::modes);
    modes = qobject_cast<ModesView*>(view.currentScreen());
    ASSERT_TRUE(modes);
    // Built anew: the blank mode, with no sheet open, is a card of the grid.
    EXPECT_EQ(modes->shownModeCards().size(), 1);
}

TEST_F(MainContentViewTest, ModeSheetOverlayWorksOnTheViewsSheetAndARequiredUpdateOnlyClosesIt)
{
    ModelContainer container(vantuSchema(), m_dir.filePath(QStringLiteral("sheet.store")));
    MainContentView::Neighbours neighbours;
    neighbours.modes = MainContentView::modesScreen(container.mainContext());
    neighbours.modeSheetOverlay = MainContentView::modeSheetOverlay(container.mainContext());
    MainContentView view(m_updates, neighbours);
    view.setPalette(Theme::lightPalette());
    view.resize(1050, 650);
    view.show();
    auto* overlay = qobject_cast<ModeSheetOverlay*>(view.modeSheetOverlay());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), view.rect());
    view.setSelectedTab(SidebarTab::modes);
    auto* modes = qobject_cast<ModesView*>(view.currentScreen());
    ASSERT_NE(modes, nullptr);

    // A new mode opens in the editor; Esc closes it and discards the untouched mode.
    modes->customModeCard()->click();
    ASSERT_NE(overlay->editor(), nullptr);
    EXPECT_EQ(overlay->editor()->mode(), view.modeSheet().editingMode());
    ASSERT_TRUE(test::waitUntil([&] { return !overlay->isAnimating(); }));
    EXPECT_FALSE(test::saveScreenshot(view, QStringLiteral("main-window-mode-sheet")).isEmpty());
    QTest::keyClick(overlay->editor()->nameField(), Qt::Key_Escape);
    EXPECT_FALSE(view.modeSheet().isOpen());
    EXPECT_EQ(container.mainContext().fetchCount<DictationMode>(), 0);

    // An update that becomes required closes the sheet without deleting anything.
    modes->customModeCard()->click();
    ASSERT_TRUE(view.modeSheet().isOpen());
    m_updates.setRequired(true);
    EXPECT_FALSE(view.modeSheet().isOpen());
    EXPECT_EQ(container.mainContext().fetchCount<DictationMode>(), 1);
}

TEST_F(MainContentViewTest, DictionaryTabShowsANewDictionaryScreenThatReportsToSync)
{
    ModelContainer container(vantuSchema(), m_dir.filePath(QStringLiteral("dictionary.store")));
    QStringList dirtyWords;
    DictionaryViewModel::Neighbours marks;
    marks.markWordDirty = [&](const QString& word) { dirtyWords.append(word); };
    MainContentView::Neighbours neighbours;
    neighbours.dictionary = MainContentView::dictionaryScreen(container.mainContext(), marks);
    MainContentView view(m_updates, neighbours);
    view.resize(1050, 650);
    view.show();
    view.setSelectedTab(SidebarTab::dictionary);
    QPointer<DictionaryView> dictionary = qobject_cast<DictionaryView*>(view.currentScreen());
    ASSERT_TRUE(dictionary);
    dictionary->viewModel().setSortOrder(DictionarySortOrder::newestFirst);
    dictionary->viewModel().setNewWord(QStringLiteral("Kubernetes"));
    dictionary->submitNewWord();
    EXPECT_EQ(dirtyWords, QStringList{QStringLiteral("Kubernetes")});

    view.setSelectedTab(SidebarTab::home);
    EXPECT_TRUE(dictionary.isNull());
    view.setSelectedTab(SidebarTab::dictionary);
    dictionary = qobject_cast<DictionaryView*>(view.currentScreen());
    ASSERT_TRUE(dictionary);
    // A new screen with its own state.
    EXPECT_EQ(dictionary->viewModel().sortOrder(), DictionarySortOrder::nameAZ);
    EXPECT_EQ(dictionary->words().size(), 1);
}

TEST_F(MainContentViewTest, BannerFollowsThePermissionsAndScreenContext)
{
    m_probe.setScreenCaptureAllowed(false);
    MainContentView view(m_updates);
    view.resize(1050, 650);
    EXPECT_FALSE(view.showsPermissionBanner());
    EXPECT_FALSE(view.permissionState().isPolling());

    view.show();
    EXPECT_TRUE(view.permissionState().isPolling());
    EXPECT_FALSE(view.showsPermissionBanner());
    SettingsKeys::screenContextEnabled.set(UserDefaults::standard(), true);
    EXPECT_TRUE(view.showsPermissionBanner());
    EXPECT_EQ(view.permissionBanner()->lineTexts(), QStringList{QStringLiteral("螢幕錄製 — 螢幕上下文需要")});

    m_probe.setScreenCaptureAllowed(true);
    m_clock->advance(PermissionBannerState::pollInterval);
    EXPECT_FALSE(view.showsPermissionBanner());

    view.hide();
    EXPECT_FALSE(view.permissionState().isPolling());
}

// The assistive-technology line: only while an enabled mode of the store is bound to a web site,
// seen at the next poll after the modes change.
TEST_F(MainContentViewTest, BannerRemindsOfAssistiveTechnologiesWhileAWebSiteModeIsEnabled)
{
    m_probe.setAssistiveTechnologyEnabled(false);
    ModelContainer container(vantuSchema(), m_dir.filePath(QStringLiteral("web-site-modes.store")));
    ModelContext& context = container.mainContext();
    MainContentView::Neighbours neighbours;
    neighbours.webSiteModesInUse = MainContentView::webSiteModesInUse(context);
    MainContentView view(m_updates, neighbours);
    view.resize(1050, 650);
    view.show();
    EXPECT_FALSE(view.showsPermissionBanner());

    // A mode bound to an application only does not need them.
    auto mode = std::make_shared<DictationMode>(QStringLiteral("Sites"), QString(), std::nullopt, std::nullopt, false, 0,
                                                std::nullopt, true);
    context.insert(mode);
    context.save();
    m_clock->advance(PermissionBannerState::pollInterval);
    EXPECT_FALSE(view.showsPermissionBanner());

    auto binding = std::make_shared<URLBinding>(QStringLiteral("example.com"));
    context.insert(binding);
    binding->setMode(mode);
    context.save();
    m_clock->advance(PermissionBannerState::pollInterval);
    EXPECT_TRUE(view.showsPermissionBanner());
    EXPECT_EQ(view.permissionBanner()->lineTexts(),
              QStringList{QStringLiteral("輔助技術 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器")});

    // Disabled, the mode needs nothing; enabled again, turned on from the banner.
    mode->setIsEnabled(false);
    context.save();
    m_clock->advance(PermissionBannerState::pollInterval);
    EXPECT_FALSE(view.showsPermissionBanner());
    mode->setIsEnabled(true);
    context.save();
    m_clock->advance(PermissionBannerState::pollInterval);
    ASSERT_TRUE(view.showsPermissionBanner());
    view.permissionBanner()->settingsButton()->click();
    EXPECT_EQ(m_probe.requests(), QStringList{QStringLiteral("assistiveTechnology")});
    m_clock->advance(PermissionBannerState::pollInterval);
    EXPECT_FALSE(view.showsPermissionBanner());
}

// The assistive-technology reminder as a user sees it: the main window at its smallest, an enabled
// mode bound to a web site, assistive technologies off and every other permission granted. In each
// interface language, light and dark, the banner has that one line, translated, and shown whole.
TEST_F(MainContentViewTest, RendersTheAssistiveTechnologyReminderInEveryInterfaceLanguage)
{
    m_probe.setAssistiveTechnologyEnabled(false);
    ModelContainer container(vantuSchema(), m_dir.filePath(QStringLiteral("reminder.store")));
    ModelContext& context = container.mainContext();
    auto mode = std::make_shared<DictationMode>(QStringLiteral("Sites"), QString(), std::nullopt, std::nullopt, false, 0,
                                                std::nullopt, true);
    context.insert(mode);
    auto binding = std::make_shared<URLBinding>(QStringLiteral("example.com"));
    context.insert(binding);
    binding->setMode(mode);
    context.save();
    const QString traditional = QStringLiteral("輔助技術 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器");
    for (const char* language : {"zh-TW", "en", "zh-CN", "ja", "ko"}) {
        SettingsKeys::speechLanguage.set(UserDefaults::standard(), QString::fromLatin1(language));
        const QString line = localized("%1 — %2").arg(localized("輔助技術"), localized("URL 綁定的模式需要，開啟後請重新啟動瀏覽器"));
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(std::string(language) + (dark ? " dark" : " light"));
            MainContentView::Neighbours neighbours;
            neighbours.webSiteModesInUse = MainContentView::webSiteModesInUse(context);
            MainContentView view(m_updates, neighbours);
            view.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
            view.setAutoFillBackground(true);
            view.resize(MainContentView::minimumWindowSize);
            view.show();
            m_clock->advance(PermissionBannerState::pollInterval);
            QCoreApplication::processEvents();
            ASSERT_TRUE(view.showsPermissionBanner());
            EXPECT_EQ(view.permissionBanner()->lineTexts(), QStringList{line});
            if (qstrcmp(language, "zh-TW") != 0) {
                EXPECT_NE(line, traditional) << "no translation";
            }
            EXPECT_EQ(test::textsThatDoNotFit(*view.permissionBanner()), QStringList{});
            EXPECT_TRUE(view.rect().contains(view.permissionBanner()->geometry().translated(
                view.permissionBanner()->parentWidget()->mapTo(&view, QPoint(0, 0)))));
            EXPECT_FALSE(test::saveScreenshot(view, QStringLiteral("main-content-banner-assistive-technology-%1-%2")
                                                        .arg(QString::fromLatin1(language), dark ? QStringLiteral("dark") : QStringLiteral("light")))
                             .isEmpty());
        }
    }
}

TEST_F(MainContentViewTest, RequiredUpdateClosesTheModeSheetsAndCoversTheWindow)
{
    ModeSheetState* overlaySheet = nullptr;
    MainContentView::Neighbours neighbours;
    neighbours.modeSheetOverlay = [&](ModeSheetState& modeSheet, QWidget* parent) {
        overlaySheet = &modeSheet;
        auto* sheet = new QWidget(parent);
        sheet->setObjectName(QStringLiteral("modeSheet"));
        return sheet;
    };
    MainContentView view(m_updates, neighbours);
    view.resize(1100, 700);
    view.show();
    ASSERT_NE(view.modeSheetOverlay(), nullptr);
    // The overlay works on the view's own sheet state.
    EXPECT_EQ(overlaySheet, &view.modeSheet());
    EXPECT_EQ(view.modeSheetOverlay()->geometry(), view.rect());
    EXPECT_EQ(view.forceUpdateOverlay(), nullptr);

    auto mode = std::make_shared<DictationMode>(QStringLiteral("Mail"), QString());
    view.modeSheet().setEditingMode(mode);
    view.modeSheet().setPreviewingPreset(ModePreset::casualChat);
    m_updates.setRequired(true);
    EXPECT_FALSE(view.modeSheet().isOpen());
    QWidget* overlay = view.forceUpdateOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), view.rect());
    // Above the mode sheet: the topmost child under any point of the window.
    EXPECT_EQ(view.childAt(view.rect().center()), overlay->childAt(overlay->rect().center())
                                                      ? overlay->childAt(overlay->rect().center())
                                                      : overlay);
    view.resize(1200, 800);
    EXPECT_EQ(overlay->geometry(), view.rect());

    // Only a change to required closes the sheets; a sheet opened under the overlay stays.
    view.modeSheet().setPreviewingPreset(ModePreset::casualChat);
    m_updates.setRequired(false);
    EXPECT_EQ(view.forceUpdateOverlay(), nullptr);
    EXPECT_TRUE(view.modeSheet().isOpen());
}

TEST_F(MainContentViewTest, AViewBuiltWhileAnUpdateIsRequiredStartsCovered)
{
    m_updates.required = true;
    MainContentView view(m_updates);
    EXPECT_NE(view.forceUpdateOverlay(), nullptr);
}

TEST_F(MainContentViewTest, MicIndicatorFollowsTheHardwareAfterRebuilds)
{
    for (int i = 0; i < 2; ++i) {
        MainContentView rebuilt(m_updates);
        EXPECT_EQ(rebuilt.micIndicator()->deviceName(), QStringLiteral("Built-in Mic"));
    }
    MainContentView view(m_updates);
    SidebarMicIndicator* indicator = view.micIndicator();
    EXPECT_EQ(indicator->symbolName(), QStringLiteral("mic.fill"));

    m_hardware.setDefaultInputDeviceId(7);
    ASSERT_TRUE(test::waitUntil([&] { return indicator->deviceName() == QStringLiteral("Headset"); }));
    EXPECT_TRUE(indicator->isBluetooth());
    EXPECT_EQ(indicator->symbolName(), QStringLiteral("wave.3.right"));

    // A choice in the settings screen arrives as a user-defaults change.
    AudioDeviceManager::selectDevice(3u);
    EXPECT_EQ(indicator->deviceName(), QStringLiteral("Built-in Mic"));
    EXPECT_FALSE(indicator->isBluetooth());

    // The chosen device unplugged and no default left: the name is unknown.
    m_hardware.setDevices({});
    m_hardware.setDefaultInputDeviceId(0);
    ASSERT_TRUE(test::waitUntil([&] { return indicator->deviceName() == QStringLiteral("Unknown"); }));
}

TEST_F(MainContentViewTest, InterfaceLanguageFollowsTheSpeechLanguage)
{
    MainContentView view(m_updates);
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en-US"));
    EXPECT_EQ(view.titleText(), QStringLiteral("Home"));
    EXPECT_EQ(qobject_cast<PlaceholderPage*>(view.currentScreen())->title(), QStringLiteral("Home"));
    EXPECT_EQ(view.footer()->signInButton()->text(), QStringLiteral("Sign In / Sign Up"));
}

TEST_F(MainContentViewTest, HeaderShowsTheVersionBadge)
{
    MainContentView view(m_updates);
    ASSERT_NE(view.versionBadge(), nullptr);
    EXPECT_EQ(view.versionBadge()->text(), AppInfo::version());
    // This build is not the beta flavour.
    EXPECT_EQ(view.betaBadge(), nullptr);
}

void saveWithPopover(MainContentView& view, const QString& name)
{
    ProfilePopover* popover = view.footer()->profileButton()->popover();
    QPixmap composed = view.grab();
    QPainter painter(&composed);
    painter.drawPixmap(view.mapFromGlobal(popover->pos()), popover->grab());
    painter.end();
    QLabel picture;
    picture.setPixmap(composed);
    picture.resize(composed.size() / composed.devicePixelRatio());
    EXPECT_FALSE(test::saveScreenshot(picture, name).isEmpty());
}

TEST_F(MainContentViewTest, RendersSignedOutSignedInWithPopoverAndBannerInLightAndDark)
{
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        m_probe.setMicrophoneStatus(AuthorizationStatus::authorized);
        m_probe.setAccessibilityTrusted(true);
        m_probe.setScreenCaptureAllowed(true);
        if (m_auth.isAuthenticated())
            m_auth.signOut();
        {
            MainContentView view(m_updates);
            view.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
            view.setAutoFillBackground(true);
            view.resize(1050, 650);
            view.show();
            EXPECT_FALSE(test::saveScreenshot(view, QStringLiteral("main-content-signed-out") + suffix).isEmpty());
        }
        signIn(QStringLiteral("Amy Chen"), QStringLiteral("amy.chen@example.com"));
        SettingsKeys::screenContextEnabled.set(UserDefaults::standard(), true);
        m_probe.setMicrophoneStatus(AuthorizationStatus::denied);
        m_probe.setAccessibilityTrusted(false);
        m_probe.setScreenCaptureAllowed(false);
        MainContentView view(m_updates);
        view.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        view.setAutoFillBackground(true);
        view.resize(1050, 650);
        view.show();
        ASSERT_TRUE(view.showsPermissionBanner());
        EXPECT_EQ(view.permissionBanner()->lineTexts().size(), 3);
        EXPECT_FALSE(test::saveScreenshot(view, QStringLiteral("main-content-banner") + suffix).isEmpty());
        click(view.footer()->profileButton());
        ASSERT_TRUE(view.footer()->profileButton()->popover()->isVisible());
        saveWithPopover(view, QStringLiteral("main-content-popover") + suffix);
        SettingsKeys::screenContextEnabled.set(UserDefaults::standard(), false);
    }
}

} // namespace
} // namespace vantu

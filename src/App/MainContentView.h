#pragma once

#include "App/SidebarTab.h"
#include "Features/Dictionary/DictionaryViewModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace vantu {

class AudioDeviceListState;
class LoginItem;
class MicrophonePreview;
class ModeSheetState;
class ModelContext;
class PermissionBanner;
class PermissionBannerState;
class SettingsViewModel;
class SidebarButton;
class SidebarFooter;
class SidebarMicIndicator;
class UpdateGate;

// The root of the main window: the 220-pixel sidebar (logo and version header, the microphone in
// use, one button per screen, the sign-in or profile footer) beside the detail column (the screen's
// title, the permission banner while a permission is missing, the screen). Over everything lie the
// mode sheet and, while the service demands a newer version, the forced-update overlay.
//
// The screens and overlays come from the subsystems that own them, through `Neighbours`; a factory
// left empty gives a placeholder page. A screen is built anew at each switch; the microphone preview
// and the device list handed to the settings screen live as long as this view.
//
// Answers "sidebarSwitchTab" (a SidebarTab selects it) and "authStateDidChange" (signed out:
// home). Polls the permissions while shown. GUI thread.
class MainContentView : public QWidget {
    Q_OBJECT
public:
    struct Neighbours {
        using ScreenFactory = std::function<QWidget*(QWidget* parent)>;
        // A screen or overlay that opens and closes the view's mode sheets.
        using ModeSheetFactory = std::function<QWidget*(ModeSheetState& modeSheet, QWidget* parent)>;
        ScreenFactory home;
        ScreenFactory history;
        ScreenFactory dictionary;
        ModeSheetFactory modes;
        ScreenFactory account;
        using SettingsFactory =
            std::function<QWidget*(MicrophonePreview& preview, AudioDeviceListState& devices, QWidget* parent)>;
        SettingsFactory settings;
        // Laid over the whole window, always present: it shows itself while a sheet is open.
        // Absent: no mode sheet.
        ModeSheetFactory modeSheetOverlay;
        // Laid over everything while an update is required. Closed, with Qt::WA_DeleteOnClose set,
        // once it is no longer: it may fade out before it goes.
        ScreenFactory forceUpdateOverlay;
        // Whether an enabled mode is bound to a web site, asked at each permission poll: only then
        // does the banner remind of assistive technologies. Absent: none is.
        std::function<bool()> webSiteModesInUse;
    };

    // The home tab's screen: a HomeView over the store's main context, made anew at each switch.
    static Neighbours::ScreenFactory homeScreen(ModelContext& context);
    // The history tab's screen: a HistoryView over the store's main context, made anew at each switch
    // (so leaving the tab ends its playback).
    static Neighbours::ScreenFactory historyScreen(ModelContext& context);
    // The modes tab's screen: a ModesView over the store's main context, made anew at each switch.
    static Neighbours::ModeSheetFactory modesScreen(ModelContext& context);
    // The overlay of the mode sheets: a ModeSheetOverlay over the store's main context, made once.
    static Neighbours::ModeSheetFactory modeSheetOverlay(ModelContext& context);
    // The dictionary tab's screen: a DictionaryView over the store's main context whose edits are
    // reported through `syncMarks` (the sync manager's marks), made anew at each switch.
    static Neighbours::ScreenFactory dictionaryScreen(ModelContext& context, DictionaryViewModel::Neighbours syncMarks);

    // Whether an enabled mode of the store's main context has a web-site binding.
    static std::function<bool()> webSiteModesInUse(ModelContext& context);

    // The account tab's screen: an AccountView over the shared sign-in state, made anew at each switch.
    static Neighbours::ScreenFactory accountScreen();
    // The settings tab's screen: a SettingsView over this view's preview and device list, with
    // `loginItem` (not owned; it outlives the window) behind its launch-at-login switch.
    static Neighbours::SettingsFactory settingsScreen(LoginItem* loginItem);

    static constexpr int sidebarWidth = 220;
    static constexpr int topBand = 52;
    static constexpr QSize minimumWindowSize{1050, 650};

    explicit MainContentView(UpdateGate& updates, Neighbours neighbours = {}, QWidget* parent = nullptr);
    ~MainContentView() override;

    SidebarTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(SidebarTab tab);

    // What the view shows, for tests and the window around it.
    QList<SidebarButton*> sidebarButtons() const { return m_buttons; }
    SidebarButton* sidebarButton(SidebarTab tab) const;
    QString titleText() const;
    QWidget* currentScreen() const { return m_screen; }
    QWidget* forceUpdateOverlay() const { return m_forceUpdateOverlay; }
    QWidget* modeSheetOverlay() const { return m_modeSheetOverlay; }
    // Which mode sheet is open; an update that becomes required closes both.
    ModeSheetState& modeSheet() const { return *m_modeSheet; }
    PermissionBanner* permissionBanner() const { return m_banner; }
    bool showsPermissionBanner() const;
    PermissionBannerState& permissionState() const { return *m_permissionState; }
    SidebarMicIndicator* micIndicator() const { return m_micIndicator; }
    SidebarFooter* footer() const { return m_footer; }
    QLabel* versionBadge() const { return m_versionBadge; }
    QLabel* betaBadge() const { return m_betaBadge; }
    MicrophonePreview& micPreview() const { return *m_micPreview; }
    AudioDeviceListState& audioDeviceState() const { return *m_deviceState; }
    SettingsViewModel& settingsViewModel() const { return *m_settingsViewModel; }

Q_SIGNALS:
    void selectedTabChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildSidebar();
    QWidget* buildDetail();
    void rebuildScreen();
    void updateBanner();
    void updateForceUpdateOverlay(bool requiredChanged);
    void retranslate();
    void updateLook();
    void placeOverlays();

    UpdateGate& m_updates;
    Neighbours m_neighbours;
    SidebarTab m_selectedTab = SidebarTab::home;
    MicrophonePreview* m_micPreview;
    AudioDeviceListState* m_deviceState;
    PermissionBannerState* m_permissionState;
    ModeSheetState* m_modeSheet;
    SettingsViewModel* m_settingsViewModel;

    QList<SidebarButton*> m_buttons;
    QLabel* m_logo = nullptr;
    QLabel* m_versionBadge = nullptr;
    QLabel* m_betaBadge = nullptr;
    SidebarMicIndicator* m_micIndicator = nullptr;
    SidebarFooter* m_footer = nullptr;
    QWidget* m_divider = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_bannerSlot = nullptr;
    PermissionBanner* m_banner = nullptr;
    QWidget* m_screenArea = nullptr;
    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_modeSheetOverlay;
    QPointer<QWidget> m_forceUpdateOverlay;
};

} // namespace vantu

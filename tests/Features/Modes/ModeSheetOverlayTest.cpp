// The mode sheet over the modes screen, on a real store: opening and closing the editor and the
// template preview (Esc, the backdrop, the close buttons), the empty mode discarded on closing, a
// mode deleted elsewhere while its editor is open, the editor's controls and what each writes, the
// preview's content, and PNGs of a 1050 × 650 window in each state under build/screenshots/.
#include "Features/Modes/AppPickerPopover.h"
#include "Features/Modes/BindingChip.h"
#include "Features/Modes/BindingChipRemoveButton.h"
#include "Features/Modes/InstalledApp.h"
#include "Features/Modes/ModeDetailView.h"
#include "Features/Modes/ModeSheetBox.h"
#include "Features/Modes/ModeSheetButton.h"
#include "Features/Modes/ModeSheetCloseButton.h"
#include "Features/Modes/ModeSheetOverlay.h"
#include "Features/Modes/ModeSheetState.h"
#include "Features/Modes/ModesView.h"
#include "Features/Modes/PresetPreviewView.h"
#include "Foundation/SettingsKeys.h"
#include "Localization/SpeechLanguage.h"
#include "ModesStoreTestBase.h"
#include "Platform/Fake/FakeInstalledApplications.h"
#include "Support/Screenshot.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/Theme.h"
#include "Widgets/ToggleSwitch.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace vantu {
namespace {

using test::u;

// Counts the key presses that reach one widget.
class KeySpy : public QObject {
public:
    explicit KeySpy(QObject* watched) { watched->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

class ModeSheetTest : public test::ModesStoreTestBase {
protected:
    void SetUp() override
    {
        ModesStoreTestBase::SetUp();
        ASSERT_TRUE(m_icons.isValid());
        QList<ApplicationEntry> apps;
        QList<InstalledApp> cached;
        const struct {
            const char* id;
            const char* name;
            int hue;
        } entries[] = {{"org.mozilla.firefox", "Firefox", 25},
                       {"org.gnome.TextEditor", "Text Editor", 210},
                       {"code", "Visual Studio Code", 200},
                       {"slack", "Slack", 300},
                       {"discord", "Discord", 240}};
        for (const auto& entry : entries) {
            const QString path = m_icons.filePath(QString::fromLatin1(entry.id) + QStringLiteral(".png"));
            QImage image(32, 32, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(entry.hue, 170, 230));
            image.save(path);
            apps.append({u(entry.id), u(entry.name), path});
            cached.append({u(entry.id), u(entry.name), path, QIcon(path)});
        }
        m_installed.setApplications(apps);
        InstalledApp::setCachedApps(cached);
        SettingsKeys::speechLanguage.set(UserDefaults::standard(), u("zh-TW"));
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        delete m_host;
        InstalledApp::setCachedApps({});
        SettingsKeys::speechLanguage.remove(UserDefaults::standard());
        ModesStoreTestBase::TearDown();
    }

    // A 1050 × 650 window: the modes screen with the sheet overlay over it.
    ModeSheetOverlay& show(bool dark = false)
    {
        m_host = new QWidget;
        m_host->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        m_host->setAutoFillBackground(true);
        m_host->resize(1050, 650);
        m_screen = new ModesView(context(), m_sheet, m_sync, m_host);
        m_screen->setGeometry(m_host->rect());
        m_overlay = new ModeSheetOverlay(context(), m_sheet, m_sync, m_host);
        m_overlay->setGeometry(m_host->rect());
        m_host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_host));
        return *m_overlay;
    }

    // Waits for the slide and the fade to end.
    bool settle()
    {
        return test::waitUntil([&] { return !m_overlay->isAnimating(); });
    }

    ModeDetailView& editorFor(const std::shared_ptr<DictationMode>& mode)
    {
        m_sheet.setEditingMode(mode);
        EXPECT_TRUE(settle());
        EXPECT_NE(m_overlay->editor(), nullptr);
        return *m_overlay->editor();
    }

    static void click(QWidget* widget, QPoint at = QPoint(-1, -1))
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.x() < 0 ? widget->rect().center() : at);
    }

    bool stored(const QUuid& id) { return modeWithId(id) != nullptr; }

    // The window with a popup or dialog drawn where it stands on the screen.
    QString saveWithWindow(QWidget* window, const QString& name)
    {
        QPixmap picture = m_host->grab();
        QPainter painter(&picture);
        if (window != nullptr) {
            if (window->isWindow() && qobject_cast<QMessageBox*>(window) != nullptr) {
                // A window-modal alert sheet: centred near the top of the window, over a dimmed window.
                painter.fillRect(picture.rect(), QColor(0, 0, 0, 40));
                const QPixmap alert = window->grab();
                painter.drawPixmap((m_host->width() - window->width()) / 2, 60, alert);
            } else {
                // A popup under its anchor, as on a screen large enough for it (the offscreen screen
                // is smaller than the window and pushes it aside).
                const QWidget* anchor = window->parentWidget();
                const QPoint at = anchor != nullptr ? anchor->mapTo(m_host, QPoint(0, anchor->height() + 4))
                                                    : window->mapToGlobal(QPoint(0, 0)) - m_host->mapToGlobal(QPoint(0, 0));
                painter.drawPixmap(at, window->grab());
            }
        }
        painter.end();
        const QString path = QStringLiteral(VANTU_SCREENSHOT_DIR "/") + name + QStringLiteral(".png");
        return picture.save(path, "PNG") ? path : QString();
    }

    QTemporaryDir m_icons;
    FakeInstalledApplications m_installed;
    ModeSheetState m_sheet;
    QWidget* m_host = nullptr;
    ModesView* m_screen = nullptr;
    ModeSheetOverlay* m_overlay = nullptr;
};

using ModeSheetOverlayTest = ModeSheetTest;
using ModeDetailViewTest = ModeSheetTest;
using PresetPreviewViewTest = ModeSheetTest;

// ---- The overlay ---------------------------------------------------------------------------

TEST_F(ModeSheetOverlayTest, ANewModeLeftEmptyIsDeletedHoweverTheEditorCloses)
{
    const struct {
        const char* how;
        std::function<void(ModeDetailView&)> close;
    } cases[] = {
        {"Esc in the focused name field",
         [](ModeDetailView& editor) {
             editor.nameField()->setFocus();
             KeySpy spy(editor.nameField());
             QTest::keyClick(editor.nameField(), Qt::Key_Escape);
             EXPECT_EQ(spy.presses, 0) << "the field saw the key";
         }},
        {"a click on the backdrop", [this](ModeDetailView&) { click(m_overlay, QPoint(200, 300)); }},
        {"the close button", [](ModeDetailView& editor) { click(editor.closeButton()); }},
    };
    ModeSheetOverlay& overlay = show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        m_screen->createCustomModeAndEdit();
        const std::shared_ptr<DictationMode> mode = m_sheet.editingMode();
        ASSERT_TRUE(mode);
        ASSERT_TRUE(settle());
        ModeDetailView* editor = overlay.editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->mode(), mode);
        EXPECT_TRUE(stored(mode->id()));
        EXPECT_EQ(overlay.panel()->geometry(), QRect(1050 - 380, 0, 380, 650));
        EXPECT_DOUBLE_EQ(overlay.backdropProgress(), 1.0);

        c.close(*editor);
        EXPECT_FALSE(m_sheet.isOpen());
        EXPECT_FALSE(stored(mode->id()));
        EXPECT_TRUE(deletedMarks().contains(mode->id()));
        ASSERT_TRUE(settle());
        EXPECT_EQ(overlay.panel(), nullptr);
        EXPECT_DOUBLE_EQ(overlay.backdropProgress(), 0.0);
    }
}

TEST_F(ModeSheetOverlayTest, AnExistingModeIsDeletedOnClosingOnlyWhenEmptiedCompletely)
{
    ModeSheetOverlay& overlay = show();
    auto kept = addMode(u("Kept"), 0, false, {u("slack")});
    ModeDetailView& editor = editorFor(kept);
    // Blank name and instructions, but a binding: kept.
    editor.nameField()->selectAll();
    QTest::keyClick(editor.nameField(), Qt::Key_Delete);
    editor.instructionsEditor()->clear();
    EXPECT_EQ(kept->name(), QString());
    EXPECT_EQ(kept->customInstructions(), QString());
    EXPECT_TRUE(editor.deleteButton()->isVisibleTo(&editor));
    click(editor.appChips().first()->removeButton());
    EXPECT_TRUE(kept->appBindings().isEmpty());
    EXPECT_TRUE(test::waitUntil([&] { return !editor.deleteButton()->isVisibleTo(&editor); }));
    // Blanks and tabs count as empty; the emptied mode goes with the close.
    kept->setName(u(" \t "));
    overlay.closeSheet();
    EXPECT_FALSE(stored(kept->id()));

    auto named = addMode(u("Named"), 1);
    editorFor(named);
    overlay.closeSheet();
    EXPECT_TRUE(stored(named->id()));
    EXPECT_FALSE(m_sheet.isOpen());
}

TEST_F(ModeSheetOverlayTest, ClicksCloseOnlyOnTheBackdropAndPassThroughWithoutASheet)
{
    ModeSheetOverlay& overlay = show();
    // Nothing open: the overlay is not hit and draws nothing.
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget* below = m_host->childAt(QPoint(500, 300));
    ASSERT_NE(below, nullptr);
    EXPECT_TRUE(m_screen->isAncestorOf(below));
    EXPECT_EQ(overlay.panel(), nullptr);
    EXPECT_DOUBLE_EQ(overlay.backdropProgress(), 0.0);

    auto mode = addMode(u("Mail"), 0);
    editorFor(mode);
    EXPECT_FALSE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(m_host->childAt(QPoint(500, 300)), &overlay);
    // A click on the panel's own background, off every control.
    ModeDetailView* editor = overlay.editor();
    click(editor, QPoint(300, editor->height() - 5));
    click(&overlay, QPoint(overlay.width() - 10, 5));
    EXPECT_TRUE(m_sheet.isOpen());
    click(&overlay, QPoint(100, 600));
    EXPECT_FALSE(m_sheet.isOpen());
    EXPECT_TRUE(stored(mode->id()));
}

TEST_F(ModeSheetOverlayTest, EscReachesTheFocusedWidgetWithoutASheetAndTheAlertFirstWithOne)
{
    ModeSheetOverlay& overlay = show();
    EXPECT_TRUE(overlay.isEscMonitorInstalled());
    m_screen->searchField()->setFocus();
    KeySpy spy(m_screen->searchField());
    QTest::keyClick(m_screen->searchField(), Qt::Key_Escape);
    EXPECT_EQ(spy.presses, 1);

    auto mode = addMode(u("Mail"), 0);
    ModeDetailView& editor = editorFor(mode);
    click(editor.deleteButton());
    QMessageBox* alert = editor.deleteAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return alert->isVisible(); }));
    QTest::keyClick(alert, Qt::Key_Escape);
    EXPECT_TRUE(m_sheet.isOpen()) << "Esc closed the sheet under its alert";
    EXPECT_FALSE(overlay.viewModel().showDeleteConfirmation());
    EXPECT_TRUE(stored(mode->id()));
    QTest::keyClick(editor.instructionsEditor(), Qt::Key_Escape);
    EXPECT_FALSE(m_sheet.isOpen());
}

TEST_F(ModeSheetOverlayTest, ApplyAddsOneModeAndClosesWhileClosingThePreviewDeletesNothing)
{
    ModeSheetOverlay& overlay = show();
    auto existing = addMode(u("Existing"), 0);
    m_screen->previewTemplate(ModePreset::casualChat);
    ASSERT_TRUE(settle());
    ASSERT_NE(overlay.preview(), nullptr);
    EXPECT_EQ(overlay.overlayID(), u("preset-casualChat"));
    click(overlay.preview()->closeButton());
    EXPECT_FALSE(m_sheet.isOpen());
    EXPECT_EQ(context().fetch<DictationMode>().size(), 1);

    m_screen->previewTemplate(ModePreset::formalEmail);
    ASSERT_TRUE(settle());
    click(overlay.preview()->applyButton());
    EXPECT_FALSE(m_sheet.isOpen());
    EXPECT_EQ(m_sheet.editingMode(), nullptr);
    const auto modes = context().fetch<DictationMode>();
    ASSERT_EQ(modes.size(), 2);
    EXPECT_TRUE(stored(existing->id()));

    // Esc closes a preview too, deleting nothing.
    m_screen->previewTemplate(ModePreset::bulletNotes);
    QTest::keyClick(m_screen->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(m_sheet.isOpen());
    EXPECT_EQ(context().fetch<DictationMode>().size(), 2);
}

TEST_F(ModeSheetOverlayTest, DeleteFromTheEditorClosesFirstThenRemovesTheMode)
{
    ModeSheetOverlay& overlay = show();
    auto mode = addMode(u("Mail"), 0);
    ModeDetailView& editor = editorFor(mode);
    bool storedWhenClosed = false;
    QObject::connect(&m_sheet, &ModeSheetState::editingModeChanged, &overlay,
            [&] { storedWhenClosed = !mode->isRemoved(); });
    click(editor.deleteButton());
    QMessageBox* alert = editor.deleteAlert();
    ASSERT_NE(alert, nullptr);
    QPushButton* remove = nullptr;
    for (QAbstractButton* button : alert->buttons()) {
        if (alert->buttonRole(button) == QMessageBox::DestructiveRole)
            remove = qobject_cast<QPushButton*>(button);
    }
    ASSERT_NE(remove, nullptr);
    remove->click();
    EXPECT_FALSE(m_sheet.isOpen());
    EXPECT_TRUE(storedWhenClosed);
    EXPECT_FALSE(stored(mode->id()));
    EXPECT_TRUE(deletedMarks().contains(mode->id()));
    EXPECT_FALSE(overlay.viewModel().showDeleteConfirmation());
}

TEST_F(ModeSheetOverlayTest, AModeDeletedElsewhereClosesItsEditorWithoutAMark)
{
    const struct {
        const char* how;
        std::function<void(ModelContext&, const std::shared_ptr<DictationMode>&)> remove;
    } cases[] = {
        {"a pull", [](ModelContext& context, const std::shared_ptr<DictationMode>& mode) { context.remove(mode); }},
        {"a sign-out", [](ModelContext& context, const std::shared_ptr<DictationMode>&) {
             context.removeAll<DictationMode>();
         }},
    };
    ModeSheetOverlay& overlay = show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // An empty mode: the editor's close would delete it, were its row still there.
        auto mode = addMode(QString(), 0);
        mode->setCustomInstructions(QString());
        context().save();
        QPointer<ModeDetailView> editor = &editorFor(mode);
        clearMarks();
        c.remove(context(), mode);
        context().save();
        ASSERT_TRUE(test::waitUntil([&] { return !m_sheet.isOpen(); }));
        // The editor going away, and a close that comes late, leave the store and the marks alone.
        if (editor)
            QTest::keyClicks(editor->nameField(), u("late"));
        overlay.closeSheet();
        overlay.deleteEditingMode(mode);
        ASSERT_TRUE(settle());
        EXPECT_EQ(overlay.panel(), nullptr);
        EXPECT_TRUE(dirtyMarks().isEmpty());
        EXPECT_TRUE(deletedMarks().isEmpty());
        EXPECT_FALSE(context().hasChanges());
    }
}

TEST_F(ModeSheetOverlayTest, OverlayIdentityFollowsTheSheetAndASwitchAnimatesToTheOtherEditor)
{
    ModeSheetOverlay& overlay = show();
    auto first = addMode(u("First"), 0);
    auto second = addMode(u("Second"), 1);
    EXPECT_EQ(overlay.overlayID(), QString());
    m_sheet.setPreviewingPreset(ModePreset::translateEnglish);
    EXPECT_EQ(overlay.overlayID(), u("preset-translateEnglish"));
    m_sheet.setEditingMode(first);
    // Both set: the editor wins.
    EXPECT_EQ(overlay.overlayID(), u("mode-") + first->id().toString(QUuid::WithoutBraces).toUpper());
    ASSERT_TRUE(settle());
    ASSERT_NE(overlay.editor(), nullptr);
    QPointer<ModeDetailView> old = overlay.editor();

    m_sheet.setEditingMode(second);
    EXPECT_TRUE(overlay.isAnimating());
    ASSERT_NE(overlay.editor(), nullptr);
    EXPECT_EQ(overlay.editor()->mode(), second);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(test::waitUntil([&] { return old.isNull(); }));
    EXPECT_EQ(overlay.editor()->geometry().x(), 1050 - 380);
}

// ---- The editor ----------------------------------------------------------------------------

TEST_F(ModeDetailViewTest, TranslateStoresTheDefaultOutputLanguageOfTheEffectiveLanguage)
{
    const struct {
        const char* global;
        std::optional<QString> own;
        const char* stored;
    } cases[] = {
        {"zh-TW", std::nullopt, "en-US"}, {"zh-TW", u("en-US"), "zh-TW"}, {"en-GB", std::nullopt, "zh-TW"},
        {"ja", std::nullopt, "en-US"},    {"en-GB", u("ko"), "en-US"},
    };
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.global) + " / " + c.own.value_or(u("none")).toStdString());
        SettingsKeys::speechLanguage.set(UserDefaults::standard(), u(c.global));
        auto mode = addMode(u("Mode"), 0);
        mode->setLanguageCode(c.own);
        context().save();
        ModeDetailView& editor = editorFor(mode);
        // Off: the picker shows the default, dimmed; nothing is stored.
        EXPECT_FALSE(editor.outputLanguagePicker()->isEnabled());
        EXPECT_EQ(editor.outputLanguagePicker()->currentData().toString(), u(c.stored));
        clearMarks();
        m_clock->advance(std::chrono::seconds(5));
        click(editor.translateSwitch());
        EXPECT_EQ(mode->outputLanguage(), std::optional<QString>(u(c.stored)));
        EXPECT_TRUE(editor.outputLanguagePicker()->isEnabled());
        EXPECT_EQ(mode->updatedAt(), m_clock->now());
        EXPECT_TRUE(dirtyMarks().contains(mode->id()));
        // A language picked, then translation off and on: the default again.
        editor.outputLanguagePicker()->setCurrentIndex(editor.outputLanguagePicker()->findData(u("fr-FR")));
        Q_EMIT editor.outputLanguagePicker()->activated(editor.outputLanguagePicker()->currentIndex());
        EXPECT_EQ(mode->outputLanguage(), std::optional<QString>(u("fr-FR")));
        click(editor.translateSwitch());
        EXPECT_EQ(mode->outputLanguage(), std::nullopt);
        click(editor.translateSwitch());
        EXPECT_EQ(mode->outputLanguage(), std::optional<QString>(u(c.stored)));
        m_overlay->closeSheet();
        context().remove(mode);
        context().save();
    }
}

TEST_F(ModeDetailViewTest, FollowingTheGlobalLanguageDimsThePickerAndTracksTheSettingLive)
{
    show();
    auto mode = addMode(u("Mode"), 0);
    ModeDetailView& editor = editorFor(mode);
    QComboBox* picker = editor.speechLanguagePicker();
    EXPECT_EQ(picker->count(), 63);
    EXPECT_EQ(picker->itemText(0), SpeechLanguage::all().first().nativeName);
    EXPECT_EQ(picker->width(), 180);
    EXPECT_TRUE(editor.followGlobalSwitch()->isChecked());
    EXPECT_FALSE(picker->isEnabled());
    // Drawn at half strength.
    const auto textAlpha = [&] { return picker->palette().color(QPalette::Disabled, QPalette::ButtonText).alphaF(); };
    const float fullAlpha = picker->palette().color(QPalette::Active, QPalette::ButtonText).alphaF();
    EXPECT_NEAR(textAlpha(), fullAlpha * 0.5, 0.01);
    EXPECT_EQ(picker->currentData().toString(), u("zh-TW"));
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), u("ja"));
    EXPECT_EQ(picker->currentData().toString(), u("ja"));

    // Off: the global language of this moment is copied; later changes no longer reach the mode.
    click(editor.followGlobalSwitch());
    EXPECT_EQ(mode->languageCode(), std::optional<QString>(u("ja")));
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_NEAR(picker->palette().color(QPalette::Disabled, QPalette::ButtonText).alphaF(),
                Theme::lightPalette().color(QPalette::Disabled, QPalette::ButtonText).alphaF(), 0.01);
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), u("ko"));
    EXPECT_EQ(mode->languageCode(), std::optional<QString>(u("ja")));
    EXPECT_EQ(picker->currentData().toString(), u("ja"));
    picker->setCurrentIndex(picker->findData(u("fr-FR")));
    ASSERT_GE(picker->currentIndex(), 0);
    Q_EMIT picker->activated(picker->currentIndex());
    EXPECT_EQ(mode->languageCode(), std::optional<QString>(u("fr-FR")));
    // On again: the mode's own language is dropped.
    click(editor.followGlobalSwitch());
    EXPECT_EQ(mode->languageCode(), std::nullopt);
    EXPECT_EQ(picker->currentData().toString(), u("ko"));

    // A code the table lacks: no entry selected, and the stored value stays.
    mode->setLanguageCode(u("xx-YY"));
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(mode->languageCode(), std::optional<QString>(u("xx-YY")));
}

TEST_F(ModeDetailViewTest, CaptionDependsOnTheKindsOfBinding)
{
    const struct {
        QStringList apps;
        QStringList patterns;
        const char* caption;
    } cases[] = {
        {{}, {}, ""},
        {{u("slack")}, {}, "在指定 App 中啟用（不限網址）"},
        {{}, {u("mail.example.com")}, "在任何瀏覽器開啟指定網址時啟用"},
        {{u("slack"), u("code")}, {u("mail.example.com")}, "在指定 App 開啟指定網址時啟用（兩者皆須符合）"},
    };
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto mode = addMode(u("Mode"), 0, false, c.apps, c.patterns);
        ModeDetailView& editor = editorFor(mode);
        EXPECT_EQ(editor.matchCaption(), u(c.caption));
        EXPECT_EQ(editor.captionRow()->isVisibleTo(&editor), !c.apps.isEmpty() || !c.patterns.isEmpty());
        EXPECT_EQ(editor.appChips().size(), c.apps.size());
        EXPECT_EQ(editor.urlChips().size(), c.patterns.size());
        EXPECT_EQ(editor.urlChipBlock()->isVisibleTo(&editor), !c.patterns.isEmpty());
        m_overlay->closeSheet();
        context().remove(mode);
        context().save();
    }
    // Live: from the first binding on, and gone with the last.
    auto mode = addMode(u("Live"), 0);
    ModeDetailView& editor = editorFor(mode);
    EXPECT_FALSE(editor.captionRow()->isVisibleTo(&editor));
    m_overlay->viewModel().addURLPattern(u("a.example.com"), mode, context());
    EXPECT_EQ(editor.captionLabel()->text(), u("在任何瀏覽器開啟指定網址時啟用"));
    m_overlay->viewModel().addAppBinding(u("slack"), u("Slack"), mode, context());
    EXPECT_EQ(editor.captionLabel()->text(), u("在指定 App 開啟指定網址時啟用（兩者皆須符合）"));
    click(editor.urlChips().first()->removeButton());
    click(editor.appChips().first()->removeButton());
    EXPECT_TRUE(test::waitUntil([&] { return !editor.captionRow()->isVisibleTo(&editor); }));
    EXPECT_TRUE(editor.appChips().isEmpty());
    EXPECT_TRUE(mode->appBindings().isEmpty());
}

TEST_F(ModeDetailViewTest, DeleteButtonShowsForAModeWithContentAndTheAlertNamesItAsStored)
{
    show();
    auto mode = addMode(u("  spaced name "), 0);
    ModeDetailView& editor = editorFor(mode);
    EXPECT_EQ(editor.titleLabel()->fullText(), u("  spaced name "));
    EXPECT_TRUE(editor.deleteButton()->isVisibleTo(&editor));
    click(editor.deleteButton());
    ASSERT_NE(editor.deleteAlert(), nullptr);
    EXPECT_EQ(editor.deleteAlert()->text(), u("確定要刪除「  spaced name 」？"));
    EXPECT_EQ(editor.deleteAlert()->textFormat(), Qt::PlainText);
    QMessageBox* alert = editor.deleteAlert();
    QAbstractButton* cancel = nullptr;
    for (QAbstractButton* button : alert->buttons()) {
        if (alert->buttonRole(button) == QMessageBox::RejectRole)
            cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_EQ(editor.deleteAlert(), nullptr);
    EXPECT_FALSE(m_overlay->viewModel().showDeleteConfirmation());
    EXPECT_TRUE(stored(mode->id()));
    EXPECT_TRUE(m_sheet.isOpen());

    // No name and no instructions: no button, and the title reads "新模式"; a binding brings it back.
    mode->setName(QString());
    mode->setCustomInstructions(u("\t"));
    EXPECT_EQ(editor.titleLabel()->fullText(), u("新模式"));
    EXPECT_FALSE(editor.deleteButton()->isVisibleTo(&editor));
    m_overlay->viewModel().addURLPattern(u("x.example.com"), mode, context());
    EXPECT_TRUE(editor.deleteButton()->isVisibleTo(&editor));
    // A line break counts as content.
    mode->setName(u("\n"));
    EXPECT_EQ(editor.titleLabel()->fullText(), u("\n"));
}

TEST_F(ModeDetailViewTest, DefaultSwitchMakesTheOnlyDefaultOrLeavesNone)
{
    show();
    auto other = addMode(u("Other"), 0, true);
    auto mode = addMode(u("Mode"), 1);
    ModeDetailView& editor = editorFor(mode);
    EXPECT_FALSE(editor.defaultSwitch()->isChecked());
    click(editor.defaultSwitch());
    EXPECT_TRUE(mode->isDefault());
    EXPECT_FALSE(other->isDefault());
    EXPECT_TRUE(editor.defaultSwitch()->isChecked());
    click(editor.defaultSwitch());
    EXPECT_FALSE(mode->isDefault());
    EXPECT_FALSE(other->isDefault());
    EXPECT_FALSE(editor.defaultSwitch()->isChecked());
}

TEST_F(ModeDetailViewTest, HostPatternsAddedByReturnAndByTheButtonAreTrimmedLowerCasedAndUnique)
{
    const struct {
        const char* typed;
        bool byReturn;
        QStringList stored;
        const char* fieldAfter;
    } cases[] = {
        {"  Mail.Example.COM  ", true, {u("mail.example.com")}, ""},
        {"docs.example.org", false, {u("mail.example.com"), u("docs.example.org")}, ""},
        {"   ", true, {u("mail.example.com"), u("docs.example.org")}, "   "},
        {"MAIL.example.com", false, {u("mail.example.com"), u("docs.example.org")}, "MAIL.example.com"},
    };
    show();
    auto mode = addMode(u("Mode"), 0);
    ModeDetailView& editor = editorFor(mode);
    EXPECT_EQ(editor.urlField()->placeholderText(), u("例如 mail.example.com"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        editor.urlField()->clear();
        m_overlay->viewModel().setNewURLPattern(QString());
        QTest::keyClicks(editor.urlField(), u(c.typed));
        EXPECT_EQ(m_overlay->viewModel().newURLPattern(), u(c.typed));
        if (c.byReturn)
            QTest::keyClick(editor.urlField(), Qt::Key_Return);
        else
            click(editor.addURLButton());
        QStringList patterns;
        for (const auto& binding : mode->urlBindings())
            patterns.append(binding->pattern());
        EXPECT_EQ(patterns, c.stored);
        EXPECT_EQ(editor.urlField()->text(), u(c.fieldAfter));
        QStringList chips;
        for (BindingChip* chip : editor.urlChips())
            chips.append(chip->label()->fullText());
        EXPECT_EQ(chips, c.stored);
    }
}

TEST_F(ModeDetailViewTest, NameInstructionsAndEnabledAreTouchedWhoeverChangesThem)
{
    show();
    auto mode = addMode(u("Mode"), 0);
    ModeDetailView& editor = editorFor(mode);
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"typing a name", [&] { QTest::keyClicks(editor.nameField(), u("x")); }},
        {"typing instructions", [&] { QTest::keyClicks(editor.instructionsEditor(), u("y")); }},
        {"the enabled switch", [&] { click(editor.enabledSwitch()); }},
        {"a pulled name", [&] { mode->setName(u("Pulled")); }},
        {"pulled instructions", [&] { mode->setCustomInstructions(u("pulled")); }},
        {"a pulled enabled flag", [&] { mode->setIsEnabled(!mode->isEnabled()); }},
    };
    int step = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearMarks();
        m_clock->advance(std::chrono::seconds(1));
        ++step;
        c.change();
        EXPECT_EQ(mode->updatedAt(), created.addSecs(step));
        EXPECT_TRUE(dirtyMarks().contains(mode->id()));
    }
    EXPECT_EQ(editor.nameField()->text(), u("Pulled"));
    EXPECT_EQ(editor.titleLabel()->fullText(), u("Pulled"));
    EXPECT_EQ(editor.instructionsEditor()->toPlainText(), u("pulled"));
    EXPECT_EQ(editor.enabledSwitch()->isChecked(), mode->isEnabled());
}

// ---- The template preview ------------------------------------------------------------------

TEST_F(PresetPreviewViewTest, BindingsShowAsChipsWithoutRemoveButtonsOrAsHints)
{
    show();
    for (ModePreset preset : ModePreset::allCases()) {
        SCOPED_TRACE(preset.rawValue().toStdString());
        int applies = 0;
        int closes = 0;
        PresetPreviewView view(preset, [&] { ++applies; }, [&] { ++closes; });
        view.resize(380, 650);
        view.show();
        // One chip per application, however many platforms' identifiers the template binds it by.
        QStringList names;
        for (const ModePreset::DefaultApp& app : preset.defaultApps()) {
            if (!names.contains(app.displayName))
                names.append(app.displayName);
        }
        EXPECT_EQ(view.appChips().size(), names.size());
        EXPECT_EQ(view.urlChips().size(), preset.defaultURLPatterns().size());
        EXPECT_EQ(view.appHint() != nullptr, preset.defaultApps().isEmpty());
        EXPECT_EQ(view.urlHint() != nullptr, preset.defaultURLPatterns().isEmpty());
        for (BindingChip* chip : view.appChips() + view.urlChips())
            EXPECT_EQ(chip->removeButton(), nullptr);
        for (qsizetype i = 0; i < view.appChips().size(); ++i)
            EXPECT_EQ(view.appChips().at(i)->label()->fullText(), names.at(i));
        EXPECT_EQ(view.nameLabel()->text(), preset.displayName());
        EXPECT_EQ(view.instructionsLabel()->text(), preset.prompt());
        click(view.applyButton());
        EXPECT_EQ(applies, 1);
        EXPECT_EQ(closes, 0);
        click(view.closeButton());
        EXPECT_EQ(applies, 1);
        EXPECT_EQ(closes, 1);
    }
    EXPECT_TRUE(ModePreset(ModePreset::bulletNotes).defaultApps().isEmpty());
    EXPECT_TRUE(ModePreset(ModePreset::bulletNotes).defaultURLPatterns().isEmpty());
}

TEST_F(PresetPreviewViewTest, LanguageLineFollowsTheSettingLive)
{
    show();
    PresetPreviewView view(ModePreset::codeReview, {}, {});
    const struct {
        std::optional<QString> setting;
        QString shown;
    } cases[] = {
        {std::nullopt, SpeechLanguage::find(u("zh-TW")).nativeName},
        {u("ja"), SpeechLanguage::find(u("ja")).nativeName},
        {u("en-ZZ"), SpeechLanguage::find(u("en-US")).nativeName},
        {u("xx-YY"), u("xx-YY")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        if (c.setting)
            SettingsKeys::speechLanguage.set(UserDefaults::standard(), *c.setting);
        else
            SettingsKeys::speechLanguage.remove(UserDefaults::standard());
        EXPECT_EQ(view.languageLabel()->text(), c.shown);
    }
    // The interface texts follow too.
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), u("en-US"));
    EXPECT_NE(view.titleLabel()->text(), u("模板預覽"));
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), u("zh-TW"));
    EXPECT_EQ(view.titleLabel()->text(), u("模板預覽"));
}

// ---- Pictures ------------------------------------------------------------------------------

TEST_F(ModeSheetOverlayTest, RendersEveryStateOverTheModesScreen)
{
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? u("-dark") : QString();
        show(dark);
        addMode(u("工作郵件"), 0, true, {u("org.mozilla.firefox")});
        addMode(u("Chat"), 1, false, {u("slack"), u("discord")});

        m_screen->createCustomModeAndEdit();
        ASSERT_TRUE(settle());
        EXPECT_FALSE(test::saveScreenshot(*m_host, u("mode-sheet-new-mode") + suffix).isEmpty());

        auto bound = addMode(u("Review"), 2, false, {u("code"), u("org.gnome.TextEditor"), u("org.example.Gone")},
                             {u("github.com"), u("mail.example.com")});
        ModeDetailView& editor = editorFor(bound);
        EXPECT_FALSE(test::saveScreenshot(*m_host, u("mode-sheet-editor-bindings") + suffix).isEmpty());

        click(editor.translateSwitch());
        EXPECT_FALSE(test::saveScreenshot(*m_host, u("mode-sheet-editor-translating") + suffix).isEmpty());

        click(editor.deleteButton());
        ASSERT_TRUE(test::waitUntil([&] { return editor.deleteAlert() && editor.deleteAlert()->isVisible(); }));
        EXPECT_FALSE(saveWithWindow(editor.deleteAlert(), u("mode-sheet-delete-confirmation") + suffix).isEmpty());
        editor.deleteAlert()->reject();

        editor.scrollArea()->ensureWidgetVisible(editor.addAppButton(), 0, 60);
        click(editor.addAppButton());
        ASSERT_NE(editor.appPicker(), nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return editor.appPicker()->isVisible(); }));
        EXPECT_FALSE(saveWithWindow(editor.appPicker(), u("mode-sheet-app-picker") + suffix).isEmpty());
        editor.appPicker()->close();

        m_screen->previewTemplate(ModePreset::casualChat);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(test::saveScreenshot(*m_host, u("mode-sheet-preview-apps") + suffix).isEmpty());
        m_screen->previewTemplate(ModePreset::bulletNotes);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(test::saveScreenshot(*m_host, u("mode-sheet-preview-no-bindings") + suffix).isEmpty());
        m_overlay->closeSheet();
        ASSERT_TRUE(settle());

        delete m_host;
        m_host = nullptr;
        freshStore();
    }
}

} // namespace
} // namespace vantu

// The modes screen over a real store: the introduction and the grid, the name search, reordering
// by dropped text, the buttons that create a mode or open a sheet, the card actions through the
// screen's view model, pulled changes, the adaptive columns, the interface language, and PNGs of
// each state in light and dark under build/screenshots/.
#include "Features/Modes/ModesView.h"

#include "Features/Modes/AdaptiveGridLayout.h"
#include "Features/Modes/CustomModeCard.h"
#include "Features/Modes/ModeCardMenuButton.h"
#include "Features/Modes/ModeCardView.h"
#include "Features/Modes/ModePresetCardView.h"
#include "Features/Modes/ModeSheetState.h"
#include "Features/Modes/ModesAddButton.h"
#include "Foundation/SettingsKeys.h"
#include "ModesStoreTestBase.h"
#include "Platform/Fake/FakeInstalledApplications.h"
#include "Service/SyncMessages.h"
#include "Support/Screenshot.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QAction>
#include <QDropEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace vantu {
namespace {

using test::u;

void enter(QWidget& widget)
{
    const QPointF inside(widget.width() / 2.0, widget.height() / 2.0);
    QEnterEvent event(inside, inside, widget.mapToGlobal(inside));
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

QStringList namesOf(const QList<ModeCardView*>& cards)
{
    QStringList names;
    for (const ModeCardView* card : cards)
        names.append(card->nameLabel()->fullText());
    return names;
}

QStringList namesOf(const ModesView::Modes& modes)
{
    QStringList names;
    for (const auto& mode : modes)
        names.append(mode->name());
    return names;
}

class ModesViewTest : public test::ModesStoreTestBase {
protected:
    void SetUp() override
    {
        ModesStoreTestBase::SetUp();
        ASSERT_TRUE(m_icons.isValid());
        QList<ApplicationEntry> apps;
        for (const char* id : {"a", "b", "c", "d", "e"}) {
            const QString path = m_icons.filePath(QString::fromLatin1(id) + QStringLiteral(".png"));
            QImage image(32, 32, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv((id[0] - 'a') * 60, 170, 230));
            image.save(path);
            apps.append({QString::fromLatin1(id), QStringLiteral("App ") + QString::fromLatin1(id), path});
        }
        m_installed.setApplications(apps);
    }
    void TearDown() override
    {
        m_view.reset();
        SettingsKeys::speechLanguage.remove(UserDefaults::standard());
        ModesStoreTestBase::TearDown();
    }

    // The screen in the 829 × 594 detail area of the smallest main window.
    ModesView& show(bool dark = false)
    {
        m_view = std::make_unique<ModesView>(context(), m_sheet, m_sync);
        m_view->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        m_view->setAutoFillBackground(true);
        m_view->resize(829, 594);
        m_view->show();
        return *m_view;
    }

    // Waits until the screen shows these names, in this order.
    bool showsNames(const QStringList& names)
    {
        return test::waitUntil([&] { return namesOf(m_view->shownModeCards()) == names; });
    }

    bool drop(ModeCardView* target, QMimeData* data)
    {
        // A drop goes to the widget that took the drag's entry.
        QDragEnterEvent enterEvent(QPoint(10, 10), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enterEvent);
        QDropEvent event(QPointF(10, 10), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    QTemporaryDir m_icons;
    FakeInstalledApplications m_installed;
    ModeSheetState m_sheet;
    std::unique_ptr<ModesView> m_view;
};

TEST_F(ModesViewTest, IntroductionOrGridFollowTheModesAndTheOpenSheet)
{
    ModesView& view = show();
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_TRUE(view.emptyStateBlock()->isVisible());
    EXPECT_FALSE(view.searchBlock()->isVisible());
    EXPECT_FALSE(view.modeGrid()->isVisible());
    EXPECT_EQ(view.galleryTitle()->text(), u("從模板快速開始"));
    EXPECT_EQ(view.galleryTitle()->font().pixelSize(), 13);

    auto work = addMode(u("Work"), 0);
    ASSERT_TRUE(showsNames({u("Work")}));
    EXPECT_FALSE(view.emptyStateBlock()->isVisible());
    EXPECT_TRUE(view.searchBlock()->isVisible());
    EXPECT_TRUE(view.modeGrid()->isVisible());
    EXPECT_EQ(view.galleryTitle()->text(), u("從模板建立"));
    EXPECT_EQ(view.galleryTitle()->font().pixelSize(), 12);

    // The rule over blank modes and the sheet.
    auto blank = std::make_shared<DictationMode>(QString(), u(" \t"));
    auto worded = std::make_shared<DictationMode>(u("Notes"), QString());
    const auto editing = [](const std::shared_ptr<DictationMode>& mode) { return mode; };
    struct Case {
        const char* what;
        ModesView::Modes modes;
        std::shared_ptr<DictationMode> editing;
        std::optional<ModePreset> preview;
        bool empty;
    };
    const Case cases[] = {
        {"no modes", {}, nullptr, {}, true},
        {"only blank, no sheet", {blank}, nullptr, {}, false},
        {"only blank, editor open", {blank}, editing(blank), {}, true},
        {"only blank, preview open", {blank}, nullptr, ModePreset::bulletNotes, true},
        {"a worded mode, editor open", {blank, worded}, editing(blank), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModeSheetState sheet;
        sheet.setEditingMode(c.editing);
        sheet.setPreviewingPreset(c.preview);
        EXPECT_EQ(ModesView::showsEmptyState(c.modes, sheet), c.empty);
    }

    // On screen: a blank mode shows as a card, and the introduction comes back while it is edited.
    context().remove(work);
    context().save();
    ASSERT_TRUE(test::waitUntil([&] { return view.modes().isEmpty(); }));
    view.createCustomModeAndEdit();
    ASSERT_TRUE(m_sheet.editingMode());
    ASSERT_TRUE(test::waitUntil([&] { return view.modes().size() == 1; }));
    EXPECT_TRUE(view.emptyStateBlock()->isVisible());
    m_sheet.setEditingMode(nullptr);
    EXPECT_FALSE(view.emptyStateBlock()->isVisible());
    EXPECT_EQ(view.shownModeCards().size(), 1);
}

TEST_F(ModesViewTest, SearchMatchesNamesOnlyIgnoringCaseAndLeavesTheGalleryAlone)
{
    addMode(u("Work Notes"), 0);
    addMode(u("HOMEWORK"), 1);
    auto other = addMode(u("Other"), 2, false, {}, {"work.example.com"});
    other->setCustomInstructions(u("work hard"));
    addMode(u("Daily"), 3);
    ModesView& view = show();
    ASSERT_TRUE(showsNames({u("Work Notes"), u("HOMEWORK"), u("Other"), u("Daily")}));

    struct Case {
        QString search;
        QStringList shown;
    };
    const Case cases[] = {
        {u("work"), {u("Work Notes"), u("HOMEWORK")}},
        {u(" "), {u("Work Notes")}},
        {u("nothing like it"), {}},
        {u(""), {u("Work Notes"), u("HOMEWORK"), u("Other"), u("Daily")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        EXPECT_EQ(namesOf(ModesView::filteredModes(view.modes(), c.search)), c.shown);
        view.searchField()->setText(c.search);
        EXPECT_EQ(view.viewModel().searchText(), c.search);
        EXPECT_EQ(namesOf(view.shownModeCards()), c.shown);
        // No message for no match, and the whole gallery stays.
        EXPECT_TRUE(view.modeGrid()->isVisible());
        EXPECT_EQ(view.presetCards().size(), 5);
        for (ModePresetCardView* card : view.presetCards())
            EXPECT_TRUE(card->isVisible());
        EXPECT_TRUE(view.customModeCard()->isVisible());
    }
}

TEST_F(ModesViewTest, DroppedTextReordersAmongAllModesOnlyForTheIdOfAnExistingMode)
{
    auto first = addMode(u("Alpha"), 0);
    auto second = addMode(u("Beta"), 1);
    auto third = addMode(u("Gamma"), 2);
    auto fourth = addMode(u("Delta"), 3);
    ModesView& view = show();
    ASSERT_TRUE(showsNames({u("Alpha"), u("Beta"), u("Gamma"), u("Delta")}));
    // The search hides Beta and Gamma.
    view.searchField()->setText(u("l"));
    ASSERT_EQ(namesOf(view.shownModeCards()), (QStringList{u("Alpha"), u("Delta")}));

    const QString delta = fourth->id().toString(QUuid::WithoutBraces);
    struct Case {
        const char* what;
        std::optional<QString> text;  // none: a drop without text
    };
    const Case refused[] = {
        {"no text at all", std::nullopt},
        {"plain words", u("hello from another app")},
        {"the id in braces", u("{") + delta.toUpper() + u("}")},
        {"the id of no mode", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
        {"the id with a line break", delta.toUpper() + u("\n")},
        {"the id without hyphens", fourth->id().toString(QUuid::Id128).toUpper()},
        {"the null id", QUuid().toString(QUuid::WithoutBraces)},
        {"36 characters that are no id", QString(36, QLatin1Char('x'))},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        auto* data = new QMimeData;
        if (c.text)
            data->setText(*c.text);
        else
            data->setHtml(u("<b>bold</b>"));
        EXPECT_FALSE(drop(view.cardFor(first->id()), data));
        delete data;
        EXPECT_EQ(namesOf(view.modes()), (QStringList{u("Alpha"), u("Beta"), u("Gamma"), u("Delta")}));
        EXPECT_TRUE(dirtyMarks().isEmpty());
    }

    // Delta onto Alpha: Delta takes the first place in the whole list, the hidden ones follow in
    // their order, and the numbers run 0 to 3 over all of them.
    QMimeData data;
    data.setText(ModesView::dragPayload(*fourth));
    EXPECT_TRUE(drop(view.cardFor(first->id()), &data));
    EXPECT_EQ(namesOf(view.modes()), (QStringList{u("Delta"), u("Alpha"), u("Beta"), u("Gamma")}));
    EXPECT_EQ(namesOf(view.shownModeCards()), (QStringList{u("Delta"), u("Alpha")}));
    FetchDescriptor bySortOrder;
    bySortOrder.sortBy = {SortDescriptor::forward(u("sortOrder"))};
    const auto sorted = context().fetch<DictationMode>(bySortOrder);
    QList<qint64> orders;
    for (const auto& mode : sorted)
        orders.append(mode->sortOrder());
    EXPECT_EQ(orders, (QList<qint64>{0, 1, 2, 3}));
    EXPECT_EQ(namesOf(sorted), (QStringList{u("Delta"), u("Alpha"), u("Beta"), u("Gamma")}));
    // The cards glide there and end in their cells.
    EXPECT_TRUE(test::waitUntil([&] {
        return !view.isMovingCards() && view.cardFor(fourth->id())->x() == 0
               && view.cardFor(first->id())->x() == view.cardFor(first->id())->width() + 12;
    }));

    // Lower-case hex is still the standard form.
    data.setText(second->id().toString(QUuid::WithoutBraces).toLower());
    EXPECT_TRUE(drop(view.cardFor(fourth->id()), &data));
    EXPECT_EQ(namesOf(view.modes()).first(), u("Beta"));
    Q_UNUSED(third);
}

TEST_F(ModesViewTest, DragPayloadIsTheUpperCaseIdWithoutBraces)
{
    auto mode = addMode(u("Mail"), 0);
    mode->setId(QUuid(u("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}")));
    EXPECT_EQ(ModesView::dragPayload(*mode), u("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    // What a card offers is what a card takes.
    EXPECT_EQ(ModesView::droppedMode(ModesView::dragPayload(*mode), {mode}), mode);
}

TEST_F(ModesViewTest, AddButtonAndCustomCardEachCreateOneBlankModeAndOpenIt)
{
    for (const bool useCard : {false, true}) {
        SCOPED_TRACE(useCard ? "custom-mode card" : "add button");
        freshStore();
        addMode(u("Existing"), 0);
        m_sheet.setEditingMode(nullptr);
        m_sheet.setPreviewingPreset(ModePreset::codeReview);
        ModesView& view = show();
        ASSERT_TRUE(view.searchBlock()->isVisible());
        if (useCard)
            view.customModeCard()->click();
        else
            view.addButton()->click();
        const auto modes = context().fetch<DictationMode>();
        ASSERT_EQ(modes.size(), 2);
        ASSERT_TRUE(m_sheet.editingMode());
        EXPECT_EQ(m_sheet.editingMode()->name(), QString());
        EXPECT_TRUE(m_sheet.editingMode()->isEmpty());
        EXPECT_EQ(m_sheet.editingMode()->sortOrder(), 1);
        // Opening the editor closed the preview.
        EXPECT_FALSE(m_sheet.previewingPreset());
        EXPECT_TRUE(dirtyMarks().contains(m_sheet.editingMode()->id()));
    }
}

TEST_F(ModesViewTest, TemplateCardsOpenTheirPreviewAndCreateNothing)
{
    auto work = addMode(u("Work"), 0);
    ModesView& view = show();
    m_sheet.setEditingMode(work);
    ASSERT_EQ(view.presetCards().size(), 5);
    for (ModePresetCardView* card : view.presetCards()) {
        SCOPED_TRACE(card->preset().rawValue().toStdString());
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 30, card->height() / 2));
        EXPECT_EQ(m_sheet.previewingPreset(), card->preset());
        EXPECT_FALSE(m_sheet.editingMode());
    }
    EXPECT_EQ(context().fetchCount<DictationMode>(), 1);

    // Opening the editor clears the preview first; without a preview it writes none.
    QSignalSpy previews(&m_sheet, &ModeSheetState::previewingPresetChanged);
    view.openEditor(work);
    EXPECT_EQ(m_sheet.editingMode(), work);
    EXPECT_FALSE(m_sheet.previewingPreset());
    EXPECT_EQ(previews.count(), 1);
    m_sheet.setEditingMode(nullptr);
    view.openEditor(work);
    EXPECT_EQ(previews.count(), 1);
}

TEST_F(ModesViewTest, CardActionsRunTheModeOperationsOnTheStore)
{
    auto work = addMode(u("Work"), 0);
    auto home = addMode(u("Home"), 1);
    ModesView& view = show();
    ASSERT_TRUE(showsNames({u("Work"), u("Home")}));
    ModeCardView* card = view.cardFor(home->id());
    const auto choose = [&](const QString& text) {
        card->showMenu(card->mapToGlobal(QPoint(4, 4)));
        for (QAction* action : card->openMenu()->actions()) {
            if (action->text() == text)
                action->trigger();
        }
    };

    choose(u("設為預設"));
    EXPECT_TRUE(home->isDefault());
    choose(u("停用"));
    EXPECT_FALSE(home->isEnabled());
    choose(u("編輯"));
    EXPECT_EQ(m_sheet.editingMode(), home);
    m_sheet.setEditingMode(nullptr);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(m_sheet.editingMode(), home);
    m_sheet.setEditingMode(nullptr);

    // The card stays the same widget across refetches, with its hover.
    enter(*card);
    addMode(u("Later"), 2);
    ASSERT_TRUE(showsNames({u("Work"), u("Home"), u("Later")}));
    EXPECT_EQ(view.cardFor(home->id()), card);
    EXPECT_TRUE(card->isHovered());
    leave(*card);

    choose(u("刪除"));
    ASSERT_TRUE(card->deleteAlert());
    for (QAbstractButton* button : card->deleteAlert()->buttons()) {
        if (button->text() == u("刪除"))
            button->click();
    }
    ASSERT_TRUE(showsNames({u("Work"), u("Later")}));
    EXPECT_EQ(context().fetchCount<DictationMode>(), 2);
    EXPECT_TRUE(deletedMarks().contains(home->id()));
    Q_UNUSED(work);
}

TEST_F(ModesViewTest, PulledRenameAndDeletionShowWithoutReopening)
{
    auto work = addMode(u("Work"), 0);
    auto home = addMode(u("Home"), 1);
    ModesView& view = show();
    ASSERT_TRUE(showsNames({u("Work"), u("Home")}));
    // Both pushed already: a pulled deletion would not remove a mode with changes still to push.
    clearMarks();

    const auto pulled = [](const std::shared_ptr<DictationMode>& mode, const QString& name, bool deleted) {
        SyncModePull entry;
        entry.clientId = mode->id().toString(QUuid::WithoutBraces).toUpper();
        entry.name = name;
        entry.customInstructions = mode->customInstructions();
        entry.isEnabled = true;
        entry.sortOrder = mode->sortOrder();
        entry.isDeleted = deleted;
        // An hour after the modes were made here (and not beyond this machine's clock).
        entry.updatedAt = created.addSecs(3600).toUTC().toString(Qt::ISODateWithMs);
        return entry;
    };
    m_sync.applyPulledModes({pulled(work, u("Work (renamed elsewhere)"), false)}, context());
    context().save();
    EXPECT_TRUE(showsNames({u("Work (renamed elsewhere)"), u("Home")}));

    m_sync.applyPulledModes({pulled(home, u("Home"), true)}, context());
    context().save();
    EXPECT_TRUE(showsNames({u("Work (renamed elsewhere)")}));
    EXPECT_EQ(view.cardFor(home->id()), nullptr);
}

TEST_F(ModesViewTest, ColumnsAreAsManyAsFitBetween140And180)
{
    struct Case {
        int width;
        int count;
        int columnWidth;
    };
    const Case cases[] = {
        {781, 5, 146},  // the detail area of the smallest window
        {140, 1, 140}, {100, 1, 100}, {250, 1, 180}, {292, 2, 140}, {303, 2, 145}, {1200, 7, 161},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const AdaptiveGridLayout::Columns columns = AdaptiveGridLayout::columnsFor(c.width);
        EXPECT_EQ(columns.count, c.count);
        EXPECT_EQ(columns.width, c.columnWidth);
    }

    // On screen: five cards in a row, 12 apart, both grids alike.
    for (int i = 0; i < 6; ++i)
        addMode(u("Mode %1").arg(i), i);
    ModesView& view = show();
    ASSERT_TRUE(test::waitUntil([&] { return view.shownModeCards().size() == 6; }));
    QApplication::processEvents();
    const QList<ModeCardView*> cards = view.shownModeCards();
    const int width = cards.at(0)->width();
    EXPECT_GE(width, 140);
    EXPECT_LE(width, 180);
    EXPECT_EQ(cards.at(1)->x() - cards.at(0)->x(), width + 12);
    EXPECT_EQ(cards.at(5)->x(), cards.at(0)->x());
    EXPECT_EQ(cards.at(5)->y(), cards.at(0)->y() + cards.at(0)->height() + 12);
    EXPECT_EQ(view.presetCards().at(0)->width(), width);
    EXPECT_EQ(view.customModeCard()->y(), view.presetCards().at(0)->y() + view.presetCards().at(0)->height() + 12);
}

TEST_F(ModesViewTest, TextsFollowTheInterfaceLanguage)
{
    addMode(u("Work"), 0, false, {"a", "b", "c", "d"});
    ModesView& view = show();
    ASSERT_TRUE(showsNames({u("Work")}));
    EXPECT_EQ(view.searchField()->placeholderText(), u("搜尋模式…"));
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), u("en-US"));
    EXPECT_EQ(view.searchField()->placeholderText(), u("Search modes…"));
    EXPECT_EQ(view.galleryTitle()->text(), u("Create from a template"));
    EXPECT_EQ(view.customModeCard()->caption(), u("Custom Mode"));
    EXPECT_EQ(view.presetCards().at(2)->nameLabel()->fullText(), ModePreset(ModePreset::bulletNotes).displayName());
    EXPECT_NE(ModePreset(ModePreset::bulletNotes).displayName(), u("條列筆記"));
    // The mode's own name stays as typed.
    EXPECT_EQ(namesOf(view.shownModeCards()), QStringList{u("Work")});
}

TEST_F(ModesViewTest, CustomCardAndTemplateCardHoverLooks)
{
    ModesView& view = show();
    CustomModeCard* custom = view.customModeCard();
    const QImage plain = custom->grab().toImage();
    const QPoint inside(custom->width() / 4, custom->height() / 2);
    // No fill inside: the window shows through.
    EXPECT_EQ(plain.pixelColor(inside).rgb(), view.palette().color(QPalette::Window).rgb());
    // The edge is dashed: along the top, some pixels are drawn and some are gaps.
    QSet<QRgb> topEdge;
    for (int x = 12; x < custom->width() - 12; ++x)
        topEdge.insert(plain.pixelColor(x, 0).rgb());
    EXPECT_GT(topEdge.size(), 1);
    enter(*custom);
    EXPECT_TRUE(custom->isHovered());
    const QImage hovered = custom->grab().toImage();
    EXPECT_LT(hovered.pixelColor(inside).lightness(), plain.pixelColor(inside).lightness());
    int darker = 0;
    for (int x = 12; x < custom->width() - 12; ++x)
        darker += hovered.pixelColor(x, 0).lightness() < plain.pixelColor(x, 0).lightness() ? 1 : 0;
    EXPECT_GT(darker, (custom->width() - 24) / 3);
    leave(*custom);
    EXPECT_EQ(custom->grab().toImage(), plain);
    EXPECT_EQ(CustomModeCard::dashPattern(), (QList<qreal>{6, 4}));

    ModePresetCardView* preset = view.presetCards().first();
    const QRect plus = preset->plusRect();
    const QImage before = preset->grab().toImage();
    enter(*preset);
    const QImage after = preset->grab().toImage();
    EXPECT_LT(after.pixelColor(preset->width() / 2, preset->height() - 4).lightness(),
              before.pixelColor(preset->width() / 2, preset->height() - 4).lightness());
    EXPECT_EQ(plus, QRect(preset->width() - 17, 8, 9, 9));
    leave(*preset);
}

TEST_F(ModesViewTest, TemplateSummariesShowEveryNameOrTheSubtitle)
{
    for (const ModePreset preset : ModePreset::allCases()) {
        SCOPED_TRACE(preset.rawValue().toStdString());
        QString expected;
        if (!preset.defaultURLPatterns().isEmpty()) {
            expected = preset.defaultURLPatterns().join(u(", "));
        } else if (!preset.defaultApps().isEmpty()) {
            QStringList names;
            for (const ModePreset::DefaultApp& app : preset.defaultApps()) {
                if (!names.contains(app.displayName))
                    names.append(app.displayName);
            }
            expected = names.join(u(", "));
        } else {
            expected = preset.subtitle();
        }
        EXPECT_EQ(ModePresetCardView::summaryText(preset), expected);
    }
    // The note-taking template alone has neither kind of binding.
    EXPECT_EQ(ModePresetCardView::summaryText(ModePreset::bulletNotes), ModePreset(ModePreset::bulletNotes).subtitle());
}

TEST_F(ModesViewTest, EverySymbolTheScreenDrawsIsBundledAndVisible)
{
    QStringList names = {u("plus"), u("ellipsis"), u("pencil"), u("pause.circle"), u("play.circle"),
                         u("checkmark.seal"), u("trash"), u("globe"), u("magnifyingglass"),
                         u("rectangle.stack.sparkles")};
    for (const ModePreset preset : ModePreset::allCases())
        names.append(preset.iconName());
    const QColor tint(20, 120, 200);
    const QImage fallback = SymbolProvider::pixmap(u("no.such.symbol"), 24, tint).toImage();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(SymbolProvider::contains(name));
        const QImage image = SymbolProvider::pixmap(name, 24, tint).toImage();
        EXPECT_NE(image, fallback);
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                painted += image.pixelColor(x, y).alpha() >= 64 ? 1 : 0;
        }
        // Something visible, not a filled square.
        EXPECT_GT(painted, 20);
        EXPECT_LT(painted, 24 * 24 * 9 / 10);
    }
}

// The pictures: a person looks at them.
TEST_F(ModesViewTest, Screenshots)
{
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? u("-dark") : u("-light");
        freshStore();
        m_sheet.setEditingMode(nullptr);
        m_sheet.setPreviewingPreset(std::nullopt);
        {
            ModesView& view = show(dark);
            QApplication::processEvents();
            EXPECT_FALSE(test::saveScreenshot(view, u("modes-introduction") + suffix).isEmpty());
            enter(*view.customModeCard());
            EXPECT_FALSE(test::saveScreenshot(view, u("modes-custom-card-hovered") + suffix).isEmpty());
            leave(*view.customModeCard());
        }

        auto mail = addMode(u("Email"), 0, true, {"a", "b", "c", "d", "e"});
        auto paused = addMode(u("Meeting notes"), 1);
        paused->setIsEnabled(false);
        auto web = addMode(u("Web writing"), 2, false, {}, {"mail.example.com", "docs.example.com", "x.example.com"});
        auto letter = addMode(u("會議紀錄"), 3);
        letter->setLanguageCode(u("ja"));
        auto code = addMode(u("A rather long mode name that does not fit"), 4);
        code->setIconName(u("chevron.left.forwardslash.chevron.right"));
        context().save();
        ModesView& view = show(dark);
        ASSERT_TRUE(test::waitUntil([&] { return view.shownModeCards().size() == 5; }));
        QApplication::processEvents();
        enter(*view.cardFor(web->id()));
        EXPECT_TRUE(view.cardFor(web->id())->menuButton()->isVisible());
        EXPECT_FALSE(test::saveScreenshot(view, u("modes-grid") + suffix).isEmpty());
        leave(*view.cardFor(web->id()));

        enter(*view.presetCards().at(1));
        EXPECT_FALSE(test::saveScreenshot(view, u("modes-template-hovered") + suffix).isEmpty());
        leave(*view.presetCards().at(1));

        // The alert is a window of its own: drawn over the screen where it would stand.
        ModeCardView* card = view.cardFor(letter->id());
        card->setShowDeleteAlert(true);
        QMessageBox* alert = card->deleteAlert();
        ASSERT_NE(alert, nullptr);
        alert->setPalette(view.palette());
        alert->adjustSize();
        QPixmap picture = view.grab();
        {
            QPainter painter(&picture);
            painter.fillRect(picture.rect(), QColor(0, 0, 0, 60));
            const QPixmap box = alert->grab();
            painter.drawPixmap((picture.width() - box.width()) / 2, 80, box);
        }
        QLabel composite;
        composite.setPixmap(picture);
        composite.resize(picture.size());
        EXPECT_FALSE(test::saveScreenshot(composite, u("modes-delete-alert") + suffix).isEmpty());
        card->setShowDeleteAlert(false);
    }
}

} // namespace
} // namespace vantu

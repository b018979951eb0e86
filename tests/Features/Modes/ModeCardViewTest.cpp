// The mode card: its summary line and icon tile for each kind of mode, its menu (the same from the
// context menu and from the hover button) and the delete confirmation, its hover and default and
// disabled looks, and redrawing when its mode or a binding changes.
#include "Features/Modes/ModeCardView.h"

#include "Features/Modes/ModeCardMenuButton.h"
#include "ModesStoreTestBase.h"
#include "Platform/Fake/FakeInstalledApplications.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/Theme.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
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

QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

QAction* actionNamed(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QPushButton* alertButton(QMessageBox& alert, const QString& text)
{
    for (QAbstractButton* button : alert.buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

class ModeCardViewTest : public test::ModesStoreTestBase {
protected:
    void SetUp() override
    {
        ModesStoreTestBase::SetUp();
        ASSERT_TRUE(m_icons.isValid());
        QList<ApplicationEntry> apps;
        for (const char* id : {"a", "b", "c", "d", "e"})
            apps.append({QString::fromLatin1(id), QStringLiteral("App ") + QString::fromLatin1(id), writeIcon(id)});
        m_installed.setApplications(apps);
    }

    // A square PNG in a colour of its own for each application.
    QString writeIcon(const char* id)
    {
        const QString path = m_icons.filePath(QString::fromLatin1(id) + QStringLiteral(".png"));
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv((id[0] - 'a') * 60, 200, 220));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A card on a light window of the grid's width.
    ModeCardView* show(const std::shared_ptr<DictationMode>& mode, ModeCardView::Actions actions = {})
    {
        m_window = std::make_unique<QWidget>();
        m_window->setPalette(Theme::lightPalette());
        auto* card = new ModeCardView(mode, std::move(actions), m_window.get());
        card->setGeometry(10, 10, 160, card->sizeHint().height());
        m_window->resize(180, card->height() + 20);
        m_window->show();
        return card;
    }

    QTemporaryDir m_icons;
    FakeInstalledApplications m_installed;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(ModeCardViewTest, SummaryShowsPatternsBeforeAppsTheFirstTwoOnlyElseTheLanguageOrOneBlank)
{
    struct Case {
        const char* name;
        QStringList apps;
        QStringList patterns;
        std::optional<QString> language;
        QString summary;
    };
    const Case cases[] = {
        {"patterns win over apps", {"a", "b"}, {"mail.example.com", "docs.example.com", "x.example.com"}, {},
         u("mail.example.com, docs.example.com")},
        {"one app, no separator", {"c"}, {}, {}, u("App c")},
        {"three apps, two shown", {"a", "b", "c"}, {}, {}, u("App a, App b")},
        {"an uninstalled app still names itself", {"zz"}, {}, {}, u("App zz")},
        {"no binding, own language", {}, {}, u("ja"), u("日本語")},
        {"no binding, unknown language code", {}, {}, u("xx-YY"), u("xx-YY")},
        {"no binding, global language", {}, {}, {}, u(" ")},
        {"markup stays text", {}, {"<b>bold</b>.example.com"}, {}, u("<b>bold</b>.example.com")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mode = addMode(u("Mode"), 0, false, c.apps, c.patterns);
        mode->setLanguageCode(c.language);
        EXPECT_EQ(ModeCardView::summaryText(*mode), c.summary);
        ModeCardView* card = show(mode);
        EXPECT_EQ(card->summaryLabel()->fullText(), c.summary);
        EXPECT_EQ(card->summaryLabel()->textFormat(), Qt::PlainText);
    }
}

TEST_F(ModeCardViewTest, TileShowsUpToThreeAppIconsAndACountElseSymbolGlobeOrFirstCharacter)
{
    struct Case {
        const char* what;
        QString name;
        QStringList apps;
        QStringList patterns;
        std::optional<QString> icon;
        ModeCardView::Tile::Kind kind;
        int icons;
        int extra;
        QString content;  // the symbol or the letter
    };
    using Tile = ModeCardView::Tile;
    const Case cases[] = {
        {"five apps", u("M"), {"a", "b", "c", "d", "e"}, {}, {}, Tile::apps, 3, 2, {}},
        {"exactly three", u("M"), {"a", "b", "c"}, {}, {}, Tile::apps, 3, 0, {}},
        {"four, the second not installed", u("M"), {"a", "gone", "c", "d"}, {}, {}, Tile::apps, 2, 1, {}},
        {"apps win over the symbol", u("M"), {"a"}, {"x.example.com"}, u("star.fill"), Tile::apps, 1, 0, {}},
        {"only uninstalled apps", u("M"), {"gone"}, {}, {}, Tile::apps, 0, 0, {}},
        {"symbol over patterns", u("M"), {}, {"x.example.com"}, u("star.fill"), Tile::symbol, 0, 0, u("star.fill")},
        {"unknown synced symbol kept", u("M"), {}, {}, u("no.such.symbol"), Tile::symbol, 0, 0, u("no.such.symbol")},
        {"patterns only", u("M"), {}, {"x.example.com"}, {}, Tile::globe, 0, 0, u("globe")},
        {"a letter", u("Work"), {}, {}, {}, Tile::letter, 0, 0, u("W")},
        {"a CJK letter", u("會議"), {}, {}, {}, Tile::letter, 0, 0, u("會")},
        {"an emoji with a skin tone", u("👍🏽 ok"), {}, {}, {}, Tile::letter, 0, 0, u("👍🏽")},
        {"a joined emoji", u("👨‍👩‍👧 home"), {}, {}, {}, Tile::letter, 0, 0, u("👨‍👩‍👧")},
        {"a combining accent", u("e\u0301cole"), {}, {}, {}, Tile::letter, 0, 0, u("e\u0301")},
        {"an empty name", u(""), {}, {}, {}, Tile::letter, 0, 0, u("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mode = addMode(c.name, 0, false, c.apps, c.patterns);
        mode->setIconName(c.icon);
        const Tile tile = ModeCardView::tileFor(*mode);
        EXPECT_EQ(tile.kind, c.kind);
        EXPECT_EQ(tile.icons.size(), c.icons);
        EXPECT_EQ(tile.extraCount, c.extra);
        EXPECT_EQ(c.kind == Tile::letter ? tile.firstCharacter : tile.symbolName, c.content);

        // The drawn tile: icons overlapping by 6, a count tile after them.
        ModeCardView* card = show(mode);
        const int items = c.kind == Tile::apps ? c.icons + (c.extra > 0 ? 1 : 0) : 1;
        EXPECT_EQ(card->tileRect().width(), items == 0 ? 0 : items * 28 - (items - 1) * 6);
    }
}

TEST_F(ModeCardViewTest, DrawsEachInstalledIconInItsSlotAndTheCountAfterThem)
{
    auto mode = addMode(u("M"), 0, false, {"a", "gone", "b", "c", "d"});
    ModeCardView* card = show(mode);
    const QImage image = card->grab().toImage();
    const QRect tile = card->tileRect();
    // a, then b in the next slot (the uninstalled one takes no room), then the count tile.
    EXPECT_EQ(image.pixelColor(tile.left() + 4, tile.center().y()).rgb(), QColor::fromHsv(0, 200, 220).rgb());
    EXPECT_EQ(image.pixelColor(tile.left() + 22 + 14, tile.center().y()).rgb(), QColor::fromHsv(60, 200, 220).rgb());
    EXPECT_EQ(tile.width(), 3 * 28 - 2 * 6);
    EXPECT_EQ(card->tile().extraCount, 2);
}

TEST_F(ModeCardViewTest, MenuTextsFollowTheModesState)
{
    struct Case {
        bool enabled;
        bool isDefault;
        QStringList texts;
        QStringList symbols;
    };
    const Case cases[] = {
        {true, false, {u("編輯"), u("停用"), u("設為預設"), u("刪除")}, {"pencil", "pause.circle", "checkmark.seal", "trash"}},
        {false, true, {u("編輯"), u("啟用"), u("取消預設"), u("刪除")}, {"pencil", "play.circle", "checkmark.seal", "trash"}},
        {false, false, {u("編輯"), u("啟用"), u("設為預設"), u("刪除")}, {"pencil", "play.circle", "checkmark.seal", "trash"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.join(u(",")).toStdString());
        auto mode = addMode(u("M"), 0, c.isDefault);
        mode->setIsEnabled(c.enabled);
        QStringList texts;
        QStringList symbols;
        for (const ModeCardView::MenuEntry& entry : ModeCardView::menuEntries(*mode)) {
            texts.append(entry.text);
            symbols.append(entry.symbol);
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(symbols, c.symbols);

        // Both menus hold the four entries with a divider before the last, whatever was supplied.
        ModeCardView* card = show(mode);
        QStringList expected = c.texts;
        expected.insert(3, u("—"));
        QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(20, 20), card->mapToGlobal(QPoint(20, 20)));
        QCoreApplication::sendEvent(card, &context);
        ASSERT_NE(card->openMenu(), nullptr);
        EXPECT_EQ(actionTexts(*card->openMenu()), expected);
        card->openMenu()->close();

        enter(*card);
        ASSERT_TRUE(card->menuButton()->isVisible());
        card->menuButton()->click();
        ASSERT_NE(card->openMenu(), nullptr);
        EXPECT_EQ(actionTexts(*card->openMenu()), expected);
        card->openMenu()->close();
    }
}

TEST_F(ModeCardViewTest, MenuEntriesRunTheirActionsAndEditFallsBackToTap)
{
    auto mode = addMode(u("M"), 0);
    QStringList ran;
    ModeCardView::Actions all;
    all.onTap = [&] { ran << u("tap"); };
    all.onEdit = [&] { ran << u("edit"); };
    all.onSetDefault = [&] { ran << u("default"); };
    all.onToggleEnabled = [&] { ran << u("toggle"); };
    all.onDelete = [&] { ran << u("delete"); };
    ModeCardView* card = show(mode, all);
    for (const QString& text : {u("編輯"), u("停用"), u("設為預設")}) {
        card->showMenu(card->mapToGlobal(QPoint(5, 5)));
        actionNamed(*card->openMenu(), text)->trigger();
    }
    EXPECT_EQ(ran, (QStringList{u("edit"), u("toggle"), u("default")}));

    // Only a tap: "編輯" taps, the others do nothing.
    ran.clear();
    ModeCardView::Actions tapOnly;
    tapOnly.onTap = [&] { ran << u("tap"); };
    card = show(mode, tapOnly);
    for (const QString& text : {u("編輯"), u("停用"), u("設為預設")}) {
        card->showMenu(card->mapToGlobal(QPoint(5, 5)));
        actionNamed(*card->openMenu(), text)->trigger();
    }
    EXPECT_EQ(ran, QStringList{u("tap")});
    // A click on the card, empty corners of the tile row included, taps too.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 40, card->height() / 2));
    EXPECT_EQ(ran, (QStringList{u("tap"), u("tap")}));
}

TEST_F(ModeCardViewTest, DeleteOnlyAsksCancelKeepsAndConfirmDeletesOnce)
{
    auto mode = addMode(u("<i>Notes</i>"), 0);
    int deletions = 0;
    ModeCardView::Actions actions;
    actions.onDelete = [&] { ++deletions; };
    ModeCardView* card = show(mode, actions);

    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        card->showMenu(card->mapToGlobal(QPoint(5, 5)));
        actionNamed(*card->openMenu(), u("刪除"))->trigger();
        EXPECT_TRUE(card->showDeleteAlert());
        EXPECT_EQ(deletions, 0);
        QPointer<QMessageBox> alert = card->deleteAlert();
        ASSERT_TRUE(alert);
        EXPECT_TRUE(alert->isVisible());
        // The name is shown as typed, inside the one localised sentence.
        EXPECT_EQ(alert->textFormat(), Qt::PlainText);
        EXPECT_EQ(alert->text(), u("確定要刪除「<i>Notes</i>」？"));
        ASSERT_NE(alertButton(*alert, u("取消")), nullptr);
        ASSERT_NE(alertButton(*alert, u("刪除")), nullptr);
        alertButton(*alert, confirm ? u("刪除") : u("取消"))->click();
        EXPECT_FALSE(card->showDeleteAlert());
        EXPECT_TRUE(test::waitUntil([&] { return alert.isNull() || !alert->isVisible(); }));
        EXPECT_EQ(deletions, confirm ? 1 : 0);
    }
    // The card deletes nothing itself.
    EXPECT_FALSE(mode->isRemoved());
}

TEST_F(ModeCardViewTest, HoverShowsTheMenuButtonAndDefaultAndDisabledLooksApply)
{
    auto plain = addMode(u("Plain"), 0);
    ModeCardView* card = show(plain);
    const QPoint fill(card->width() / 2, card->height() - 4);
    const QImage before = card->grab().toImage();
    EXPECT_FALSE(card->menuButton()->isVisible());
    enter(*card);
    EXPECT_TRUE(card->isHovered());
    EXPECT_TRUE(card->menuButton()->isVisible());
    EXPECT_EQ(card->menuButton()->geometry(), QRect(card->width() - 26, 6, 20, 20));
    const QImage hovered = card->grab().toImage();
    // A darker fill and border while hovered.
    EXPECT_LT(hovered.pixelColor(fill).lightness(), before.pixelColor(fill).lightness());
    EXPECT_LT(hovered.pixelColor(card->width() / 2, 0).lightness(), before.pixelColor(card->width() / 2, 0).lightness());
    leave(*card);
    EXPECT_FALSE(card->isHovered());
    EXPECT_FALSE(card->menuButton()->isVisible());
    EXPECT_EQ(card->grab().toImage(), before);

    // The default card's border is the accent, hovered or not.
    auto preferred = addMode(u("Default"), 1, true);
    card = show(preferred);
    for (const bool hover : {false, true}) {
        if (hover)
            enter(*card);
        const QColor edge = card->grab().toImage().pixelColor(card->width() / 2, 0);
        EXPECT_GT(edge.blue(), edge.red() + 40) << hover;
    }

    // A disabled card is dimmed to half, and still takes clicks; enabling it lifts the dimming.
    int taps = 0;
    preferred->setIsEnabled(false);
    card = show(preferred, {[&] { ++taps; }, {}, {}, {}, {}});
    auto* dimming = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
    ASSERT_NE(dimming, nullptr);
    EXPECT_DOUBLE_EQ(dimming->opacity(), 0.5);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(taps, 1);
    preferred->setIsEnabled(true);
    EXPECT_EQ(card->graphicsEffect(), nullptr);
}

TEST_F(ModeCardViewTest, SummaryIsTertiaryAndNameDefaultInLightAndDark)
{
    ModeCardView* card = show(addMode(u("Plain"), 0, false, {"a"}));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        m_window->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        const QColor text = Theme::primary(m_window->palette());
        const QColor summary = card->summaryLabel()->palette().color(card->summaryLabel()->foregroundRole());
        EXPECT_EQ(summary.rgb(), text.rgb());
        EXPECT_NEAR(summary.alphaF(), 0.25, 0.01);
        EXPECT_EQ(card->nameLabel()->palette().color(card->nameLabel()->foregroundRole()), text);
    }
}

TEST_F(ModeCardViewTest, RedrawsWhenTheModeOrABindingChanges)
{
    auto mode = addMode(u("Draft"), 0, false, {}, {"one.example.com"});
    ModeCardView* card = show(mode);
    EXPECT_EQ(card->nameLabel()->fullText(), u("Draft"));
    EXPECT_EQ(card->nameLabel()->textFormat(), Qt::PlainText);

    mode->setName(u("Final"));
    EXPECT_EQ(card->nameLabel()->fullText(), u("Final"));
    EXPECT_EQ(card->tile().kind, ModeCardView::Tile::globe);

    mode->urlBindings().first()->setPattern(u("two.example.com"));
    EXPECT_EQ(card->summaryLabel()->fullText(), u("two.example.com"));

    auto app = std::make_shared<AppBinding>(u("a"), u("App a"));
    app->setMode(mode);
    context().insert(app);
    EXPECT_EQ(card->tile().kind, ModeCardView::Tile::apps);
    EXPECT_EQ(card->tile().icons.size(), 1);

    mode->setIconName(u("star.fill"));
    mode->setIsDefault(true);
    EXPECT_EQ(card->tile().kind, ModeCardView::Tile::apps);
    card->showMenu(card->mapToGlobal(QPoint(5, 5)));
    EXPECT_NE(actionNamed(*card->openMenu(), u("取消預設")), nullptr);
}

} // namespace
} // namespace vantu

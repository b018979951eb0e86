// Inline editing with real keyboard focus: the test's own windows live on the X11 desktop of
// scripts/test-services (Xvfb + openbox), which gives them focus as a desktop does.
#include "Widgets/InlineTextField.h"

#include "Support/TestSupport.h"
#include "Widgets/EditableLabel.h"
#include "Widgets/IconPickerButton.h"
#include "Widgets/IconPickerCell.h"
#include "Widgets/IconPickerPopover.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace vantu {
namespace {

// Runs before main(): with a display, this process's windows are real X11 windows.
const bool desktopPlatformChosen = [] {
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}();

#define REQUIRE_DESKTOP()                                                                                       \
    do {                                                                                                        \
        (void)desktopPlatformChosen;                                                                            \
        if (!test::hasEnvironment("DISPLAY"))                                                                   \
            VANTU_SKIP_WITHOUT_SERVICE("DISPLAY is not set: this test needs the X11 desktop of scripts/test-services"); \
    } while (false)

// Presses and keys as the window system delivers them: through the window, to whatever has the
// focus or lies under the pointer, open popups first.
void windowClick(QWidget* widget, QPoint at = {-1, -1})
{
    QWidget* window = widget->window();
    const QPoint local = at == QPoint(-1, -1) ? widget->rect().center() : at;
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, local));
}

void windowKey(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

void typeText(QWidget* window, const QString& text)
{
    for (const QChar character : text)
        QTest::keyClick(window->windowHandle(), character.toLatin1());
}

// Processes what is already queued (the field's next-turn work among it), without waiting on time.
void drainEvents()
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

// A window with the field, another line edit (somewhere for Tab and the focus to go) and a button,
// and a second window of the application.
struct EditingWindow {
    explicit EditingWindow(const QString& text)
    {
        window.setGeometry(40, 40, 320, 140);
        auto* layout = new QVBoxLayout(&window);
        field = new InlineTextField(text, &window);
        other = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("elsewhere"), &window);
        layout->addWidget(field);
        layout->addWidget(other);
        layout->addWidget(button);
        field->setOnCommit([this] {
            ++commits;
            textAtCommit = boundText;
        });
        QObject::connect(field, &QLineEdit::textEdited, [this](const QString& value) { boundText = value; });
        boundText = text;
        secondWindow.setGeometry(420, 40, 160, 60);
        secondWindow.show();
        window.show();
        window.activateWindow();
        focused = test::waitUntil([this] { return field->hasFocus() && field->hasSelectedText(); });
    }

    QWidget window;
    QWidget secondWindow;
    InlineTextField* field = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* button = nullptr;
    QString boundText;
    QString textAtCommit;
    int commits = 0;
    bool focused = false;
};

TEST(InlineTextField, TakesTheFocusWithEverythingSelectedAndTheFirstKeyReplacesIt)
{
    REQUIRE_DESKTOP();
    EditingWindow ui(QStringLiteral("abc"));
    ASSERT_TRUE(ui.focused);
    EXPECT_EQ(ui.field->selectedText(), QStringLiteral("abc"));
    typeText(&ui.window, QStringLiteral("x"));
    EXPECT_EQ(ui.field->text(), QStringLiteral("x"));
    EXPECT_EQ(ui.boundText, QStringLiteral("x"));
    typeText(&ui.window, QStringLiteral("yz"));
    EXPECT_EQ(ui.boundText, QStringLiteral("xyz"));
    EXPECT_EQ(ui.commits, 0);
}

struct EndCase {
    const char* name;
    std::function<void(EditingWindow&)> end;
};

class InlineTextFieldEnd : public testing::TestWithParam<EndCase> {};

TEST_P(InlineTextFieldEnd, CommitsExactlyOnceWithTheFinalTextAlreadyBound)
{
    REQUIRE_DESKTOP();
    EditingWindow ui(QStringLiteral("abc"));
    ASSERT_TRUE(ui.focused);
    typeText(&ui.window, QStringLiteral("new name"));
    GetParam().end(ui);
    ASSERT_TRUE(test::waitUntil([&] { return ui.commits > 0; }));
    EXPECT_EQ(ui.textAtCommit, QStringLiteral("new name"));
    EXPECT_TRUE(ui.field->didCommit());

    // Every other way of ending, afterwards, finds the field committed.
    windowKey(&ui.window, Qt::Key_Return);
    windowClick(ui.button);
    windowClick(&ui.secondWindow);
    ui.other->setFocus();
    drainEvents();
    EXPECT_EQ(ui.commits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, InlineTextFieldEnd,
    testing::Values(EndCase{"Return", [](EditingWindow& ui) { windowKey(&ui.window, Qt::Key_Return); }},
                    EndCase{"Tab", [](EditingWindow& ui) { windowKey(&ui.window, Qt::Key_Tab); }},
                    EndCase{"PressOutsideInTheSameWindow", [](EditingWindow& ui) { windowClick(ui.button); }},
                    EndCase{"PressInAnotherWindowOfTheApplication",
                            [](EditingWindow& ui) { windowClick(&ui.secondWindow); }},
                    EndCase{"FocusMovesElsewhere", [](EditingWindow& ui) { ui.other->setFocus(Qt::OtherFocusReason); }}),
    [](const testing::TestParamInfo<EndCase>& testCase) { return std::string(testCase.param.name); });

TEST(InlineTextField, APressInsideMovesTheCaretWithoutCommitting)
{
    REQUIRE_DESKTOP();
    EditingWindow ui(QStringLiteral("abcdef"));
    ASSERT_TRUE(ui.focused);
    windowClick(ui.field, QPoint(2, ui.field->height() / 2));
    drainEvents();
    EXPECT_EQ(ui.commits, 0);
    EXPECT_TRUE(ui.field->isEditing());
    EXPECT_FALSE(ui.field->hasSelectedText());

    // The field's context menu takes the keyboard while it is open; the edit goes on.
    QTest::mouseClick(ui.window.windowHandle(), Qt::RightButton, {}, ui.field->mapTo(&ui.window, QPoint(4, 4)));
    ASSERT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    QApplication::activePopupWidget()->close();
    ASSERT_TRUE(test::waitUntil([&] { return ui.field->hasFocus(); }));
    drainEvents();
    EXPECT_EQ(ui.commits, 0);
    EXPECT_TRUE(ui.field->isEditing());
}

TEST(InlineTextField, SuppressDismissKeepsEditingThroughOutsidePressesWhileTrue)
{
    REQUIRE_DESKTOP();
    EditingWindow ui(QStringLiteral("abc"));
    bool suppress = true;
    ui.field->setSuppressDismiss([&] { return suppress; });
    ASSERT_TRUE(ui.focused);
    windowClick(&ui.secondWindow);
    windowClick(ui.button);
    drainEvents();
    EXPECT_EQ(ui.commits, 0);
    EXPECT_FALSE(ui.field->didCommit());

    suppress = false;
    ui.window.activateWindow();
    windowClick(ui.button);
    ASSERT_TRUE(test::waitUntil([&] { return ui.commits == 1; }));
}

TEST(InlineTextField, AChangeOfTheBindingShowsOnlyWhileNotEditing)
{
    REQUIRE_DESKTOP();
    InlineTextField unshown(QStringLiteral("old"));
    unshown.setBoundText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(unshown.text(), QStringLiteral("from elsewhere"));

    EditingWindow ui(QStringLiteral("abc"));
    ASSERT_TRUE(ui.focused);
    typeText(&ui.window, QStringLiteral("typed"));
    ui.field->setBoundText(QStringLiteral("from elsewhere"));
    EXPECT_EQ(ui.field->text(), QStringLiteral("typed"));
}

// The rename of a dictionary row with its icon popover: a pick in the open popover leaves the
// rename going, a later press outside ends it; pressing the icon button with the popover closed
// ends the rename first and then opens the popover.
TEST(EditableLabel, RenamingAlongsideTheIconPopover)
{
    REQUIRE_DESKTOP();
    QWidget window;
    window.setGeometry(40, 40, 320, 120);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new EditableLabel(&window);
    auto* elsewhere = new QPushButton(QStringLiteral("elsewhere"), &window);
    layout->addWidget(label);
    layout->addStretch();
    layout->addWidget(elsewhere);
    label->setIconEditable(true);
    label->setIcon(QStringLiteral("tag.fill"));
    label->setText(QStringLiteral("客戶"));
    int commits = 0;
    QStringList icons;
    label->setOnCommitEdit([&] {
        ++commits;
        label->setEditing(false);
    });
    label->setOnIconChange([&](const QString& name) { icons.append(name); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window.isActiveWindow(); }));

    // Popover open, then the rename starts.
    windowClick(label->iconButton());
    ASSERT_TRUE(label->iconPopoverOpen());
    label->setEditText(QStringLiteral("客戶"));
    label->setEditing(true);
    drainEvents();
    IconPickerPopover* popover = label->iconButton()->popover();
    ASSERT_NE(popover, nullptr);
    windowClick(popover->cells().at(IconPickerButton::iconNames().indexOf(QStringLiteral("star.fill"))));
    ASSERT_TRUE(test::waitUntil([&] { return !label->iconPopoverOpen(); }));
    EXPECT_EQ(icons, QStringList{QStringLiteral("star.fill")});
    drainEvents();
    EXPECT_EQ(commits, 0);
    ASSERT_NE(label->textField(), nullptr);
    EXPECT_FALSE(label->textField()->didCommit());

    windowClick(elsewhere);
    ASSERT_TRUE(test::waitUntil([&] { return commits == 1; }));
    EXPECT_FALSE(label->isEditing());

    // Popover closed and editing: the press on the icon button ends the rename, then opens it.
    label->setEditing(true);
    ASSERT_TRUE(test::waitUntil([&] { return label->textField() != nullptr && label->textField()->hasFocus(); }));
    windowClick(label->iconButton());
    ASSERT_TRUE(test::waitUntil([&] { return commits == 2; }));
    EXPECT_TRUE(label->iconPopoverOpen());
    label->iconButton()->popover()->close();
    EXPECT_FALSE(label->iconPopoverOpen());
}

} // namespace
} // namespace vantu

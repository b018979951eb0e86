#include "Widgets/EditableLabel.h"

#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/IconPickerButton.h"
#include "Widgets/IconPickerCell.h"
#include "Widgets/IconPickerPopover.h"
#include "Widgets/InlineTextField.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace vantu {
namespace {

TEST(EditableLabel, ClickOnTheTextAsksToEditOnlyWithTapToEdit)
{
    for (const bool tapToEdit : {false, true}) {
        SCOPED_TRACE(tapToEdit);
        EditableLabel label;
        label.setText(QStringLiteral("工作"));
        label.setIcon(QStringLiteral("briefcase.fill"));
        label.setTapToEdit(tapToEdit);
        int starts = 0;
        label.setOnStartEdit([&] { ++starts; });
        label.resize(200, 24);
        label.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));

        QTest::mouseClick(label.label(), Qt::LeftButton);
        EXPECT_EQ(starts, tapToEdit ? 1 : 0);
        EXPECT_EQ(label.label()->cursor().shape(), tapToEdit ? Qt::PointingHandCursor : Qt::ArrowCursor);
        EXPECT_EQ(label.label()->testAttribute(Qt::WA_SetCursor), tapToEdit);
        // The label asks; it never starts editing by itself.
        EXPECT_FALSE(label.isEditing());
        EXPECT_EQ(label.textField(), nullptr);
    }
}

TEST(EditableLabel, PlainIconIsInertAndEditableIconPicksThroughTheCallbacks)
{
    EditableLabel label;
    label.setIcon(QStringLiteral("tag.fill"));
    QStringList changes;
    label.setOnIconChange([&](const QString& name) { changes.append(name); });
    label.resize(200, 24);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));

    ASSERT_EQ(label.iconButton(), nullptr);
    ASSERT_NE(label.iconImage(), nullptr);
    QTest::mouseClick(label.iconImage(), Qt::LeftButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(changes.isEmpty());

    label.setIconEditable(true);
    ASSERT_NE(label.iconButton(), nullptr);
    EXPECT_EQ(label.iconImage(), nullptr);
    EXPECT_EQ(label.iconButton()->currentIcon(), QStringLiteral("tag.fill"));
    QSignalSpy popoverBinding(&label, &EditableLabel::iconPopoverOpenChanged);
    QTest::mouseClick(label.iconButton(), Qt::LeftButton);
    EXPECT_TRUE(label.iconPopoverOpen());
    ASSERT_NE(label.iconButton()->popover(), nullptr);
    QTest::mouseClick(label.iconButton()->popover()->cells().at(0), Qt::LeftButton);
    EXPECT_EQ(changes, QStringList{QStringLiteral("person.fill")});
    EXPECT_FALSE(label.iconPopoverOpen());
    EXPECT_EQ(popoverBinding.size(), 2);
    EXPECT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
}

TEST(EditableLabel, ShowsCallerTextAsPlainTextCutAtTheEnd)
{
    EditableLabel label;
    const QString markup = QStringLiteral("<b>粗體</b> <img src=x>");
    label.setText(markup);
    EXPECT_EQ(label.label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), markup);

    label.setText(QStringLiteral("一個非常非常非常非常非常長的分類名稱"));
    label.resize(90, 24);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_TRUE(label.label()->text().endsWith(QStringLiteral("…")));
    EXPECT_LE(label.label()->fontMetrics().horizontalAdvance(label.label()->text()), label.label()->width());
}

TEST(EditableLabel, EditingSwapsInAFreshFieldBoundToEditText)
{
    EditableLabel label;
    label.setText(QStringLiteral("旅行"));
    label.setEditText(QStringLiteral("旅行"));
    QSignalSpy edits(&label, &EditableLabel::editTextChanged);
    label.setEditing(true);
    InlineTextField* first = label.textField();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("旅行"));
    EXPECT_FALSE(label.label()->isVisibleTo(&label));

    // The caller's binding changes while the field is not being edited: the field shows it.
    label.setEditText(QStringLiteral("出差"));
    EXPECT_EQ(first->text(), QStringLiteral("出差"));
    // Typing goes out through the binding.
    Q_EMIT first->textEdited(QStringLiteral("出差二"));
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(label.editText(), QStringLiteral("出差二"));

    label.setEditing(false);
    EXPECT_EQ(label.textField(), nullptr);
    EXPECT_TRUE(label.label()->isVisibleTo(&label));
    label.setEditing(true);
    EXPECT_NE(label.textField(), nullptr);
    EXPECT_FALSE(label.textField()->didCommit());
}

TEST(EditableLabel, RendersWhileEditingInLightAndDark)
{
    for (const bool dark : {false, true}) {
        QWidget frame;
        frame.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        frame.setAutoFillBackground(true);
        frame.resize(260, 72);
        auto* idle = new EditableLabel(&frame);
        idle->setIconEditable(true);
        idle->setIcon(QStringLiteral("folder.fill"));
        idle->setText(QStringLiteral("未編輯的分類名稱 <b>plain</b>"));
        idle->setGeometry(12, 10, 236, 22);
        auto* editing = new EditableLabel(&frame);
        editing->setIconEditable(true);
        editing->setIcon(QStringLiteral("star.fill"));
        editing->setEditText(QStringLiteral("常用詞 Favourites"));
        editing->setEditing(true);
        editing->setGeometry(12, 40, 236, 22);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        frame.activateWindow();
        // The field takes the focus and selects its text one turn after it is shown.
        EXPECT_TRUE(test::waitUntil([&] { return editing->textField()->hasSelectedText(); }));
        EXPECT_FALSE(test::saveScreenshot(frame, dark ? QStringLiteral("editable-label-editing-dark")
                                                      : QStringLiteral("editable-label-editing-light"))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu

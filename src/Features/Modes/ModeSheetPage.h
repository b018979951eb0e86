#pragma once

#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

class QColor;
class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace vantu {

class ModeSheetCloseButton;

// The frame the pages of the mode sheet's side panel share: a header bar with the close button and
// the page's title, a divider, the scrolling body, a divider and a footer bar. Section titles over
// the body's blocks follow the interface language (`retranslateSections`), and the titles' and
// dividers' colours follow the palette (`applyLook`). A page builds its title label, body and footer,
// then hands them to `assemble` once. GUI thread.
class ModeSheetPage : public QWidget {
    Q_OBJECT

public:
    ModeSheetCloseButton* closeButton() const { return m_closeButton; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    // The margins of the header and footer bars, and the body's padding and block spacing.
    static constexpr int barHorizontal = 20;
    static constexpr int barVertical = 14;
    static constexpr int bodyPadding = 20;
    static constexpr int blockSpacing = 24;

    // `onClose` runs when the close button is clicked.
    explicit ModeSheetPage(std::function<void()> onClose, QWidget* parent = nullptr);

    // Lays the page out: the header (close button, then `title` in the header's font, stretched),
    // a divider, `body` in a scroll area, a divider, `footer`.
    void assemble(QLabel* title, QWidget* body, QWidget* footer);
    // A footer bar's row, with the bars' margins.
    static QHBoxLayout* barRow(QWidget* bar);
    // `content` under the title `title` (a catalogue key, shown translated).
    QWidget* section(const char* title, QWidget* content, QWidget* parent);
    void retranslateSections();
    // Colours the section titles and dividers; a page that colours more overrides it and calls it.
    virtual void applyLook();
    void changeEvent(QEvent* event) override;

    static QLabel* plainLabel(QWidget* parent = nullptr);
    static void setTextColor(QWidget* widget, const QColor& color);

private:
    std::function<void()> m_onClose;
    ModeSheetCloseButton* m_closeButton = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<QWidget*> m_dividers;
    QList<QPair<QLabel*, const char*>> m_sectionTitles;
};

} // namespace vantu

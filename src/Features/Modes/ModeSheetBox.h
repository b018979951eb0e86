#pragma once

#include <QMargins>
#include <QWidget>

namespace vantu {

// A rounded box (corner radius 8) around one child of a mode sheet, its border drawn inside the
// edge:
//  - field: primary at 3 % with a solid border of primary at 8 %, 0.5 wide (text fields, the
//    instructions editor, and the preview's value and instruction boxes);
//  - hint: primary at 2 % with a dashed border (4 on, 3 off) of primary at 6 %, 0.5 wide (the
//    preview's boxes for bindings a template does not have).
// The child fills the box less `padding`.
class ModeSheetBox : public QWidget {
    Q_OBJECT

public:
    enum class Style { field, hint };

    ModeSheetBox(Style style, QWidget* content, QMargins padding, QWidget* parent = nullptr);
    ~ModeSheetBox() override;

    Style style() const { return m_style; }
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QWidget* m_content;
};

} // namespace vantu

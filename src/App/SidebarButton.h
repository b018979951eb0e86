#pragma once

#include "App/SidebarTab.h"

#include <QAbstractButton>

namespace vantu {

// One screen's entry in the main window's sidebar: the tab's symbol and title on a rounded fill
// that marks the selected tab (primary colour at 0.08) and the hovered one (0.06). The title is
// looked up in the interface language each time it is drawn. The pointing hand shows over it.
class SidebarButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarButton(SidebarTab tab, QWidget* parent = nullptr);

    SidebarTab tab() const { return m_tab; }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    bool isHovered() const { return m_isHovered; }

    // The opacity of the primary colour behind the label: 0.08 selected, else 0.06 hovered, else 0.
    double backgroundOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont titleFont() const;

    SidebarTab m_tab;
    bool m_isSelected = false;
    bool m_isHovered = false;
};

} // namespace vantu

#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

namespace vantu {

class BindingChipRemoveButton;
class ElidedLabel;

// The small rounded chip that stands for one binding of a mode: an application (its icon and name)
// or a web site (a symbol and the host pattern), with a remove button when it is given a remove
// action. It only shows what it is given; the label is shown as typed, on one line, cut at the end
// when the chip gets less room than it asks for. The fill darkens while the pointer is over it.
class BindingChip : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconSide = 22;
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 6;
    static constexpr int spacing = 6;

    // `icon` is drawn when not null, else the symbol named `systemIcon` when not empty, else
    // nothing (the label then starts at the padding). Without `onRemove` there is no remove button.
    BindingChip(const QIcon& icon, const QString& systemIcon, const QString& label, std::function<void()> onRemove,
                QWidget* parent = nullptr);
    ~BindingChip() override;

    bool isHovered() const { return m_hovered; }
    // The label and the remove button (nullptr without a remove action).
    ElidedLabel* label() const { return m_label; }
    BindingChipRemoveButton* removeButton() const { return m_removeButton; }
    // Where the icon or symbol is drawn; empty when the chip has neither.
    QRect iconRect() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    QIcon m_icon;
    QString m_systemIcon;
    std::function<void()> m_onRemove;
    bool m_hovered = false;
    QWidget* m_iconSlot = nullptr;
    ElidedLabel* m_label;
    BindingChipRemoveButton* m_removeButton = nullptr;
};

} // namespace vantu

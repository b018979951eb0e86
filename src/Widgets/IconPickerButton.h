#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace vantu {

class IconPickerPopover;

// A small button showing the current icon; pressing it opens a popup grid of the fixed icon list
// from which the user picks one. `isPopoverOpen` follows every opening and closing (a press outside
// the popup included) through popoverOpenChanged, the binding its owner listens to.
class IconPickerButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool isPopoverOpen READ isPopoverOpen NOTIFY popoverOpenChanged)

public:
    // The 59 names of the grid, in their order; the same for every picker.
    static const QStringList& iconNames();

    explicit IconPickerButton(const QString& currentIcon, QWidget* parent = nullptr);
    ~IconPickerButton() override;

    QString currentIcon() const { return m_currentIcon; }
    void setCurrentIcon(const QString& name);
    // Called with the picked name before the popup closes; picking the current icon calls it too.
    void setOnSelect(std::function<void(const QString&)> action) { m_onSelect = std::move(action); }
    // The side of the popup that points at the button.
    void setArrowEdge(Qt::Edge edge) { m_arrowEdge = edge; }

    bool isPopoverOpen() const { return m_showPopover; }
    // The open popup, if any (for the owner's tests and screenshots).
    IconPickerPopover* popover() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void popoverOpenChanged(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();
    void setShowPopover(bool show);

    QString m_currentIcon;
    std::function<void(const QString&)> m_onSelect;
    Qt::Edge m_arrowEdge = Qt::TopEdge;
    bool m_showPopover = false;
    QPointer<IconPickerPopover> m_popover;
};

} // namespace vantu

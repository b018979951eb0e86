#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

namespace vantu {

class UserDefaults;

// The bar at the bottom of the history screen: a lock, "the records stay on this computer", and
// the choice of how many days the history is kept (30, 60 or 90), on a translucent background
// that casts a faint shadow upwards onto the list. The choice shows the integer "retentionDays"
// (90 when absent) and follows every change of it, wherever it is made; a stored value other than
// the three matches no choice and is left as it is. Only a pick writes, and a pick only writes:
// the records older than the choice go at the next launch.
class HistoryFooterBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 24;
    static constexpr int verticalPadding = 10;
    static constexpr int spacing = 6;

    explicit HistoryFooterBar(QWidget* parent = nullptr);
    HistoryFooterBar(UserDefaults& defaults, QWidget* parent = nullptr);
    ~HistoryFooterBar() override;

    // The stored day counts of the three choices, in their order.
    static QList<int> choices();

    QComboBox* picker() const { return m_picker; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showStoredValue();
    void applyColours();

    UserDefaults& m_defaults;
    QLabel* m_lock = nullptr;
    QLabel* m_caption = nullptr;
    QComboBox* m_picker = nullptr;
};

} // namespace vantu

#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace vantu {

// One selling point of the welcome page: a symbol in a 22 px wide slot, so that the texts of
// several rows start at the same place, and its (already localised) text.
class FeatureRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconSlotWidth = 22;

    FeatureRow(const QString& icon, const QString& text, QWidget* parent = nullptr);

    QString icon() const { return m_icon; }
    QLabel* iconLabel() const { return m_iconLabel; }
    QLabel* textLabel() const { return m_textLabel; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    QString m_icon;
    QLabel* m_iconLabel;
    QLabel* m_textLabel;
};

} // namespace vantu

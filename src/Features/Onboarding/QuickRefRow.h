#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

namespace vantu {

// One line of a key reference: the key chips at the left edge (one chip per key, the labels shown
// verbatim in a monospaced face) and what the keys do at the right edge.
class QuickRefRow : public QWidget {
    Q_OBJECT

public:
    // `desc` is shown as given (already localised by the caller).
    QuickRefRow(const QStringList& keycaps, const QString& desc, QWidget* parent = nullptr);
    QuickRefRow(const QString& keycap, const QString& desc, QWidget* parent = nullptr);
    ~QuickRefRow() override;

    QStringList keycaps() const { return m_keycaps; }
    QString desc() const { return m_desc; }

    // The chips, in order, and the description.
    QList<QLabel*> chips() const { return m_chips; }
    QLabel* descLabel() const { return m_descLabel; }
    // The chips' fill and outline in the current appearance.
    QColor chipFill() const;
    QColor chipStroke() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    QStringList m_keycaps;
    QString m_desc;
    QList<QLabel*> m_chips;
    QLabel* m_descLabel;
};

} // namespace vantu

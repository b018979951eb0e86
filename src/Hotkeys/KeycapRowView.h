#pragma once

#include <QStringList>
#include <QWidget>

class QHBoxLayout;

namespace vantu {

class KeycapView;

// A shortcut as a row of key caps, one per label in order, 3 apart and centred vertically. Labels
// arrive ready to show; equal labels each get their own cap. No labels: a row of no width.
class KeycapRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 3;

    explicit KeycapRowView(QStringList parts = {}, QWidget* parent = nullptr);

    const QStringList& parts() const { return m_parts; }
    // Replaces the caps (nothing happens when the labels are the same).
    void setParts(const QStringList& parts);

    // The caps, in order.
    QList<KeycapView*> caps() const { return m_caps; }

private:
    QStringList m_parts;
    QHBoxLayout* m_layout;
    QList<KeycapView*> m_caps;
};

} // namespace vantu

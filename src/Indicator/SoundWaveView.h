#pragma once

#include "Indicator/SoundWaveNSView.h"

#include <QPointer>
#include <QWidget>

namespace vantu {

// The slot of the capsule that shows the view model's one meter: it takes the existing meter in as
// its child and fills itself with it, and gives it back (unparented, not deleted) when it goes, so
// that the meter and its state outlive any rebuild of the capsule.
class SoundWaveView : public QWidget {
    Q_OBJECT
public:
    explicit SoundWaveView(SoundWaveNSView* nsView, QWidget* parent = nullptr);
    ~SoundWaveView() override;

    SoundWaveNSView* nsView() const { return m_nsView; }

    // Places the slot and sizes the meter to it at once, shown or not: a meter with no width
    // ignores the level.
    void place(const QRect& geometry);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<SoundWaveNSView> m_nsView;
};

} // namespace vantu

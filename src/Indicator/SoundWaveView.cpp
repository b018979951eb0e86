#include "Indicator/SoundWaveView.h"

#include "Indicator/SoundWaveNSView.h"

#include <QResizeEvent>

namespace vantu {

SoundWaveView::SoundWaveView(SoundWaveNSView* nsView, QWidget* parent)
    : QWidget(parent)
    , m_nsView(nsView)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_nsView != nullptr) {
        m_nsView->setParent(this);
        m_nsView->setGeometry(rect());
        m_nsView->show();
    }
}

SoundWaveView::~SoundWaveView()
{
    // The meter belongs to the view model: hand it back before Qt deletes this widget's children.
    if (m_nsView != nullptr && m_nsView->parent() == this) {
        m_nsView->hide();
        m_nsView->setParent(nullptr);
    }
}

void SoundWaveView::place(const QRect& geometry)
{
    setGeometry(geometry);
    if (m_nsView != nullptr && m_nsView->parent() == this)
        m_nsView->setGeometry(rect());
}

void SoundWaveView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_nsView != nullptr && m_nsView->parent() == this)
        m_nsView->setGeometry(rect());
}

} // namespace vantu

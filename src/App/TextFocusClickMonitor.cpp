#include "App/TextFocusClickMonitor.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vantu {

TextFocusClickMonitor::TextFocusClickMonitor(QWidget& window, QObject* parent) : QObject(parent), m_window(&window)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

TextFocusClickMonitor::~TextFocusClickMonitor()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool TextFocusClickMonitor::isInsideTextField(const QWidget* widget)
{
    for (const QWidget* view = widget; view; view = view->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(view) || qobject_cast<const QTextEdit*>(view)
            || qobject_cast<const QPlainTextEdit*>(view))
            return true;
        if (view->isWindow())
            break;
    }
    return false;
}

bool TextFocusClickMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !m_window || !watched->isWidgetType())
        return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != m_window || isInsideTextField(widget))
        return false;
    if (QWidget* focus = m_window->focusWidget())
        focus->clearFocus();
    return false;
}

} // namespace vantu

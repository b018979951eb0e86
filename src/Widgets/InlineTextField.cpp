#include "Widgets/InlineTextField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace vantu {

InlineTextField::InlineTextField(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
    setFrame(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    setAutoFillBackground(false);
    // Stretches and shrinks with the space it is given.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QLineEdit::returnPressed, this, &InlineTextField::commit);
}

InlineTextField::~InlineTextField()
{
    removeOutsidePressFilter();
}

void InlineTextField::setBoundText(const QString& value)
{
    if (!isEditing() && value != text())
        setText(value);
}

bool InlineTextField::isEditing() const
{
    return hasFocus() && !m_didCommit;
}

QSize InlineTextField::sizeHint() const
{
    // As wide as its text (plus the caret), so that a short name does not claim a whole row.
    const QSize base = QLineEdit::sizeHint();
    const int textWidth = fontMetrics().horizontalAdvance(text()) + 2 * fontMetrics().averageCharWidth();
    return QSize(std::max(textWidth, 4 * fontMetrics().averageCharWidth()), base.height());
}

void InlineTextField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (m_didFocus)
        return;
    m_didFocus = true;
    QTimer::singleShot(0, this, &InlineTextField::focusOnce);
}

void InlineTextField::focusOnce()
{
    if (m_didCommit)
        return;
    if (window() != nullptr) {
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
}

bool InlineTextField::event(QEvent* event)
{
    // Tab and Backtab end the edit even when no other widget would take the focus.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && hasFocus())
            commit();
    }
    return QLineEdit::event(event);
}

bool InlineTextField::eventFilter(QObject* watched, QEvent* event)
{
    // A press is offered to its target widget and, while ignored, to each parent in turn; the
    // first offer decides, the later ones find the field committed.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && !m_didCommit) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const auto* target = static_cast<QWidget*>(watched);
        const bool inside = target == this || isAncestorOf(target);
        if (press->button() == Qt::LeftButton && !inside && !suppressesDismiss()) {
            commit();
            clearFocus();
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void InlineTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A popup (the field's own context menu) takes the keyboard for a while and gives it back; and
    // while dismissal is suppressed, a press in another window of the application (the icon
    // picker of the row) moves the focus there without ending the edit either.
    if (event->reason() == Qt::PopupFocusReason || suppressesDismiss())
        return;
    commit();
}

void InlineTextField::commit()
{
    if (m_didCommit)
        return;
    m_didCommit = true;
    Q_EMIT textEdited(text());
    removeOutsidePressFilter();
    QTimer::singleShot(0, this, [this] {
        if (m_onCommit)
            m_onCommit();
    });
}

void InlineTextField::removeOutsidePressFilter()
{
    if (m_filterInstalled) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
}

bool InlineTextField::suppressesDismiss() const
{
    return m_suppressDismiss && m_suppressDismiss();
}

void InlineTextField::paintEvent(QPaintEvent* event)
{
    if (hasFocus() && !m_didCommit) {
        QLineEdit::paintEvent(event);
        return;
    }
    // Not editing: one line, cut at the end with an ellipsis.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .marginsRemoved(textMargins());
    const QRect textArea = area.adjusted(2, 0, -2, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textArea, static_cast<int>(alignment() | Qt::AlignVCenter) | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width()));
}

} // namespace vantu

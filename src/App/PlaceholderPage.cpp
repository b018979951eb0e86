#include "App/PlaceholderPage.h"

#include "Localization/Localized.h"
#include "Widgets/Theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vantu {

PlaceholderPage::PlaceholderPage(QString titleKey, Kind kind, QWidget* parent)
    : QWidget(parent), m_titleKey(std::move(titleKey)), m_kind(kind)
{
    auto* column = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(15);
    m_title->setFont(titleFont);
    m_title->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_title);
    retranslate();
}

QString PlaceholderPage::title() const
{
    return m_title->text();
}

void PlaceholderPage::retranslate()
{
    m_title->setText(localized(m_titleKey));
}

void PlaceholderPage::paintEvent(QPaintEvent*)
{
    if (m_kind != Kind::overlay)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

void PlaceholderPage::mousePressEvent(QMouseEvent* event)
{
    // An overlay takes every click; a screen leaves them to its surroundings.
    event->setAccepted(m_kind == Kind::overlay);
}

void PlaceholderPage::wheelEvent(QWheelEvent* event)
{
    event->setAccepted(m_kind == Kind::overlay);
}

} // namespace vantu

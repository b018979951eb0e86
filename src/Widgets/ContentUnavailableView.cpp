#include "Widgets/ContentUnavailableView.h"

#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vantu {

namespace {

QLabel* centredLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

} // namespace

ContentUnavailableView::ContentUnavailableView(QWidget* parent)
    : QWidget(parent),
      m_symbol(new QLabel(this)),
      m_title(centredLabel(this)),
      m_description(centredLabel(this))
{
    m_symbol->setAlignment(Qt::AlignCenter);
    m_title->setFont(Theme::font(font(), titlePixelSize, QFont::Bold));
    m_description->setFont(Theme::font(font(), descriptionPixelSize));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(6);
    column->addStretch(1);
    column->addWidget(m_symbol);
    column->addSpacing(6);
    column->addWidget(m_title);
    column->addWidget(m_description);
    column->addStretch(1);
    updateLook();
}

ContentUnavailableView::~ContentUnavailableView() = default;

void ContentUnavailableView::setSymbol(const QString& name)
{
    m_symbolName = name;
    updateLook();
}

void ContentUnavailableView::setTitle(const QString& title)
{
    m_title->setText(title);
}

QString ContentUnavailableView::title() const
{
    return m_title->text();
}

void ContentUnavailableView::setDescription(const QString& description)
{
    m_description->setText(description);
}

QString ContentUnavailableView::description() const
{
    return m_description->text();
}

void ContentUnavailableView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

void ContentUnavailableView::updateLook()
{
    const QColor secondary = Theme::secondary(palette());
    m_symbol->setPixmap(m_symbolName.isEmpty()
                            ? QPixmap()
                            : SymbolProvider::pixmap(m_symbolName, symbolSize, secondary, devicePixelRatioF()));
    QPalette colours = m_description->palette();
    colours.setColor(QPalette::WindowText, secondary);
    m_description->setPalette(colours);
}

} // namespace vantu

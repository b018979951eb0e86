#include "Features/Dictionary/DictionarySearchField.h"

#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace vantu {

namespace {
constexpr int symbolSize = 12;
constexpr int textPixelSize = 13;
constexpr qreal cornerRadius = 7;
} // namespace

DictionarySearchField::DictionarySearchField(QWidget* parent)
    : QWidget(parent),
      m_glass(new QLabel(this)),
      m_edit(new QLineEdit(this)),
      m_clear(new QToolButton(this))
{
    setMaximumWidth(maximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    m_glass->setFixedSize(symbolSize, symbolSize);
    row->addWidget(m_glass, 0, Qt::AlignVCenter);
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setFont(Theme::font(font(), textPixelSize));
    m_edit->setAutoFillBackground(false);
    row->addWidget(m_edit, 1, Qt::AlignVCenter);
    m_clear->setAutoRaise(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setIconSize(QSize(symbolSize, symbolSize));
    m_clear->setFixedSize(symbolSize + 2, symbolSize + 2);
    HoverCursor::pointingHandCursor(m_clear);
    m_clear->hide();
    row->addWidget(m_clear, 0, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        Q_EMIT textChanged(text);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] { m_edit->clear(); });
    updateLook();
    retranslate();
}

DictionarySearchField::~DictionarySearchField() = default;

QString DictionarySearchField::text() const
{
    return m_edit->text();
}

void DictionarySearchField::setText(const QString& text)
{
    if (text != m_edit->text())
        m_edit->setText(text);
}

bool DictionarySearchField::showsClearButton() const
{
    return !m_clear->isHidden();
}

void DictionarySearchField::retranslate()
{
    m_edit->setPlaceholderText(localized("搜尋詞彙…"));
}

void DictionarySearchField::updateLook()
{
    const QColor secondary = Theme::secondary(palette());
    m_glass->setPixmap(SymbolProvider::pixmap(QStringLiteral("magnifyingglass"), symbolSize, secondary, devicePixelRatioF()));
    m_clear->setIcon(SymbolProvider::icon(QStringLiteral("xmark.circle.fill"), symbolSize, secondary));
    // The field lies on this widget's tint: no base of its own, and the text colours of the
    // palette this widget is given.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Theme::primary(palette()));
    colours.setColor(QPalette::PlaceholderText, Theme::tertiary(palette()));
    m_edit->setPalette(colours);
}

void DictionarySearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, Theme::withOpacity(Theme::primary(palette()), 0.06));
}

void DictionarySearchField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

} // namespace vantu

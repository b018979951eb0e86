#include "Features/Onboarding/QuickRefRow.h"

#include "Features/Onboarding/OnboardingColors.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

constexpr qreal chipCornerRadius = 5;

// A key label on a rounded chip, drawn in the colours its row gives it.
class KeyChip final : public QLabel {
public:
    KeyChip(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setContentsMargins(8, 4, 8, 4);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        mono.setWeight(QFont::Medium);
        setFont(mono);
    }

    QColor fill;
    QColor stroke;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath chip;
            chip.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), chipCornerRadius, chipCornerRadius);
            painter.fillPath(chip, fill);
            painter.setPen(QPen(stroke, 0.5));
            painter.drawPath(chip);
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

QuickRefRow::QuickRefRow(const QStringList& keycaps, const QString& desc, QWidget* parent)
    : QWidget(parent)
    , m_keycaps(keycaps)
    , m_desc(desc)
    , m_descLabel(new QLabel(desc, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const QString& keycap : m_keycaps) {
        auto* chip = new KeyChip(keycap, this);
        row->addWidget(chip, 0, Qt::AlignVCenter);
        m_chips.append(chip);
    }
    row->addStretch(1);
    row->addSpacing(4);
    m_descLabel->setTextFormat(Qt::PlainText);
    QFont descFont = m_descLabel->font();
    descFont.setPixelSize(12);
    m_descLabel->setFont(descFont);
    row->addWidget(m_descLabel, 0, Qt::AlignVCenter);
    applyLook();
}

QuickRefRow::QuickRefRow(const QString& keycap, const QString& desc, QWidget* parent)
    : QuickRefRow(QStringList{keycap}, desc, parent)
{
}

QuickRefRow::~QuickRefRow() = default;

QColor QuickRefRow::chipFill() const
{
    return Theme::isDark(palette()) ? Theme::withOpacity(Qt::white, 0.06) : OnboardingColors::grey(0.88);
}

QColor QuickRefRow::chipStroke() const
{
    return Theme::withOpacity(Theme::isDark(palette()) ? QColor(Qt::white) : QColor(Qt::black), 0.08);
}

void QuickRefRow::applyLook()
{
    for (QLabel* label : std::as_const(m_chips)) {
        auto* chip = static_cast<KeyChip*>(label);
        chip->fill = chipFill();
        chip->stroke = chipStroke();
        chip->update();
    }
    OnboardingColors::setTextColor(m_descLabel, OnboardingColors::twoWay(palette(), 0.5, 0.4));
}

void QuickRefRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu

#include "Features/Modes/ModeSheetPage.h"

#include "Features/Modes/ModeSheetCloseButton.h"
#include "Localization/Localized.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr int sectionSpacing = 6;
constexpr double modeSheetPageDividerOpacity = 0.1 * 0.4;

} // namespace

ModeSheetPage::ModeSheetPage(std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_onClose(std::move(onClose))
{
}

void ModeSheetPage::assemble(QLabel* title, QWidget* body, QWidget* footer)
{
    auto* header = new QWidget(this);
    QHBoxLayout* headerRow = barRow(header);
    m_closeButton = new ModeSheetCloseButton(header);
    headerRow->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    title->setParent(header);
    title->setFont(Theme::font(title->font(), 14, QFont::DemiBold));
    headerRow->addWidget(title, 1, Qt::AlignVCenter);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(header);
    const auto addDivider = [this, root] {
        auto* divider = new QWidget(this);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        m_dividers.append(divider);
        root->addWidget(divider);
    };
    addDivider();
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(body);
    m_scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    root->addWidget(m_scroll, 1);
    addDivider();
    footer->setParent(this);
    root->addWidget(footer);

    connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
}

QHBoxLayout* ModeSheetPage::barRow(QWidget* bar)
{
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(barHorizontal, barVertical, barHorizontal, barVertical);
    return row;
}

QWidget* ModeSheetPage::section(const char* title, QWidget* content, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sectionSpacing);
    QLabel* label = plainLabel(block);
    label->setFont(Theme::font(label->font(), 12, QFont::Medium));
    m_sectionTitles.append({label, title});
    column->addWidget(label);
    content->setParent(block);
    column->addWidget(content);
    return block;
}

void ModeSheetPage::retranslateSections()
{
    for (const auto& [label, key] : std::as_const(m_sectionTitles))
        label->setText(localized(key));
}

void ModeSheetPage::applyLook()
{
    for (const auto& [label, key] : std::as_const(m_sectionTitles))
        setTextColor(label, Theme::secondary(palette()));
    const QColor divider = Theme::withOpacity(Theme::primary(palette()), modeSheetPageDividerOpacity);
    for (QWidget* line : std::as_const(m_dividers)) {
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::Window, divider);
        line->setPalette(linePalette);
    }
}

void ModeSheetPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

QLabel* ModeSheetPage::plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void ModeSheetPage::setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace vantu

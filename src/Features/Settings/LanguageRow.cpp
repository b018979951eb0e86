#include "Features/Settings/LanguageRow.h"

#include "Features/Settings/SettingsStyle.h"
#include "Localization/Color.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vantu {

namespace {

constexpr int bodySize = 13;
constexpr int captionSize = 10;
constexpr int checkmarkSize = 13;

} // namespace

LanguageRow::LanguageRow(SpeechLanguage language, QString systemName, bool isSelected, std::function<void()> action,
                         QWidget* parent)
    : QAbstractButton(parent)
    , m_language(std::move(language))
    , m_systemName(std::move(systemName))
    , m_isSelected(isSelected)
    , m_action(std::move(action))
    , m_nativeLabel(new QLabel(this))
    , m_systemLabel(new QLabel(this))
    , m_checkmark(new QLabel(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_nativeLabel->setTextFormat(Qt::PlainText);
    m_nativeLabel->setFont(SettingsStyle::sizedFont(font(), bodySize));
    m_nativeLabel->setText(m_language.nativeName);
    m_systemLabel->setTextFormat(Qt::PlainText);
    m_systemLabel->setFont(SettingsStyle::sizedFont(font(), captionSize));
    m_systemLabel->setText(m_systemName);
    names->addWidget(m_nativeLabel);
    names->addWidget(m_systemLabel);
    row->addLayout(names, 1);
    m_checkmark->setFixedSize(checkmarkSize, checkmarkSize);
    row->addWidget(m_checkmark, 0, Qt::AlignVCenter);

    // The whole row is the click target, its empty middle included.
    for (QWidget* part : {m_nativeLabel, m_systemLabel, m_checkmark})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // From a copy: the action closes the picker, which may destroy this row.
        if (const std::function<void()> run = m_action)
            run();
    });
    applyLook();
}

LanguageRow::~LanguageRow() = default;

void LanguageRow::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    applyLook();
}

QSize LanguageRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize LanguageRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void LanguageRow::applyLook()
{
    SettingsStyle::setTextColor(m_nativeLabel, Theme::primary(palette()));
    SettingsStyle::setTextColor(m_systemLabel, Theme::secondary(palette()));
    m_checkmark->setPixmap(SymbolProvider::pixmap(QStringLiteral("checkmark"), checkmarkSize, Color::brandAccent(),
                                                  devicePixelRatioF()));
    // The mark's place stays reserved, so names do not move when the choice does.
    m_checkmark->setVisible(m_isSelected);
    QSizePolicy keep = m_checkmark->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_checkmark->setSizePolicy(keep);
    update();
}

void LanguageRow::paintEvent(QPaintEvent*)
{
    if (!m_isSelected)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Color::brandAccentTint());
}

void LanguageRow::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu

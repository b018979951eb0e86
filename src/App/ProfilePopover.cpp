#include "App/ProfilePopover.h"

#include "App/AvatarView.h"
#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantu {

namespace {

QLabel* profilePopoverPlainLabel(int pixelSize, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

QPushButton* row(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setPixelSize(13);
    button->setFont(font);
    button->setIconSize(QSize(14, 14));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(button);
    return button;
}

} // namespace

ProfilePopover::ProfilePopover(AvatarLoader* loader, QWidget* parent) : QWidget(parent, Qt::Popup)
{
    setFixedWidth(popoverWidth);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(16, 12, 16, 12);
    header->setSpacing(10);
    m_avatar = new AvatarView(36, loader, this);
    header->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    m_name = profilePopoverPlainLabel(13, QFont::DemiBold, this);
    m_email = profilePopoverPlainLabel(11, QFont::Normal, this);
    names->addWidget(m_name);
    names->addWidget(m_email);
    header->addLayout(names, 1);
    column->addLayout(header);

    auto addDivider = [this, column] {
        auto* divider = new QWidget(this);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        m_dividers.append(divider);
        column->addWidget(divider);
    };
    addDivider();
    m_accountSettings = row(this);
    column->addWidget(m_accountSettings);
    addDivider();
    m_signOut = row(this);
    column->addWidget(m_signOut);

    connect(m_accountSettings, &QPushButton::clicked, this, &ProfilePopover::accountSettingsChosen);
    connect(m_signOut, &QPushButton::clicked, this, &ProfilePopover::signOutChosen);
    // A window of its own that still takes the palette (light or dark) of the row that opens it.
    // Set once the rows exist: it delivers a palette change at once.
    setAttribute(Qt::WA_WindowPropagation);
    updateLook();
    retranslate();
}

void ProfilePopover::setProfile(const QString& displayName, const std::optional<QString>& email, const QString& letter)
{
    m_name->setText(displayName);
    m_email->setText(email.value_or(QString()));
    m_email->setHidden(!email.has_value());
    m_avatar->setLetter(letter);
    adjustSize();
}

void ProfilePopover::retranslate()
{
    m_accountSettings->setText(localized("帳戶設定"));
    m_signOut->setText(localized("登出"));
}

void ProfilePopover::updateLook()
{
    const QPalette base = palette();
    QPalette emailPalette = m_email->palette();
    emailPalette.setColor(QPalette::WindowText, Theme::secondary(base));
    m_email->setPalette(emailPalette);
    for (QWidget* divider : std::as_const(m_dividers)) {
        QPalette dividerPalette = divider->palette();
        dividerPalette.setColor(QPalette::Window, Theme::quaternary(base));
        divider->setPalette(dividerPalette);
    }
    const QColor text = base.color(QPalette::WindowText);
    m_accountSettings->setIcon(SymbolProvider::icon(QStringLiteral("person.circle"), 14, text));
    m_signOut->setIcon(SymbolProvider::icon(QStringLiteral("rectangle.portrait.and.arrow.right"), 14, text));
    const QString rowStyle = QStringLiteral("QPushButton { text-align: left; padding: 8px 16px; border: none;"
                                            " background: transparent; color: %1; }")
                                 .arg(text.name());
    m_accountSettings->setStyleSheet(rowStyle);
    m_signOut->setStyleSheet(rowStyle);
}

void ProfilePopover::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

void ProfilePopover::paintEvent(QPaintEvent*)
{
    // A window of its own over the sidebar: a hairline frame sets it apart.
    QPainter painter(this);
    painter.setPen(Theme::tertiary(palette()));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ProfilePopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT hidden();
}

} // namespace vantu

#include "Widgets/IconPickerButton.h"

#include "Widgets/HoverCursor.h"
#include "Widgets/IconPickerPopover.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>

namespace vantu {

namespace {
constexpr int buttonSize = 20;
constexpr int symbolSize = 13;
constexpr qreal pickerCornerRadius = 4;
} // namespace

const QStringList& IconPickerButton::iconNames()
{
    static const QStringList names = {
        QStringLiteral("person.fill"), QStringLiteral("person.2.fill"), QStringLiteral("figure.stand"),
        QStringLiteral("tag.fill"), QStringLiteral("bag.fill"), QStringLiteral("cart.fill"),
        QStringLiteral("storefront.fill"), QStringLiteral("briefcase.fill"), QStringLiteral("banknote.fill"),
        QStringLiteral("creditcard.fill"), QStringLiteral("chart.bar.fill"), QStringLiteral("wrench.fill"),
        QStringLiteral("gearshape.fill"), QStringLiteral("cpu"), QStringLiteral("desktopcomputer"),
        QStringLiteral("keyboard"), QStringLiteral("terminal.fill"), QStringLiteral("hammer.fill"),
        QStringLiteral("map.fill"), QStringLiteral("building.2.fill"), QStringLiteral("globe.americas.fill"),
        QStringLiteral("house.fill"), QStringLiteral("airplane"), QStringLiteral("car.fill"),
        QStringLiteral("book.fill"), QStringLiteral("doc.text.fill"), QStringLiteral("graduationcap.fill"),
        QStringLiteral("pencil"), QStringLiteral("newspaper.fill"), QStringLiteral("text.quote"),
        QStringLiteral("music.note"), QStringLiteral("film"), QStringLiteral("gamecontroller.fill"),
        QStringLiteral("camera.fill"), QStringLiteral("paintbrush.fill"), QStringLiteral("photo.fill"),
        QStringLiteral("heart.fill"), QStringLiteral("star.fill"), QStringLiteral("flag.fill"),
        QStringLiteral("fork.knife"), QStringLiteral("cup.and.saucer.fill"), QStringLiteral("leaf.fill"),
        QStringLiteral("bubble.left.fill"), QStringLiteral("envelope.fill"), QStringLiteral("phone.fill"),
        QStringLiteral("bell.fill"), QStringLiteral("megaphone.fill"), QStringLiteral("folder.fill"),
        QStringLiteral("folder"), QStringLiteral("tray.full.fill"), QStringLiteral("archivebox.fill"),
        QStringLiteral("pin.fill"), QStringLiteral("bookmark.fill"), QStringLiteral("bolt.fill"),
        QStringLiteral("flame.fill"), QStringLiteral("sparkles"), QStringLiteral("lightbulb.fill"),
        QStringLiteral("lock.fill"), QStringLiteral("key.fill"),
    };
    return names;
}

IconPickerButton::IconPickerButton(const QString& currentIcon, QWidget* parent)
    : QAbstractButton(parent)
    , m_currentIcon(currentIcon)
{
    setFixedSize(buttonSize, buttonSize);
    // The button must not take the keyboard from a name being edited beside it.
    setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(this);
    connect(this, &QAbstractButton::clicked, this, &IconPickerButton::toggle);
}

IconPickerButton::~IconPickerButton()
{
    // The popup is a child; it must not report its closing to a half-destroyed button.
    if (m_popover != nullptr) {
        m_popover->disconnect(this);
        delete m_popover;
    }
}

void IconPickerButton::setCurrentIcon(const QString& name)
{
    if (name == m_currentIcon)
        return;
    m_currentIcon = name;
    update();
}

IconPickerPopover* IconPickerButton::popover() const
{
    return m_popover;
}

QSize IconPickerButton::sizeHint() const
{
    return QSize(buttonSize, buttonSize);
}

void IconPickerButton::toggle()
{
    setShowPopover(!m_showPopover);
}

void IconPickerButton::setShowPopover(bool show)
{
    if (show == m_showPopover)
        return;
    m_showPopover = show;
    // The owner hears of the opening before the popup takes the mouse and the keyboard.
    Q_EMIT popoverOpenChanged(show);
    if (show) {
        m_popover = new IconPickerPopover(m_currentIcon, this);
        connect(m_popover, &IconPickerPopover::picked, this, [this](const QString& name) {
            if (m_onSelect)
                m_onSelect(name);
        });
        connect(m_popover, &IconPickerPopover::closed, this, [this] {
            m_popover = nullptr;
            setShowPopover(false);
        });
        m_popover->popup(m_arrowEdge);
    } else if (m_popover != nullptr) {
        IconPickerPopover* popover = m_popover;
        m_popover = nullptr;
        popover->disconnect(this);
        popover->close();
    }
}

void IconPickerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(Theme::primary(palette()), isDown() ? 0.12 : 0.06));
    painter.drawRoundedRect(QRectF(rect()), pickerCornerRadius, pickerCornerRadius);
    const QRectF symbol((buttonSize - symbolSize) / 2.0, (buttonSize - symbolSize) / 2.0, symbolSize, symbolSize);
    SymbolProvider::paint(painter, symbol, m_currentIcon, Theme::secondary(palette()));
}

} // namespace vantu

#include "App/SidebarMicIndicator.h"

#include "Audio/AudioDeviceManager.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {
constexpr int outerPadding = 20;
constexpr int sidebarMicIndicatorHorizontalPadding = 8;
constexpr int sidebarMicIndicatorVerticalPadding = 4;
constexpr int iconSize = 9;
constexpr int sidebarMicIndicatorSpacing = 5;
} // namespace

SidebarMicIndicator::SidebarMicIndicator(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both sources of a device change (the device list and the system default input) arrive as the
    // one notification; a new choice in the settings screen arrives as a user-defaults change.
    NotificationCenter::defaultCenter().addObserver(AudioDeviceManager::devicesDidChangeNotification, this,
                                                    [this](const Notification&) { refresh(); });
    connect(&UserDefaults::standard(), &UserDefaults::changed, this, [this] { refresh(); });
    refresh();
}

QString SidebarMicIndicator::symbolName() const
{
    return m_isBluetooth ? QStringLiteral("wave.3.right") : QStringLiteral("mic.fill");
}

void SidebarMicIndicator::refresh()
{
    m_deviceName = AudioDeviceManager::deviceName(AudioDeviceManager::effectiveInputDeviceID())
                       .value_or(QStringLiteral("Unknown"));
    m_isBluetooth = AudioDeviceManager::isBluetooth(AudioDeviceManager::effectiveInputDeviceID());
    update();
    Q_EMIT refreshed();
}

QFont SidebarMicIndicator::nameFont() const
{
    QFont name = font();
    name.setPixelSize(10);
    return name;
}

QSize SidebarMicIndicator::sizeHint() const
{
    const QFontMetrics metrics(nameFont());
    return {2 * (outerPadding + sidebarMicIndicatorHorizontalPadding) + iconSize + sidebarMicIndicatorSpacing + metrics.horizontalAdvance(m_deviceName),
            std::max(metrics.height(), iconSize) + 2 * sidebarMicIndicatorVerticalPadding};
}

QSize SidebarMicIndicator::minimumSizeHint() const
{
    return {2 * (outerPadding + sidebarMicIndicatorHorizontalPadding) + iconSize, sizeHint().height()};
}

void SidebarMicIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(nameFont());
    // The capsule hugs its content and stays inside the sidebar's padding; a long name is cut at
    // its end.
    const int available = width() - 2 * (outerPadding + sidebarMicIndicatorHorizontalPadding) - iconSize - sidebarMicIndicatorSpacing;
    const QString shown = metrics.elidedText(m_deviceName, Qt::ElideRight, std::max(0, available));
    const int contentWidth = iconSize + sidebarMicIndicatorSpacing + metrics.horizontalAdvance(shown);
    const QRectF capsule(outerPadding, 0, contentWidth + 2 * sidebarMicIndicatorHorizontalPadding, height());
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(path, Theme::withOpacity(Theme::primary(palette()), 0.04));

    const QColor secondary = Theme::secondary(palette());
    const qreal left = outerPadding + sidebarMicIndicatorHorizontalPadding;
    SymbolProvider::paint(painter, QRectF(left, (height() - iconSize) / 2.0, iconSize, iconSize), symbolName(), secondary);
    painter.setFont(nameFont());
    painter.setPen(secondary);
    painter.drawText(QRectF(left + iconSize + sidebarMicIndicatorSpacing, 0, metrics.horizontalAdvance(shown) + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace vantu

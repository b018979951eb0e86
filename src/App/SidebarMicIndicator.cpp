#include "App/SidebarMicIndicator.h"

#include "Audio/AudioDeviceManager.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {
constexpr int outerPadding = 20;
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 4;
constexpr int iconSize = 10;
} // namespace

SidebarMicIndicator::SidebarMicIndicator(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(outerPadding + horizontalPadding, verticalPadding, outerPadding + horizontalPadding,
                            verticalPadding);
    row->setSpacing(5);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(iconSize, iconSize);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_name = new ElidedLabel(this);
    QFont nameFont = font();
    nameFont.setPixelSize(10);
    m_name->setFont(nameFont);
    m_name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    row->addWidget(m_name, 0, Qt::AlignVCenter);
    row->addStretch(1);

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
    updateLook();
    Q_EMIT refreshed();
}

void SidebarMicIndicator::updateLook()
{
    const QColor secondary = Theme::secondary(palette());
    m_icon->setPixmap(SymbolProvider::pixmap(symbolName(), iconSize, secondary, devicePixelRatioF()));
    QPalette namePalette = m_name->palette();
    namePalette.setColor(QPalette::WindowText, secondary);
    m_name->setPalette(namePalette);
    m_name->setFullText(m_deviceName);
    update();
}

void SidebarMicIndicator::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

void SidebarMicIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int right = m_name->geometry().right() + 1 + horizontalPadding;
    const QRectF capsule(outerPadding, 0, std::max(0, right - outerPadding), height());
    const qreal radius = capsule.height() / 2;
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    painter.fillPath(path, Theme::withOpacity(Theme::primary(palette()), 0.04));
}

} // namespace vantu

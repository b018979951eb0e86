#pragma once

#include <QWidget>

namespace vantu {

// The sidebar's note of the microphone in use: a small capsule with a microphone symbol (a wave for
// a Bluetooth device) and the device's name. It follows device changes and the user's choice in the
// settings screen ("AudioDeviceManager.devicesDidChange", user-defaults changes). It subscribes
// once, with itself as the subscriptions' context, so they end with it: a main window built anew
// leaves nothing that points at an indicator that is gone.
class SidebarMicIndicator : public QWidget {
    Q_OBJECT
public:
    explicit SidebarMicIndicator(QWidget* parent = nullptr);

    QString deviceName() const { return m_deviceName; }
    bool isBluetooth() const { return m_isBluetooth; }
    QString symbolName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Reads the effective input device's name ("Unknown" when it has none) and whether it is a
    // Bluetooth device, each from a fresh lookup of the effective device.
    void refresh();

Q_SIGNALS:
    void refreshed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont nameFont() const;

    QString m_deviceName;
    bool m_isBluetooth = false;
};

} // namespace vantu

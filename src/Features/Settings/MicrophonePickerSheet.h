#pragma once

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vantu {

class MicrophoneCard;
class AudioDeviceListState;
class MicrophonePreview;
class SymbolButton;

// The microphone picker the settings screen opens over its window: the system-default entry, one
// card per offered input device and, while the saved microphone is unplugged, a greyed card with
// its stored name. The selected card shows the preview's live level, so the user sees which
// microphone hears them. A choice is stored and the stream moved to it at once, and the sheet stays
// open: only its close button closes it. 420 pixels wide, it grows with its cards.
//
// The sheet keeps no state of its own: the devices, the choice and the default input's name live
// in `state`, which `reloadDevices` refreshes; the sheet runs it when shown and at every change of
// the device list. It starts the preview when shown and stops it when hidden.
class MicrophonePickerSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 420;

    MicrophonePickerSheet(MicrophonePreview& micPreview, AudioDeviceListState& state,
                          std::function<void()> reloadDevices, QWidget* parent = nullptr);
    ~MicrophonePickerSheet() override;

    // The cards in order: the system default, the devices, the unplugged device when there is one.
    const QList<MicrophoneCard*>& cards() const { return m_cards; }
    SymbolButton* closeButton() const { return m_closeButton; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The name of the saved microphone while it is unplugged, when one is stored.
    static std::optional<QString> unpluggedDeviceName();

    void refreshCards();
    void choose(std::optional<quint32> deviceID);
    void applyLook();
    void fitHeight();

    MicrophonePreview& m_preview;
    AudioDeviceListState& m_state;
    std::function<void()> m_reloadDevices;
    bool m_onScreen = false;

    QLabel* m_titleLabel;
    SymbolButton* m_closeButton;
    QLabel* m_descriptionLabel;
    QVBoxLayout* m_cardLayout;
    QList<MicrophoneCard*> m_cards;
    // The card that shows the level, when one does.
    MicrophoneCard* m_levelCard = nullptr;
};

} // namespace vantu

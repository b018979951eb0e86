#include "Features/Settings/MicrophonePickerSheet.h"

#include "Audio/AudioDeviceListState.h"
#include "Audio/AudioDeviceManager.h"
#include "Audio/MicrophonePreview.h"
#include "Features/Settings/MicrophoneCard.h"
#include "Features/Settings/SettingsStyle.h"
#include "Features/Settings/SymbolButton.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SettingsKeys.h"
#include "Localization/Localized.h"
#include "Widgets/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vantu {

namespace {

// The audio layer names a device's kind in the interface's source language; the names are marked
// here for the catalogues and looked up when shown.
[[maybe_unused]] constexpr const char* deviceKindLabels[] = {QT_TRID_NOOP("內建麥克風"), QT_TRID_NOOP("藍牙麥克風"),
                                                              QT_TRID_NOOP("外部麥克風")};

} // namespace

MicrophonePickerSheet::MicrophonePickerSheet(MicrophonePreview& micPreview, AudioDeviceListState& state,
                                             std::function<void()> reloadDevices, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_preview(micPreview)
    , m_state(state)
    , m_reloadDevices(std::move(reloadDevices))
    , m_titleLabel(new QLabel(this))
    , m_closeButton(new SymbolButton({.symbol = QStringLiteral("xmark"),
                                      .symbolSize = 11,
                                      .side = 24,
                                      .symbolColor = [](const QPalette& p) { return Theme::secondary(p); },
                                      .circleColor = [](const QPalette& p) { return Theme::quaternary(p); }},
                                     this))
    , m_descriptionLabel(new QLabel(this))
    , m_cardLayout(new QVBoxLayout)
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(SettingsStyle::sizedFont(font(), 15, QFont::DemiBold));
    m_titleLabel->setText(localized("麥克風"));
    header->addWidget(m_titleLabel, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    column->addLayout(header);
    connect(m_closeButton, &QAbstractButton::clicked, this, &QDialog::reject);

    m_descriptionLabel->setTextFormat(Qt::PlainText);
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setFont(SettingsStyle::sizedFont(font(), 12));
    m_descriptionLabel->setText(localized("選擇能夠捕捉您聲音的麥克風。如果音量條沒有移動，請嘗試其他麥克風。"));
    column->addWidget(m_descriptionLabel);

    m_cardLayout->setSpacing(8);
    column->addLayout(m_cardLayout);

    connect(&m_state, &AudioDeviceListState::audioDevicesChanged, this, &MicrophonePickerSheet::refreshCards);
    connect(&m_state, &AudioDeviceListState::selectedDeviceIDChanged, this, &MicrophonePickerSheet::refreshCards);
    connect(&m_state, &AudioDeviceListState::defaultDeviceNameChanged, this, &MicrophonePickerSheet::refreshCards);
    connect(&m_preview, &MicrophonePreview::levelChanged, this, [this](float level) {
        if (m_levelCard != nullptr)
            m_levelCard->setLevel(level);
    });

    applyLook();
    refreshCards();
}

MicrophonePickerSheet::~MicrophonePickerSheet()
{
    // A sheet destroyed while on screen leaves the preview stopped, as hiding it would.
    if (m_onScreen)
        m_preview.stop();
}

std::optional<QString> MicrophonePickerSheet::unpluggedDeviceName()
{
    const std::optional<QString> uid = AudioDeviceManager::selectedDeviceUID();
    if (!uid || AudioDeviceManager::deviceID(*uid))
        return std::nullopt;
    std::optional<QString> name = SettingsKeys::selectedAudioDeviceName.optionalValue();
    if (!name || name->isEmpty())
        return std::nullopt;
    return name;
}

void MicrophonePickerSheet::refreshCards()
{
    const QList<AudioDevice>& devices = m_state.audioDevices();
    const quint32 selected = m_state.selectedDeviceID();
    const bool deviceSelected = selected != 0 && std::any_of(devices.begin(), devices.end(), [selected](const AudioDevice& device) {
                                    return device.id == selected;
                                });

    QList<MicrophoneCard::Values> wanted;
    QString defaultTitle = localized("自動檢測");
    if (const std::optional<QString>& name = m_state.defaultDeviceName())
        defaultTitle += QStringLiteral(" (") + *name + QLatin1Char(')');
    wanted.append({.title = defaultTitle,
                   .subtitle = localized("使用系統預設麥克風"),
                   .isSelected = !deviceSelected,
                   .isDisabled = false,
                   .level = !deviceSelected ? std::optional<float>(m_preview.level()) : std::nullopt,
                   .action = [this] { choose(std::nullopt); }});
    for (const AudioDevice& device : devices) {
        const bool isSelected = deviceSelected && device.id == selected;
        const quint32 id = device.id;
        wanted.append({.title = device.name,
                       .subtitle = localized(AudioDeviceManager::deviceKindLabel(device.id)),
                       .isSelected = isSelected,
                       .isDisabled = false,
                       .level = isSelected ? std::optional<float>(m_preview.level()) : std::nullopt,
                       .action = [this, id] { choose(id); }});
    }
    if (const std::optional<QString> name = unpluggedDeviceName()) {
        wanted.append({.title = *name,
                       .subtitle = localized("裝置未連線"),
                       .isSelected = false,
                       .isDisabled = true,
                       .level = std::nullopt,
                       .action = {}});
    }

    // Cards are reused in place: the card being pressed may be the one whose action got us here.
    while (m_cards.size() > wanted.size()) {
        MicrophoneCard* card = m_cards.takeLast();
        m_cardLayout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_levelCard = nullptr;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const bool showsLevel = wanted[i].level.has_value();
        if (i < m_cards.size()) {
            m_cards[i]->setValues(std::move(wanted[i]));
        } else {
            auto* card = new MicrophoneCard(std::move(wanted[i]), this);
            m_cardLayout->addWidget(card);
            // On a sheet already on screen a new card would only show on a later turn of the
            // event loop, and the height fitted now would leave it out.
            card->show();
            m_cards.append(card);
        }
        if (showsLevel)
            m_levelCard = m_cards[i];
    }
    fitHeight();
}

void MicrophonePickerSheet::choose(std::optional<quint32> deviceID)
{
    // The binding first, so that the settings screen shows the choice at once.
    m_state.setSelectedDeviceID(deviceID.value_or(0));
    AudioDeviceManager::selectDevice(deviceID);
    m_preview.switchDevice();
}

void MicrophonePickerSheet::fitHeight()
{
    QLayout* column = layout();
    column->activate();
    const int height = column->hasHeightForWidth() ? column->heightForWidth(sheetWidth) : column->sizeHint().height();
    setFixedHeight(std::max(height, column->minimumSize().height()));
}

void MicrophonePickerSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_onScreen)
        return;
    m_onScreen = true;
    NotificationCenter::defaultCenter().addObserver(AudioDeviceManager::devicesDidChangeNotification, this,
                                                    [this](const Notification&) {
                                                        if (m_reloadDevices)
                                                            m_reloadDevices();
                                                    });
    if (m_reloadDevices)
        m_reloadDevices();
    m_preview.start();
}

void MicrophonePickerSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!m_onScreen || isVisible())
        return;
    m_onScreen = false;
    NotificationCenter::defaultCenter().removeObservers(this);
    m_preview.stop();
}

void MicrophonePickerSheet::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog: only the close button closes the picker.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MicrophonePickerSheet::applyLook()
{
    SettingsStyle::setTextColor(m_descriptionLabel, Theme::secondary(palette()));
    update();
}

void MicrophonePickerSheet::paintEvent(QPaintEvent*)
{
    SettingsStyle::paintSheetBackground(*this);
}

void MicrophonePickerSheet::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

} // namespace vantu

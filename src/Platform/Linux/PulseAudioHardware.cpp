#include "Platform/Linux/PulseAudioHardware.h"

#include "Foundation/Log.h"
#include "Platform/Linux/PulseConnection.h"
#include "Platform/Linux/PulseInputStream.h"

#include <QMetaObject>
#include <QPointer>
#include <condition_variable>
#include <mutex>

VANTU_LOGGING_CATEGORY(lcPulseDevices, "PulseAudio")

namespace vantu {

namespace {

QString propertyOf(const pa_proplist* properties, const char* key)
{
    const char* value = properties ? pa_proplist_gets(properties, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// Bluetooth by bus or API (PulseAudio's module says "bluez", PipeWire's "bluez5"); built in by form factor; a source that is not hardware and sits on no
// bus is made by the server out of others (remap, null, combine …); everything else is attached.
AudioTransport transportOf(const pa_source_info& info)
{
    const QString bus = propertyOf(info.proplist, PA_PROP_DEVICE_BUS);
    const QString api = propertyOf(info.proplist, PA_PROP_DEVICE_API);
    if (bus == QLatin1String("bluetooth") || api.startsWith(QLatin1String("bluez")))
        return AudioTransport::bluetooth;
    if (propertyOf(info.proplist, PA_PROP_DEVICE_FORM_FACTOR) == QLatin1String("internal"))
        return AudioTransport::builtIn;
    if (!(info.flags & PA_SOURCE_HARDWARE) && bus.isEmpty())
        return AudioTransport::aggregate;
    return AudioTransport::external;
}

} // namespace

struct PulseAudioHardware::Table {
    PulseConnection& connection = PulseConnection::shared();

    mutable std::mutex mutex;
    std::condition_variable loadedCondition;
    QList<AudioHardwareDevice> devices;  // under mutex
    quint32 defaultInputId = 0;          // under mutex
    bool loaded = false;                 // under mutex: a first table arrived (or the connection failed)
    QPointer<PulseAudioHardware> owner;  // read on the loop thread only to post signals

    // Loop thread only (main-loop lock held):
    bool monitoring = false;
    bool refreshing = false;
    bool refreshAgain = false;
    int pendingQueries = 0;
    QList<AudioHardwareDevice> staging;
    QString stagingDefaultSource;

    void subscribe(pa_context* context);
    void refresh(pa_context* context);
    void queryFinished();
    void commit(QList<AudioHardwareDevice> newDevices, quint32 newDefault);
};

void PulseAudioHardware::Table::subscribe(pa_context* context)
{
    pa_context_set_subscribe_callback(
        context,
        [](pa_context* c, pa_subscription_event_type_t, uint32_t, void* userdata) {
            static_cast<Table*>(userdata)->refresh(c);
        },
        this);
    if (pa_operation* operation = pa_context_subscribe(
            context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr))
        pa_operation_unref(operation);
    refresh(context);
}

void PulseAudioHardware::Table::refresh(pa_context* context)
{
    if (refreshing) {
        refreshAgain = true;
        return;
    }
    refreshing = true;
    refreshAgain = false;
    staging.clear();
    stagingDefaultSource.clear();
    pendingQueries = 2;

    pa_operation* sources = pa_context_get_source_info_list(
        context,
        [](pa_context*, const pa_source_info* info, int eol, void* userdata) {
            auto* table = static_cast<Table*>(userdata);
            if (eol != 0) {
                table->queryFinished();
                return;
            }
            AudioHardwareDevice device;
            device.id = info->index + 1;
            device.uid = QString::fromUtf8(info->name);
            device.name = info->description && *info->description ? QString::fromUtf8(info->description) : device.uid;
            device.hasInput = info->monitor_of_sink == PA_INVALID_INDEX;
            device.transport = transportOf(*info);
            table->staging.append(device);
        },
        this);
    if (sources)
        pa_operation_unref(sources);
    else
        queryFinished();

    pa_operation* server = pa_context_get_server_info(
        context,
        [](pa_context*, const pa_server_info* info, void* userdata) {
            auto* table = static_cast<Table*>(userdata);
            if (info && info->default_source_name)
                table->stagingDefaultSource = QString::fromUtf8(info->default_source_name);
            table->queryFinished();
        },
        this);
    if (server)
        pa_operation_unref(server);
    else
        queryFinished();
}

void PulseAudioHardware::Table::queryFinished()
{
    if (--pendingQueries > 0)
        return;
    quint32 defaultId = 0;
    for (const AudioHardwareDevice& device : std::as_const(staging)) {
        if (device.uid == stagingDefaultSource && device.hasInput)
            defaultId = device.id;
    }
    commit(staging, defaultId);
    refreshing = false;
    if (refreshAgain && connection.context() && pa_context_get_state(connection.context()) == PA_CONTEXT_READY)
        refresh(connection.context());
}

void PulseAudioHardware::Table::commit(QList<AudioHardwareDevice> newDevices, quint32 newDefault)
{
    bool listChanged = false;
    bool defaultChanged = false;
    {
        std::lock_guard lock(mutex);
        listChanged = devices != newDevices;
        defaultChanged = defaultInputId != newDefault;
        devices = std::move(newDevices);
        defaultInputId = newDefault;
        loaded = true;
    }
    loadedCondition.notify_all();
    if (!owner)
        return;
    PulseAudioHardware* target = owner.data();
    if (listChanged)
        QMetaObject::invokeMethod(target, &AudioHardware::deviceListChanged, Qt::QueuedConnection);
    if (defaultChanged)
        QMetaObject::invokeMethod(target, &AudioHardware::defaultInputChanged, Qt::QueuedConnection);
}

PulseAudioHardware::PulseAudioHardware()
    : m_table(std::make_shared<Table>())
{
    m_table->owner = this;
    // The table lives as long as the connection may call into it.
    std::weak_ptr<Table> weakTable = m_table;
    m_table->connection.addStateListener([weakTable](bool ready) {
        auto table = weakTable.lock();
        if (!table || !table->monitoring)
            return;
        if (ready) {
            table->subscribe(table->connection.context());
        } else {
            table->refreshing = false;
            table->commit({}, 0);
        }
    });
}

PulseAudioHardware::~PulseAudioHardware()
{
    PulseConnection::Locker lock(m_table->connection);
    m_table->monitoring = false;
    m_table->owner = nullptr;
}

void PulseAudioHardware::startMonitoring()
{
    PulseConnection& connection = m_table->connection;
    if (!connection.mainloop())
        return;
    bool alreadyReady = false;
    {
        PulseConnection::Locker lock(connection);
        if (!m_table->monitoring) {
            m_table->monitoring = true;
            alreadyReady = connection.context() && pa_context_get_state(connection.context()) == PA_CONTEXT_READY;
            if (alreadyReady)
                m_table->subscribe(connection.context());
        }
    }
    if (!alreadyReady && connection.ensureConnected() != 0) {
        std::lock_guard lock(m_table->mutex);
        m_table->loaded = true;
        return;
    }
    std::unique_lock lock(m_table->mutex);
    if (!m_table->loadedCondition.wait_for(lock, std::chrono::seconds(5), [this] { return m_table->loaded; }))
        qCWarning(lcPulseDevices) << "The PulseAudio device list did not arrive in time";
}

QList<AudioHardwareDevice> PulseAudioHardware::devices() const
{
    std::lock_guard lock(m_table->mutex);
    return m_table->devices;
}

quint32 PulseAudioHardware::defaultInputDeviceId() const
{
    std::lock_guard lock(m_table->mutex);
    return m_table->defaultInputId;
}

std::unique_ptr<AudioInputStream> PulseAudioHardware::createInputStream()
{
    return std::make_unique<PulseInputStream>();
}

} // namespace vantu

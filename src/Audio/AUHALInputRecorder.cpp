#include "Audio/AUHALInputRecorder.h"

#include "Audio/AUHALError.h"
#include "Audio/AudioBreadcrumb.h"
#include "Audio/SampleRateConverter.h"
#include "Foundation/Log.h"
#include "Platform/AudioHardware.h"

#include <algorithm>

VANTU_LOGGING_CATEGORY(lcAUHAL, "AUHALInput")

namespace vantu {

namespace {

AUHALError errorFor(const AudioInputStream::Failure& failure, const AudioInputStream& stream)
{
    using Stage = AudioInputStream::Stage;
    using Kind = AUHALError::Kind;
    const QString text = stream.statusText(failure.status);
    switch (failure.stage) {
    case Stage::connect: return AUHALError(Kind::instanceCreationFailed, failure.status, text);
    case Stage::device: return AUHALError(Kind::setDeviceFailed, failure.status, text);
    case Stage::format: return AUHALError(Kind::getFormatFailed, failure.status, text);
    case Stage::stream: return AUHALError(Kind::setFormatFailed, failure.status, text);
    case Stage::initialize: return AUHALError(Kind::initializeFailed, failure.status, text);
    case Stage::start: return AUHALError(Kind::startFailed, failure.status, text);
    }
    return AUHALError(Kind::initializeFailed, failure.status, text);
}

} // namespace

AUHALInputRecorder::AUHALInputRecorder()
    : AUHALInputRecorder(AudioHardware::shared())
{
}

AUHALInputRecorder::AUHALInputRecorder(AudioHardware& hardware)
    : m_hardware(hardware)
{
}

AUHALInputRecorder::~AUHALInputRecorder()
{
    teardown();
}

void AUHALInputRecorder::setup(quint32 deviceID)
{
    if (m_stream)
        teardown();
    std::unique_ptr<AudioInputStream> stream = m_hardware.createInputStream();
    if (!stream)
        throw AUHALError(AUHALError::Kind::componentNotFound);

    double nativeRate = 0;
    const auto failure = stream->open(
        deviceID, [this](const float* samples, qsizetype frameCount) { handleInput(samples, frameCount); },
        nativeRate);
    if (failure)
        throw errorFor(*failure, *stream);
    const AudioFormat native{nativeRate, 1};
    if (!native.isValid()) {
        stream->close();
        throw AUHALError(AUHALError::Kind::invalidFormat);
    }

    const bool needsResample = nativeRate != 48000.0;
    std::unique_ptr<SampleRateConverter> converter;
    qsizetype capacity = 4800;
    if (needsResample) {
        converter = std::make_unique<SampleRateConverter>(nativeRate, m_processingFormat.sampleRate);
        if (!converter->isValid()) {
            stream->close();
            throw AUHALError(AUHALError::Kind::invalidFormat);
        }
        capacity = qsizetype(quint32(nativeRate * 0.1));
    }

    // The stream is still paused: nothing reads these fields yet.
    m_nativeFormat = native;
    m_renderCapacity = std::max<qsizetype>(1, capacity);
    m_hasConverter = needsResample;
    m_processingQueue.sync([this, &converter] { m_converter = std::move(converter); });
    m_stream = std::move(stream);

    qCInfo(lcAUHAL).noquote()
        << QStringLiteral("PulseAudio stream setup complete — device %1, native %2 Hz").arg(deviceID).arg(nativeRate, 0, 'f', 6);
    leaveAudioBreadcrumb(QStringLiteral("audio.auhal"), QStringLiteral("PulseAudio stream setup complete"),
                         {{QStringLiteral("deviceID"), QVariant::fromValue<quint32>(deviceID)},
                          {QStringLiteral("nativeSampleRate"), nativeRate},
                          {QStringLiteral("needsResample"), needsResample}});
}

void AUHALInputRecorder::start()
{
    if (!m_stream)
        throw AUHALError(AUHALError::Kind::notSetUp);
    m_delivering.store(true);
    if (const auto failure = m_stream->start()) {
        m_delivering.store(false);
        throw AUHALError(AUHALError::Kind::startFailed, failure->status, m_stream->statusText(failure->status));
    }
    qCInfo(lcAUHAL) << "PulseAudio stream started";
}

void AUHALInputRecorder::teardown()
{
    // Nothing is delivered from here on, also what is queued already.
    m_delivering.store(false);
    if (m_stream) {
        // Once closed, the audio thread neither runs nor will run handleInput().
        m_stream->close();
        m_stream.reset();
        qCInfo(lcAUHAL) << "PulseAudio stream teardown complete";
        leaveAudioBreadcrumb(QStringLiteral("audio.auhal"), QStringLiteral("PulseAudio stream teardown"));
    }
    // Cleared on the queue, after a delivery in progress has finished.
    std::unique_ptr<SampleRateConverter> converter;
    BufferHandler handler;
    m_processingQueue.sync([this, &converter, &handler] {
        converter = std::move(m_converter);
        handler = std::move(m_onBuffer);
        m_onBuffer = nullptr;
    });
    m_nativeFormat.reset();
    m_renderCapacity = 0;
    m_hasConverter = false;
}

void AUHALInputRecorder::setOnBuffer(BufferHandler handler)
{
    m_processingQueue.sync([this, &handler] { m_onBuffer = std::move(handler); });
}

void AUHALInputRecorder::handleInput(const float* samples, qsizetype frameCount)
{
    // Audio thread: copy and hand over. A fragment longer than the render buffer is split, in order.
    if (!m_nativeFormat || m_renderCapacity <= 0 || !samples || frameCount <= 0)
        return;
    for (qsizetype offset = 0; offset < frameCount; offset += m_renderCapacity) {
        const qsizetype frames = std::min(m_renderCapacity, frameCount - offset);
        AudioBuffer copy = AudioBuffer::fromMono(std::span<const float>(samples + offset, size_t(frames)), *m_nativeFormat);
        if (!copy.hasFloatData())
            continue;
        m_processingQueue.async([this, copy = std::move(copy)] { deliver(copy); });
    }
}

void AUHALInputRecorder::deliver(const AudioBuffer& buffer)
{
    if (!m_delivering.load())
        return;
    std::optional<AudioBuffer> output;
    if (m_converter)
        output = convertBuffer(buffer, *m_converter, m_processingFormat);
    else
        output = buffer;
    if (!output)
        return;
    // A copy, so that a handler that tears the recorder down does not destroy itself mid-call.
    const BufferHandler handler = m_onBuffer;
    if (handler && m_delivering.load())
        handler(*output);
}

std::optional<AudioBuffer> AUHALInputRecorder::convertBuffer(const AudioBuffer& buffer, SampleRateConverter& converter,
                                                             const AudioFormat& format)
{
    if (!buffer.hasFloatData() || !format.isValid() || buffer.sampleRate() <= 0)
        return std::nullopt;
    const double ratio = format.sampleRate / buffer.sampleRate();
    const qsizetype capacity = qsizetype(quint32(ratio * double(buffer.frameLength()))) + 1;
    AudioFormat mono = format;
    mono.channelCount = 1;
    AudioBuffer output(mono, capacity);
    if (!output.hasFloatData())
        return std::nullopt;
    const qsizetype written = converter.process(buffer.channelData(0), buffer.frameLength(), output.channelData(0), capacity);
    if (written <= 0)
        return std::nullopt;
    output.setFrameLength(written);
    return output;
}

std::optional<AudioBuffer> AUHALInputRecorder::copyPCMBuffer(const AudioBuffer& buffer)
{
    if (!buffer.hasFloatData())
        return std::nullopt;
    AudioBuffer copy(buffer.format(), buffer.frameLength());
    if (!copy.hasFloatData())
        return std::nullopt;
    copy.setFrameLength(buffer.frameLength());
    for (int channel = 0; channel < buffer.channelCount(); ++channel) {
        const float* source = buffer.channelData(channel);
        float* target = copy.channelData(channel);
        if (!source || !target)
            return std::nullopt;
        std::copy(source, source + buffer.frameLength(), target);
    }
    return copy;
}

} // namespace vantu

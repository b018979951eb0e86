#include "Audio/AudioBuffer.h"

#include <algorithm>

namespace vantu {

AudioBuffer::AudioBuffer(const AudioFormat& format, qsizetype frameCapacity)
{
    if (!format.isValid() || frameCapacity < 0)
        return;
    m_format = format;
    m_capacity = frameCapacity;
    // At least one element so that a zero-capacity buffer of a valid format still has float data.
    m_samples = QList<float>(std::max<qsizetype>(1, frameCapacity * format.channelCount), 0.0f);
}

AudioBuffer AudioBuffer::fromMono(std::span<const float> samples, const AudioFormat& format)
{
    AudioFormat mono = format;
    mono.channelCount = 1;
    AudioBuffer buffer(mono, qsizetype(samples.size()));
    if (!buffer.hasFloatData())
        return buffer;
    std::copy(samples.begin(), samples.end(), buffer.channelData(0));
    buffer.m_length = qsizetype(samples.size());
    return buffer;
}

bool AudioBuffer::setFrameLength(qsizetype length)
{
    if (length < 0 || length > m_capacity)
        return false;
    m_length = length;
    return true;
}

const float* AudioBuffer::channelData(int channel) const
{
    if (!hasFloatData() || channel < 0 || channel >= m_format.channelCount)
        return nullptr;
    return m_samples.constData() + qsizetype(channel) * m_capacity;
}

float* AudioBuffer::channelData(int channel)
{
    if (!hasFloatData() || channel < 0 || channel >= m_format.channelCount)
        return nullptr;
    return m_samples.data() + qsizetype(channel) * m_capacity;
}

std::span<const float> AudioBuffer::samples(int channel) const
{
    const float* data = channelData(channel);
    if (!data)
        return {};
    return {data, size_t(m_length)};
}

} // namespace vantu

#include "Audio/AudioRingBuffer.h"

#include <algorithm>

namespace vantu {

AudioRingBuffer::AudioRingBuffer(double duration, double sampleRate)
    : m_maxFrames(std::max<qsizetype>(0, qsizetype(duration * sampleRate)))
{
}

void AudioRingBuffer::append(const AudioBuffer& buffer)
{
    std::lock_guard lock(m_lock);
    m_buffers.push_back(buffer);
    m_totalFrames += buffer.frameLength();
    while (m_totalFrames > m_maxFrames && !m_buffers.empty()) {
        m_totalFrames -= m_buffers.front().frameLength();
        m_buffers.pop_front();
    }
}

AudioBufferList AudioRingBuffer::drain()
{
    std::lock_guard lock(m_lock);
    AudioBufferList buffers(std::make_move_iterator(m_buffers.begin()), std::make_move_iterator(m_buffers.end()));
    m_buffers.clear();
    m_totalFrames = 0;
    return buffers;
}

void AudioRingBuffer::removeAll()
{
    std::lock_guard lock(m_lock);
    m_buffers.clear();
    m_totalFrames = 0;
}

qsizetype AudioRingBuffer::totalFrames() const
{
    std::lock_guard lock(m_lock);
    return m_totalFrames;
}

qsizetype AudioRingBuffer::bufferCount() const
{
    std::lock_guard lock(m_lock);
    return qsizetype(m_buffers.size());
}

} // namespace vantu

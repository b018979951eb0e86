#pragma once

#include "Platform/AudioInputStream.h"

struct pa_stream;

namespace vantu {

class PulseConnection;

// A PulseAudio record stream on one source at the source's native rate, float32 mono, with a
// fragment of about 10 ms (PA_STREAM_ADJUST_LATENCY; without it the server sends very large
// fragments). The stream stays on its source: when the source goes away, delivery ends.
class PulseInputStream final : public AudioInputStream {
public:
    PulseInputStream();
    ~PulseInputStream() override;

    std::optional<Failure> open(quint32 deviceId, ReadHandler handler, double& nativeSampleRate) override;
    std::optional<Failure> start() override;
    void close() override;
    // pa_strerror's text.
    QString statusText(int status) const override;

private:
    static void streamStateChanged(pa_stream* stream, void* userdata);
    static void streamReadable(pa_stream* stream, size_t bytes, void* userdata);
    void releaseLocked();

    PulseConnection& m_connection;
    pa_stream* m_stream = nullptr; // under the main-loop lock
    ReadHandler m_handler;         // called on the loop thread, under the lock
};

} // namespace vantu

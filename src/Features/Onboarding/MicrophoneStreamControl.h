#pragma once

namespace vantu {

// What a screen needs of the shared microphone stream to honour "alwaysListening": keep it open, or
// close it. The process's implementation forwards to AudioStreamHub::shared(); tests give a fake so
// that flipping a switch opens no real device. GUI thread.
class MicrophoneStreamControl {
public:
    virtual ~MicrophoneStreamControl();

    // Starts the stream unless it runs already.
    virtual void ensureRunning() = 0;
    // Closes the stream.
    virtual void stop() = 0;

    // The shared stream of the process.
    static MicrophoneStreamControl& shared();
};

} // namespace vantu

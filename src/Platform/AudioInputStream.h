#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace vantu {

// A capture stream on one input device: mono 32-bit float samples at the device's native rate,
// delivered in small fragments (about 10 ms) to a read handler on the audio system's own thread.
//
// Calling order: open() → start() → fragments flow → close(). A stream is not reopened after
// close(); the owner makes a new one. open() and start() block until the audio system answers;
// call them off the GUI thread where possible.
class AudioInputStream {
public:
    // The step that failed, with the audio system's status code (always non-zero).
    enum class Stage {
        connect,     // no connection to the audio system
        device,      // no such device, or it cannot be recorded from
        format,      // the device's native format could not be read
        stream,      // the stream could not be created with the requested format
        initialize,  // the stream did not become ready
        start,       // the stream did not start
    };
    struct Failure {
        Stage stage;
        int status;
    };
    // Called on the audio system's thread for every fragment, in capture order. `samples` is valid
    // only during the call; the handler copies what it keeps and must return quickly.
    using ReadHandler = std::function<void(const float* samples, qsizetype frameCount)>;

    virtual ~AudioInputStream();

    // Opens a paused stream on the device. On success returns no failure and `nativeSampleRate`
    // holds the device's rate; on failure nothing stays open.
    virtual std::optional<Failure> open(quint32 deviceId, ReadHandler handler, double& nativeSampleRate) = 0;
    // Starts the delivery of fragments.
    virtual std::optional<Failure> start() = 0;
    // Stops and releases the stream; once it returns the handler is never called again, and no
    // call of it is in progress. Safe to call more than once, or without open().
    virtual void close() = 0;

    // The audio system's own text for one of its status codes; empty when it has none.
    virtual QString statusText(int status) const;
};

} // namespace vantu

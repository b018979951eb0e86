#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>

class QNetworkReply;

namespace vantu {

class Timer;

// Holds one network reply to its limits, on the application clock: an inactivity limit that
// restarts with every sign of life of the transfer, an overall deadline that does not, and a cap on
// the size of the answer. A peer that trickles an answer one byte at a time meets the deadline; one
// that sends more than the cap (or announces it) is cut off at once. Whichever limit is met first
// aborts the reply, and `outcome()` tells its owner which one it was.
//
// Lives on the reply's thread and as its child: it goes with the reply.
class ReplyWatch : public QObject {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::milliseconds inactivity;
        std::chrono::milliseconds deadline;
        qint64 maximumAnswerBytes;
    };

    enum class Outcome {
        running,        // no limit met (the reply may well have finished)
        inactive,       // no sign of life within the inactivity limit
        deadlinePassed, // the overall deadline passed
        tooLarge,       // the answer is, or announced that it would be, larger than the cap
    };

    // Starts watching at once.
    ReplyWatch(QNetworkReply* reply, Limits limits);

    Outcome outcome() const { return m_outcome; }
    // The inactivity limit or the deadline ended the reply.
    bool timedOut() const { return m_outcome == Outcome::inactive || m_outcome == Outcome::deadlinePassed; }
    // The cap ended the reply, or the whole answer arrived before the watch saw it grow past it.
    bool answerTooLarge() const;
    // Stops every timer (the owner has what it needs).
    void stop();

private:
    void end(Outcome outcome);
    void checkSize(qint64 received, qint64 announced);

    QPointer<QNetworkReply> m_reply;
    Limits m_limits;
    Timer* m_inactivityTimer;
    Timer* m_deadlineTimer;
    Outcome m_outcome = Outcome::running;
};

} // namespace vantu

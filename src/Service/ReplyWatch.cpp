#include "Service/ReplyWatch.h"

#include "Foundation/Clock.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace vantu {

ReplyWatch::ReplyWatch(QNetworkReply* reply, Limits limits)
    : QObject(reply)
    , m_reply(reply)
    , m_limits(limits)
    , m_inactivityTimer(Clock::shared().createTimer(this))
    , m_deadlineTimer(Clock::shared().createTimer(this))
{
    m_inactivityTimer->setSingleShot(true);
    m_deadlineTimer->setSingleShot(true);
    connect(m_inactivityTimer, &Timer::timeout, this, [this] { end(Outcome::inactive); });
    connect(m_deadlineTimer, &Timer::timeout, this, [this] { end(Outcome::deadlinePassed); });

    // Every sign of life restarts the inactivity limit, never the deadline.
    const auto alive = [this] {
        if (m_outcome == Outcome::running)
            m_inactivityTimer->start(m_limits.inactivity);
    };
    // Qt emits the progress signals at most every 100 ms; every arrival of answer bytes is
    // signalled by readyRead, and the unread answer is all there is to measure.
    connect(reply, &QNetworkReply::uploadProgress, this, alive);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, alive](qint64 received, qint64 total) {
        alive();
        checkSize(received, total);
    });
    connect(reply, &QIODevice::readyRead, this, [this, alive] {
        alive();
        if (m_reply)
            checkSize(m_reply->bytesAvailable(), -1);
    });
    // A declared length over the cap ends the reply before its body arrives.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_reply)
            checkSize(0, m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::finished, this, &ReplyWatch::stop);

    m_inactivityTimer->start(m_limits.inactivity);
    m_deadlineTimer->start(m_limits.deadline);
}

bool ReplyWatch::answerTooLarge() const
{
    return m_outcome == Outcome::tooLarge || (m_reply && m_reply->bytesAvailable() > m_limits.maximumAnswerBytes);
}

void ReplyWatch::stop()
{
    m_inactivityTimer->stop();
    m_deadlineTimer->stop();
}

void ReplyWatch::checkSize(qint64 received, qint64 announced)
{
    if (received > m_limits.maximumAnswerBytes || announced > m_limits.maximumAnswerBytes)
        end(Outcome::tooLarge);
}

void ReplyWatch::end(Outcome outcome)
{
    if (m_outcome != Outcome::running || !m_reply || m_reply->isFinished())
        return;
    m_outcome = outcome;
    stop();
    m_reply->abort();
}

} // namespace vantu

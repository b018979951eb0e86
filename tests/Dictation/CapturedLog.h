#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

namespace vantu::test {

// Records every log message while alive (and still prints nothing), so tests can check the exact
// lines a component writes.
class CapturedLog {
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString message;
    };

    CapturedLog() { s_current = this; m_previous = qInstallMessageHandler(&CapturedLog::handle); }
    ~CapturedLog() { qInstallMessageHandler(m_previous); s_current = nullptr; }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    QList<Line> lines() const { QMutexLocker lock(&m_mutex); return m_lines; }
    void clear() { QMutexLocker lock(&m_mutex); m_lines.clear(); }

    // The messages logged under "ai.vantu.app." + `category`.
    QStringList messages(const QString& category) const
    {
        QStringList result;
        for (const Line& line : lines()) {
            if (line.category == QStringLiteral("ai.vantu.app.") + category)
                result.append(line.message);
        }
        return result;
    }

    bool contains(const QString& category, QtMsgType type, const QString& message) const
    {
        for (const Line& line : lines()) {
            if (line.category == QStringLiteral("ai.vantu.app.") + category && line.type == type && line.message == message)
                return true;
        }
        return false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (CapturedLog* log = s_current) {
            QMutexLocker lock(&log->m_mutex);
            log->m_lines.append({type, QString::fromUtf8(context.category ? context.category : ""), message});
        }
    }

    static inline CapturedLog* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<Line> m_lines;
};

} // namespace vantu::test

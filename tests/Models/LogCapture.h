#pragma once

// Collects the log messages of the running test (category, level, text) while it lives.

#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

namespace vantu::test {

class LogCapture {
public:
    struct Entry {
        QString category;
        QtMsgType type;
        QString message;
    };

    LogCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    // Messages of the category "ai.vantu.app.<category>".
    QList<Entry> of(const QString& category) const
    {
        QMutexLocker locker(&m_mutex);
        QList<Entry> result;
        for (const Entry& entry : m_entries) {
            if (entry.category == QStringLiteral("ai.vantu.app.") + category)
                result.append(entry);
        }
        return result;
    }
    QStringList messages(const QString& category) const
    {
        QStringList result;
        for (const Entry& entry : of(category))
            result << entry.message;
        return result;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (LogCapture* self = s_current) {
            QMutexLocker locker(&self->m_mutex);
            self->m_entries.append({QString::fromUtf8(context.category ? context.category : ""), type, message});
        }
    }

    static inline LogCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};

} // namespace vantu::test

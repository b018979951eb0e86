#pragma once

#include "Platform/TextRecognizer.h"

#include <QMutex>

namespace vantu {

// Answers every recognition with the result a test set, and keeps the languages it was asked for.
class FakeTextRecognizer final : public TextRecognizer {
public:
    Result recognize(const QImage&, const QStringList& languages) override
    {
        QMutexLocker lock(&m_mutex);
        m_languages = languages;
        return m_result;
    }
    void setResult(Result result) { QMutexLocker lock(&m_mutex); m_result = std::move(result); }
    QStringList lastLanguages() const { QMutexLocker lock(&m_mutex); return m_languages; }

private:
    mutable QMutex m_mutex;
    Result m_result;
    QStringList m_languages;
};

} // namespace vantu

#pragma once

#include "Platform/WindowCapture.h"

#include <QMutex>

namespace vantu {

// Answers every capture with the result a test set, and counts the captures.
class FakeWindowCapture final : public WindowCapture {
public:
    Result captureWindow(quint32 windowNumber) override
    {
        QMutexLocker lock(&m_mutex);
        ++m_captures;
        m_lastWindow = windowNumber;
        return m_result;
    }
    void setResult(Result result) { QMutexLocker lock(&m_mutex); m_result = std::move(result); }
    int captures() const { QMutexLocker lock(&m_mutex); return m_captures; }
    quint32 lastWindow() const { QMutexLocker lock(&m_mutex); return m_lastWindow; }

private:
    mutable QMutex m_mutex;
    Result m_result;
    int m_captures = 0;
    quint32 m_lastWindow = 0;
};

} // namespace vantu

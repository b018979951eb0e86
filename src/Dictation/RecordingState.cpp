#include "Dictation/RecordingState.h"

#include "Localization/Localized.h"

namespace vantu {

QString RecordingState::statusText() const
{
    switch (m_kind) {
    case Kind::error: return localized("錯誤：%1").arg(m_message);
    case Kind::prompt: return m_title;
    case Kind::idle: return localized("就緒");
    case Kind::recording: return localized("錄音中⋯");
    case Kind::processing: return localized("處理中⋯");
    }
    return {};
}

namespace {

bool equivalent(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

} // namespace

bool operator==(const RecordingState& a, const RecordingState& b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case RecordingState::Kind::error: return equivalent(a.m_message, b.m_message);
    case RecordingState::Kind::prompt:
        return equivalent(a.m_title, b.m_title) && equivalent(a.m_message, b.m_message)
            && equivalent(a.m_actionLabel, b.m_actionLabel);
    default: return true;
    }
}

} // namespace vantu

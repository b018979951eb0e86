#pragma once

#include <QMetaType>
#include <QString>

namespace vantu {

// What the dictation engine is doing now: one value, held by the recording orchestrator and copied
// to the indicator, the menu's status line and the update manager. A value type; equal values are
// the same case with equal payloads.
class RecordingState {
public:
    // In declaration order.
    enum class Kind { error, prompt, idle, recording, processing };

    RecordingState() = default; // idle

    static RecordingState error(QString message) { return {Kind::error, std::move(message), {}, {}}; }
    static RecordingState prompt(QString title, QString message, QString actionLabel)
    {
        return {Kind::prompt, std::move(message), std::move(title), std::move(actionLabel)};
    }
    static RecordingState idle() { return {Kind::idle}; }
    static RecordingState recording() { return {Kind::recording}; }
    static RecordingState processing() { return {Kind::processing}; }

    Kind kind() const { return m_kind; }
    bool is(Kind kind) const { return m_kind == kind; }

    // error: the message.
    const QString& message() const { return m_message; }
    // prompt: its three texts (the prompt's message is message()).
    const QString& title() const { return m_title; }
    const QString& actionLabel() const { return m_actionLabel; }

    // The menu's status line: "錯誤：<message>", the prompt's title as stored, "就緒", "錄音中⋯" or
    // "處理中⋯", each but the title localized now.
    QString statusText() const;

    // Same case; for error the messages, for prompt the three texts pairwise. Strings compare as
    // canonically equivalent Unicode.
    friend bool operator==(const RecordingState& a, const RecordingState& b);

private:
    RecordingState(Kind kind, QString message = {}, QString title = {}, QString actionLabel = {})
        : m_kind(kind), m_message(std::move(message)), m_title(std::move(title)), m_actionLabel(std::move(actionLabel))
    {
    }

    Kind m_kind = Kind::idle;
    QString m_message;
    QString m_title;
    QString m_actionLabel;
};

} // namespace vantu

Q_DECLARE_METATYPE(vantu::RecordingState)

#pragma once

#include <QString>

namespace vantu {

// Where the update manager's check for a newer version stands. A value type; equal values are the
// same case with equal text.
class UpdateCheckState {
public:
    enum class Kind { idle, checking, available, downloaded, readyToInstall, upToDate, error };

    UpdateCheckState() = default; // idle

    static UpdateCheckState idle() { return {Kind::idle}; }
    static UpdateCheckState checking() { return {Kind::checking}; }
    static UpdateCheckState available(QString version) { return {Kind::available, std::move(version)}; }
    static UpdateCheckState downloaded(QString version) { return {Kind::downloaded, std::move(version)}; }
    static UpdateCheckState readyToInstall(QString version) { return {Kind::readyToInstall, std::move(version)}; }
    static UpdateCheckState upToDate() { return {Kind::upToDate}; }
    static UpdateCheckState error(QString message) { return {Kind::error, std::move(message)}; }

    Kind kind() const { return m_kind; }
    bool is(Kind kind) const { return m_kind == kind; }
    // available, downloaded, readyToInstall: the new version; empty otherwise.
    QString version() const { return hasVersion() ? m_text : QString(); }
    // error: its message; empty otherwise.
    QString message() const { return m_kind == Kind::error ? m_text : QString(); }

    friend bool operator==(const UpdateCheckState&, const UpdateCheckState&) = default;

private:
    UpdateCheckState(Kind kind, QString text = {}) : m_kind(kind), m_text(std::move(text)) {}
    bool hasVersion() const
    {
        return m_kind == Kind::available || m_kind == Kind::downloaded || m_kind == Kind::readyToInstall;
    }

    Kind m_kind = Kind::idle;
    QString m_text;
};

} // namespace vantu

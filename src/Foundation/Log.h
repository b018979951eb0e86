#pragma once

#include <QDebug>
#include <QLoggingCategory>
#include <QString>
#include <QVariant>

// Logging: one QLoggingCategory per type, named "ai.vantu.app." + the type's category.
//   VANTU_LOGGING_CATEGORY(lcOrchestrator, "Orchestrator")   in the .cpp
//   qCDebug(lcOrchestrator)     debug
//   qCInfo(lcOrchestrator)      info
//   qCWarning(lcOrchestrator)   error
//   qCCritical(lcOrchestrator)  fault
// User data (transcripts, addresses, names, e-mail) goes through vantu::Private / vantu::redacted(),
// which print "<private>" unless the environment has VANTU_LOG_PRIVATE=1. Tokens, header values and
// the query of a callback address are never logged at all.
#define VANTU_LOGGING_CATEGORY(name, category) Q_LOGGING_CATEGORY(name, "ai.vantu.app." category)
#define VANTU_DECLARE_LOGGING_CATEGORY(name) Q_DECLARE_LOGGING_CATEGORY(name)

namespace vantu {

// The log subsystem: the bundle identifier.
QString logSubsystem();

// True when VANTU_LOG_PRIVATE=1 (read once, at the first log of a private value).
bool logPrivateValues();

// A value that is shown in the log only when private values are enabled.
struct Private {
    QVariant value;
    explicit Private(QVariant v) : value(std::move(v)) {}
};

// The text itself when private values are shown, else "<private>". For QString::arg().
QString redacted(const QString& text);

} // namespace vantu

QDebug operator<<(QDebug debug, const vantu::Private& value);

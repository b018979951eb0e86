#pragma once

#include "Models/PersistentModel.h"
#include "Models/Predicate.h"

#include <QDateTime>

namespace vantu {

// One finished dictation (a history row). `audioData` and `sttData` live in external storage:
// lists and counts of records never read them; they load on first access and go with the row.
class DictationRecord final : public PersistentModel {
    Q_OBJECT
public:
    enum Field {
        TimestampField, RawTranscriptField, PolishedTextField, DurationSecondsField, CharacterCountField,
        AudioDataField, SttDataField, SourceAppField, ModeNameField, UserEmailField
    };

    static const EntityDescription& entityDescription();

    // `timestamp` = the current time.
    DictationRecord(const QString& rawTranscript, const QString& polishedText, double durationSeconds,
                    qint64 characterCount, const std::optional<QByteArray>& audioData = std::nullopt,
                    const std::optional<QByteArray>& sttData = std::nullopt,
                    const std::optional<QString>& sourceApp = std::nullopt,
                    const std::optional<QString>& modeName = std::nullopt,
                    const std::optional<QString>& userEmail = std::nullopt);

    // The records owned by `email`; with none, the records without an owner.
    static Predicate userEmailPredicate(const std::optional<QString>& email);

    QDateTime timestamp() const { return value(TimestampField).toDateTime(); }
    void setTimestamp(const QDateTime& date) { setValue(TimestampField, date); }
    QString rawTranscript() const { return value(RawTranscriptField).toString(); }
    void setRawTranscript(const QString& text) { setValue(RawTranscriptField, text); }
    QString polishedText() const { return value(PolishedTextField).toString(); }
    void setPolishedText(const QString& text) { setValue(PolishedTextField, text); }
    double durationSeconds() const { return value(DurationSecondsField).toDouble(); }
    void setDurationSeconds(double seconds) { setValue(DurationSecondsField, seconds); }
    qint64 characterCount() const { return value(CharacterCountField).toLongLong(); }
    void setCharacterCount(qint64 count) { setValue(CharacterCountField, count); }
    std::optional<QByteArray> audioData() const { return externalData(AudioDataField); }
    void setAudioData(const std::optional<QByteArray>& data) { setExternalData(AudioDataField, data); }
    std::optional<QByteArray> sttData() const { return externalData(SttDataField); }
    void setSttData(const std::optional<QByteArray>& data) { setExternalData(SttDataField, data); }
    std::optional<QString> sourceApp() const { return optionalString(SourceAppField); }
    void setSourceApp(const std::optional<QString>& name) { setOptionalString(SourceAppField, name); }
    std::optional<QString> modeName() const { return optionalString(ModeNameField); }
    void setModeName(const std::optional<QString>& name) { setOptionalString(ModeNameField, name); }
    std::optional<QString> userEmail() const { return optionalString(UserEmailField); }
    void setUserEmail(const std::optional<QString>& email) { setOptionalString(UserEmailField, email); }

private:
    explicit DictationRecord(Blank) : PersistentModel(entityDescription()) {}
};

} // namespace vantu

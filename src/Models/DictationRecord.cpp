#include "Models/DictationRecord.h"

#include "Foundation/Clock.h"

namespace vantu {

const EntityDescription& DictationRecord::entityDescription()
{
    static const EntityDescription entity(
        QStringLiteral("DictationRecord"),
        {FieldDescription::date(QStringLiteral("timestamp")).indexed(),
         FieldDescription::string(QStringLiteral("rawTranscript")),
         FieldDescription::string(QStringLiteral("polishedText")),
         FieldDescription::real(QStringLiteral("durationSeconds")),
         FieldDescription::int64(QStringLiteral("characterCount")),
         FieldDescription::data(QStringLiteral("audioData")).optional().externalStorage(),
         FieldDescription::data(QStringLiteral("sttData")).optional().externalStorage(),
         FieldDescription::string(QStringLiteral("sourceApp")).optional(),
         FieldDescription::string(QStringLiteral("modeName")).optional(),
         FieldDescription::string(QStringLiteral("userEmail")).optional()},
        {}, [] { return std::shared_ptr<PersistentModel>(new DictationRecord(Blank{})); },
        // One owner's records by time, with the two fields the usage statistics sum: those read the
        // index alone, never the rows.
        {{QStringLiteral("userEmail"), QStringLiteral("timestamp"), QStringLiteral("durationSeconds"),
          QStringLiteral("characterCount")}});
    return entity;
}

DictationRecord::DictationRecord(const QString& rawTranscript, const QString& polishedText, double durationSeconds,
                                 qint64 characterCount, const std::optional<QByteArray>& audioData,
                                 const std::optional<QByteArray>& sttData, const std::optional<QString>& sourceApp,
                                 const std::optional<QString>& modeName, const std::optional<QString>& userEmail)
    : PersistentModel(entityDescription())
{
    setTimestamp(Clock::shared().now());
    setRawTranscript(rawTranscript);
    setPolishedText(polishedText);
    setDurationSeconds(durationSeconds);
    setCharacterCount(characterCount);
    setAudioData(audioData);
    setSttData(sttData);
    setSourceApp(sourceApp);
    setModeName(modeName);
    setUserEmail(userEmail);
}

Predicate DictationRecord::userEmailPredicate(const std::optional<QString>& email)
{
    return Predicate::equal(QStringLiteral("userEmail"), email ? QVariant(*email) : QVariant());
}

} // namespace vantu

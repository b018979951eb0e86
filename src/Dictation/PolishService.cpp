#include "Dictation/PolishService.h"

#include "Dictation/PolishPrompts.h"
#include "Foundation/Log.h"
#include "Service/VantuAPIClient.h"

#include <QMap>

VANTU_LOGGING_CATEGORY(lcPolishService, "PolishService")

namespace vantu {

namespace {

QVariantMap message(const char* role, const QString& content)
{
    return {{QStringLiteral("role"), QString::fromLatin1(role)}, {QStringLiteral("content"), content}};
}

} // namespace

QList<QVariantMap> PolishService::buildMessages(const QString& rules, const QString& transcript, const QString& locale,
                                                const std::optional<QString>& outputLocale,
                                                const std::optional<QString>& screenText,
                                                const std::optional<QString>& customInstructions)
{
    const bool translating = PolishPrompts::isTranslation(locale, outputLocale);
    QList<QVariantMap> messages;

    messages.append(message("system", translating
                                          ? PolishPrompts::translationSystemPrompt(*outputLocale, customInstructions)
                                          : PolishPrompts::systemPrompt(locale, customInstructions)));
    messages.append(message("user", rules));
    messages.append(message("assistant", PolishPrompts::rulesAcknowledgement(locale)));

    if (screenText) {
        messages.append(message("user", PolishPrompts::screenContextMessage(*screenText, locale)));
        messages.append(message("assistant", PolishPrompts::screenContextAcknowledgement(locale)));
    }

    for (const PolishPrompts::FewShotPair& pair : PolishPrompts::fewShotExamples(locale, outputLocale)) {
        messages.append(message("user", pair.user));
        messages.append(message("assistant", pair.assistant));
    }

    if (translating) {
        messages.append(message("user", PolishPrompts::outputLanguageDirective(*outputLocale)));
        messages.append(message("assistant", PolishPrompts::outputLanguageAcknowledgement(*outputLocale)));
    }

    if (customInstructions) {
        const QString reminder = PolishPrompts::customInstructionsReminder(*customInstructions, locale);
        if (!reminder.isEmpty()) {
            messages.append(message("user", reminder));
            messages.append(message("assistant", PolishPrompts::customInstructionsAcknowledgement(locale)));
        }
    }

    messages.append(message("user", QStringLiteral("<transcript>") + transcript + QStringLiteral("</transcript>")));
    return messages;
}

QCoro::Task<PolishOutput> PolishService::polish(QString transcript, QString locale, std::optional<QString> outputLocale,
                                                std::optional<QString> screenText,
                                                std::optional<QString> customInstructions,
                                                QList<VocabularyGroup> vocabulary, CancellationToken cancellation)
{
    QString rules = PolishPrompts::polishingRules(locale);
    if (!vocabulary.isEmpty())
        rules += PolishPrompts::categorizedVocabularySection(vocabulary, locale);
    co_return co_await send(buildMessages(rules, transcript, locale, outputLocale, screenText, customInstructions), locale,
                            screenText.has_value(), std::move(cancellation));
}

QCoro::Task<PolishOutput> PolishService::send(QList<QVariantMap> messages, std::optional<QString> language,
                                              std::optional<bool> hasScreenContext, CancellationToken cancellation)
{
    QList<QMap<QString, QString>> entries;
    for (const QVariantMap& message : messages) {
        QMap<QString, QString> entry;
        for (auto it = message.constBegin(); it != message.constEnd(); ++it)
            entry.insert(it.key(), it.value().toString());
        entries.append(entry);
    }
    VantuAPIClient& client = m_client ? *m_client : VantuAPIClient::shared();
    co_return co_await client.polish(std::move(entries), std::move(language), hasScreenContext, std::move(cancellation));
}

} // namespace vantu

#pragma once

#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantu {

// One of the built-in mode templates of the modes screen's gallery. A template is constant program
// data: applying it creates an ordinary mode that keeps no link to it, and nothing of it is stored
// or synced. Its identity (of gallery items and of the preview sheet) is its raw value.
class ModePreset {
public:
    // In gallery order.
    enum Case { formalEmail, casualChat, bulletNotes, codeReview, translateEnglish };

    // An application bound by default: its identifier and the name shown on its chip.
    struct DefaultApp {
        QString bundleID;
        QString displayName;

        friend bool operator==(const DefaultApp&, const DefaultApp&) = default;
    };

    constexpr ModePreset(Case value = formalEmail) : m_case(value) {}

    // The five templates in gallery order.
    static QList<ModePreset> allCases();
    // The template whose raw value is exactly `rawValue` (case-sensitive); none for any other text.
    static std::optional<ModePreset> fromRawValue(const QString& rawValue);

    Case value() const { return m_case; }
    // The case name: "formalEmail", "casualChat", "bulletNotes", "codeReview", "translateEnglish".
    QString rawValue() const;
    QString id() const { return rawValue(); }

    // The name and the one-line description in the current interface language, looked up at each
    // call; a catalogue without the text gives the Traditional Chinese key.
    QString displayName() const;
    QString subtitle() const;
    // Their keys.
    QString displayNameKey() const;
    QString subtitleKey() const;

    // The symbol name, the instruction text, the output language (none: no translation) and the
    // bindings that a mode created from the template receives. Not localised.
    QString iconName() const;
    QString prompt() const;
    std::optional<QString> outputLanguage() const;
    QList<DefaultApp> defaultApps() const;
    QStringList defaultURLPatterns() const;

    friend constexpr bool operator==(ModePreset a, ModePreset b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(ModePreset preset, size_t seed = 0)
{
    return ::qHash(static_cast<int>(preset.value()), seed);
}

} // namespace vantu

Q_DECLARE_METATYPE(vantu::ModePreset)

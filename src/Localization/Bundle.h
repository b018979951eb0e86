#pragma once

#include <QString>

#include <memory>
#include <optional>

class QTranslator;

namespace vantu {

// A resource bundle of interface texts: either one of the translation catalogues compiled into the
// program (":/translations/vantu_<name>.qm", named like the locales they serve: "en", "zh-Hans",
// "ja", "ko"), or the main bundle, which has no catalogue and answers every key with the key itself
// (the keys are the Traditional Chinese texts). Cheap to copy; safe to use from any thread.
class Bundle {
public:
    // The main bundle.
    Bundle() = default;

    static Bundle main() { return Bundle(); }

    // The catalogue with this name, when the program ships one and it loads; opened once per name.
    static std::optional<Bundle> open(const QString& name);

    // The resource path a catalogue of this name has.
    static QString resourcePath(const QString& name);

    // The catalogue's name ("en", "ja" …); empty for the main bundle.
    const QString& name() const { return m_name; }
    bool isMain() const { return m_translator == nullptr; }

    // The translation of `key`, else the key itself.
    QString localizedString(const QString& key) const;

private:
    Bundle(QString name, std::shared_ptr<const QTranslator> translator);

    QString m_name;
    std::shared_ptr<const QTranslator> m_translator;
};

} // namespace vantu

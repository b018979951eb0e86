#pragma once

#include "Models/PersistentModel.h"

namespace vantu {

class DictationMode;

// Binds one web-site host pattern to a dictation mode.
class URLBinding final : public PersistentModel {
    Q_OBJECT
public:
    enum Field { PatternField, ModeField };

    static const EntityDescription& entityDescription();

    explicit URLBinding(const QString& pattern);

    QString pattern() const { return value(PatternField).toString(); }
    void setPattern(const QString& pattern) { setValue(PatternField, pattern); }
    // The owning mode; setting it puts the binding into that mode's `urlBindings`.
    std::shared_ptr<DictationMode> mode() const;
    void setMode(const std::shared_ptr<DictationMode>& mode);

private:
    explicit URLBinding(Blank) : PersistentModel(entityDescription()) {}
};

} // namespace vantu

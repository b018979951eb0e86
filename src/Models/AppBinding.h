#pragma once

#include "Models/PersistentModel.h"

namespace vantu {

class DictationMode;

// Binds one application (by its desktop-file id or WM_CLASS) to a dictation mode.
class AppBinding final : public PersistentModel {
    Q_OBJECT
public:
    enum Field { BundleIDField, DisplayNameField, ModeField };

    static const EntityDescription& entityDescription();

    AppBinding(const QString& bundleID, const QString& displayName);

    QString bundleID() const { return value(BundleIDField).toString(); }
    void setBundleID(const QString& bundleID) { setValue(BundleIDField, bundleID); }
    QString displayName() const { return value(DisplayNameField).toString(); }
    void setDisplayName(const QString& displayName) { setValue(DisplayNameField, displayName); }
    // The owning mode; setting it puts the binding into that mode's `appBindings`.
    std::shared_ptr<DictationMode> mode() const;
    void setMode(const std::shared_ptr<DictationMode>& mode);

private:
    explicit AppBinding(Blank) : PersistentModel(entityDescription()) {}
};

} // namespace vantu

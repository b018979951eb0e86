#include "Features/Modes/ModesViewModel.h"

#include "Foundation/Clock.h"
#include "Foundation/Log.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Models/URLBinding.h"
#include "Sync/SyncManager.h"

#include <algorithm>
#include <limits>

VANTU_LOGGING_CATEGORY(lcModes, "ModesViewModel")

namespace vantu {

namespace {

// A record a screen still holds after its row was deleted (or one that never had a row).
bool modesViewModelIsGone(const PersistentModel* object)
{
    return !object || object->isRemoved() || !object->modelContext();
}

void saveIgnoringFailure(ModelContext& context)
{
    try {
        context.save();
    } catch (const PersistenceError& error) {
        // The changes stay pending and reach the store with the next save that succeeds.
        qCWarning(lcModes) << "Saving the modes failed:" << error.description();
    }
}

std::optional<ModesViewModel::Modes> fetchAllModes(ModelContext& context)
{
    try {
        return context.fetch<DictationMode>();
    } catch (const PersistenceError& error) {
        qCWarning(lcModes) << "Reading the modes failed:" << error.description();
        return std::nullopt;
    }
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

ModesViewModel::ModesViewModel(QObject* parent)
    : ModesViewModel(SyncManager::shared(), parent)
{
}

ModesViewModel::ModesViewModel(SyncManager& sync, QObject* parent)
    : QObject(parent)
    , m_sync(sync)
{
}

ModesViewModel::~ModesViewModel() = default;

void ModesViewModel::setSearchText(const QString& text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void ModesViewModel::setShowDeleteConfirmation(bool show)
{
    if (m_showDeleteConfirmation == show)
        return;
    m_showDeleteConfirmation = show;
    Q_EMIT showDeleteConfirmationChanged();
}

void ModesViewModel::setShowAppPicker(bool show)
{
    if (m_showAppPicker == show)
        return;
    m_showAppPicker = show;
    Q_EMIT showAppPickerChanged();
}

void ModesViewModel::setNewURLPattern(const QString& text)
{
    if (m_newURLPattern == text)
        return;
    m_newURLPattern = text;
    Q_EMIT newURLPatternChanged();
}

// MARK: - Creating

qint64 ModesViewModel::nextSortOrder(ModelContext& context)
{
    const std::optional<Modes> modes = fetchAllModes(context);
    if (!modes || modes->isEmpty())
        return 0;
    qint64 largest = std::numeric_limits<qint64>::min();
    for (const auto& mode : *modes)
        largest = std::max(largest, mode->sortOrder());
    // Any machine of the account can send the largest value; a new mode then shares it.
    if (largest == std::numeric_limits<qint64>::max())
        return largest;
    return largest + 1;
}

QUuid ModesViewModel::createMode(ModePreset preset, ModelContext& context)
{
    const QString name = preset.displayName();
    const qint64 sortOrder = nextSortOrder(context);
    auto mode = std::make_shared<DictationMode>(name, preset.prompt(), std::nullopt, preset.outputLanguage(), false,
                                                sortOrder, preset.iconName(), true);
    context.insert(mode);
    // As the template lists them: no duplicate test and no normalisation.
    for (const ModePreset::DefaultApp& app : preset.defaultApps()) {
        auto binding = std::make_shared<AppBinding>(app.bundleID, app.displayName);
        binding->setMode(mode);
        context.insert(binding);
    }
    for (const QString& pattern : preset.defaultURLPatterns()) {
        auto binding = std::make_shared<URLBinding>(pattern);
        binding->setMode(mode);
        context.insert(binding);
    }
    saveIgnoringFailure(context);
    const QUuid id = mode->id();
    m_sync.markModeDirty(id);
    return id;
}

QUuid ModesViewModel::createCustomMode(const QString& name, ModelContext& context)
{
    const qint64 sortOrder = nextSortOrder(context);
    auto mode = std::make_shared<DictationMode>(name, QString(), std::nullopt, std::nullopt, false, sortOrder,
                                                std::nullopt, true);
    context.insert(mode);
    saveIgnoringFailure(context);
    const QUuid id = mode->id();
    m_sync.markModeDirty(id);
    return id;
}

// MARK: - Bindings

void ModesViewModel::addAppBinding(const QString& bundleID, const QString& displayName,
                                   const std::shared_ptr<DictationMode>& mode, ModelContext& context)
{
    if (modesViewModelIsGone(mode.get()))
        return;
    for (const auto& existing : mode->appBindings()) {
        if (canonicallyEqual(existing->bundleID(), bundleID))
            return;
    }
    auto binding = std::make_shared<AppBinding>(bundleID, displayName);
    binding->setMode(mode);
    context.insert(binding);
    mode->setUpdatedAt(Clock::shared().now());
    saveIgnoringFailure(context);
    m_sync.markModeDirty(mode->id());
}

void ModesViewModel::addURLPattern(const QString& typed, const std::shared_ptr<DictationMode>& mode,
                                   ModelContext& context)
{
    if (modesViewModelIsGone(mode.get()))
        return;
    const QString pattern = typed.trimmed().toLower();
    if (pattern.isEmpty())
        return;
    for (const auto& existing : mode->urlBindings()) {
        if (canonicallyEqual(existing->pattern(), pattern))
            return;
    }
    auto binding = std::make_shared<URLBinding>(pattern);
    binding->setMode(mode);
    context.insert(binding);
    mode->setUpdatedAt(Clock::shared().now());
    saveIgnoringFailure(context);
    m_sync.markModeDirty(mode->id());
    setNewURLPattern(QString());
}

void ModesViewModel::removeAppBinding(const std::shared_ptr<AppBinding>& binding, ModelContext& context)
{
    removeBinding(binding, binding ? binding->mode() : nullptr, context);
}

void ModesViewModel::removeURLBinding(const std::shared_ptr<URLBinding>& binding, ModelContext& context)
{
    removeBinding(binding, binding ? binding->mode() : nullptr, context);
}

void ModesViewModel::removeBinding(const std::shared_ptr<PersistentModel>& binding,
                                   const std::shared_ptr<DictationMode>& former, ModelContext& context)
{
    // A binding goes with its mode, also while that deletion is unsaved.
    if (modesViewModelIsGone(binding.get()) || (former && modesViewModelIsGone(former.get())))
        return;
    context.remove(binding);
    // The mode's wire record lists its bindings: losing one is a change of the mode.
    if (former)
        former->setUpdatedAt(Clock::shared().now());
    saveIgnoringFailure(context);
    if (former)
        m_sync.markModeDirty(former->id());
}

// MARK: - Mode fields

void ModesViewModel::touch(const std::shared_ptr<DictationMode>& mode)
{
    if (modesViewModelIsGone(mode.get()))
        return;
    mode->setUpdatedAt(Clock::shared().now());
    m_sync.markModeDirty(mode->id());
}

void ModesViewModel::setDefault(const std::shared_ptr<DictationMode>& mode, ModelContext& context)
{
    if (modesViewModelIsGone(mode.get()))
        return;
    const std::optional<Modes> modes = fetchAllModes(context);
    if (!modes)
        return;
    const QUuid chosen = mode->id();
    const QDateTime now = Clock::shared().now();
    for (const auto& each : *modes) {
        const bool isDefault = each->id() == chosen ? !each->isDefault() : false;
        if (each->isDefault() != isDefault)
            each->setUpdatedAt(now);
        each->setIsDefault(isDefault);
    }
    saveIgnoringFailure(context);
    for (const auto& each : *modes)
        m_sync.markModeDirty(each->id());
}

void ModesViewModel::toggleEnabled(const std::shared_ptr<DictationMode>& mode)
{
    if (modesViewModelIsGone(mode.get()))
        return;
    mode->setIsEnabled(!mode->isEnabled());
    mode->setUpdatedAt(Clock::shared().now());
    m_sync.markModeDirty(mode->id());
}

void ModesViewModel::reorder(const std::shared_ptr<DictationMode>& dragged, const std::shared_ptr<DictationMode>& target,
                             const Modes& modes)
{
    if (!dragged || !target || dragged->id() == target->id())
        return;
    // A live list can still hold a mode whose row is gone; it takes no place and gets no mark.
    Modes list;
    for (const auto& mode : modes) {
        if (!modesViewModelIsGone(mode.get()))
            list.append(mode);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->sortOrder() < b->sortOrder(); });
    auto indexOf = [&list](const QUuid& id) -> qsizetype {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i)->id() == id)
                return i;
        }
        return -1;
    };
    const qsizetype from = indexOf(dragged->id());
    const qsizetype to = indexOf(target->id());
    if (from < 0 || to < 0)
        return;
    list.insert(to, list.takeAt(from));
    const QDateTime now = Clock::shared().now();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto& mode = list.at(i);
        if (mode->sortOrder() != i) {
            mode->setSortOrder(i);
            mode->setUpdatedAt(now);
        }
        m_sync.markModeDirty(mode->id());
    }
}

void ModesViewModel::deleteMode(const std::shared_ptr<DictationMode>& mode, ModelContext& context)
{
    if (modesViewModelIsGone(mode.get()))
        return;
    const QUuid id = mode->id();
    context.remove(mode);
    saveIgnoringFailure(context);
    m_sync.markModeDeleted(id);
}

} // namespace vantu

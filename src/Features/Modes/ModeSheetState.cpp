#include "Features/Modes/ModeSheetState.h"

#include "Models/DictationMode.h"

namespace vantu {

ModeSheetState::ModeSheetState(QObject* parent)
    : QObject(parent)
{
}

ModeSheetState::~ModeSheetState() = default;

void ModeSheetState::setEditingMode(const std::shared_ptr<DictationMode>& mode)
{
    const bool same = (!m_editingMode && !mode) || (m_editingMode && mode && m_editingMode->id() == mode->id());
    m_editingMode = mode;
    if (!same)
        Q_EMIT editingModeChanged();
}

void ModeSheetState::setPreviewingPreset(const std::optional<ModePreset>& preset)
{
    if (m_previewingPreset == preset)
        return;
    m_previewingPreset = preset;
    Q_EMIT previewingPresetChanged();
}

} // namespace vantu

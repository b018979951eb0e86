#pragma once

#include "Features/Modes/ModePreset.h"

#include <QObject>

#include <memory>
#include <optional>

namespace vantu {

class DictationMode;

// Which sheet the main window shows over its content: the editor of a mode, the preview of a
// template, or none. One per main window, on the GUI thread; the modes screen opens a sheet by
// setting a field and the sheet closes by clearing them.
//
// Each signal fires only when its field changes. Two references to modes count as the same mode
// when they have the same `id`, so setting the mode again through a freshly fetched reference
// notifies nobody (the new reference is kept).
class ModeSheetState : public QObject {
    Q_OBJECT
public:
    explicit ModeSheetState(QObject* parent = nullptr);
    ~ModeSheetState() override;

    // The mode shown in the editor.
    const std::shared_ptr<DictationMode>& editingMode() const { return m_editingMode; }
    void setEditingMode(const std::shared_ptr<DictationMode>& mode);
    // The template shown in the preview.
    std::optional<ModePreset> previewingPreset() const { return m_previewingPreset; }
    void setPreviewingPreset(const std::optional<ModePreset>& preset);

    // A sheet is open while either field is set; with both set, the editor is shown.
    bool isOpen() const { return m_editingMode || m_previewingPreset; }
    bool showsEditor() const { return m_editingMode != nullptr; }
    bool showsPreview() const { return !m_editingMode && m_previewingPreset; }

Q_SIGNALS:
    void editingModeChanged();
    void previewingPresetChanged();

private:
    std::shared_ptr<DictationMode> m_editingMode;
    std::optional<ModePreset> m_previewingPreset;
};

} // namespace vantu

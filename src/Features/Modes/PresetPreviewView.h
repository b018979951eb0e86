#pragma once

#include "Features/Modes/ModePreset.h"
#include "Features/Modes/ModeSheetPage.h"

#include <QList>

#include <functional>

class QLabel;

namespace vantu {

class BindingChip;
class ModeSheetBox;
class ModeSheetButton;

// The read-only preview of a built-in template in the mode sheet's side panel: the name, the
// speech language (always the global one, which a mode made from a template follows), the
// instructions and the default bindings that applying the template stores, as chips without remove
// buttons, or a hint box where the template binds nothing. It changes nothing itself: the close
// and apply buttons only call their callbacks. The texts and the language line follow
// "speechLanguage" live. GUI thread.
class PresetPreviewView : public ModeSheetPage {
    Q_OBJECT

public:
    PresetPreviewView(ModePreset preset, std::function<void()> onApply, std::function<void()> onClose,
                      QWidget* parent = nullptr);
    ~PresetPreviewView() override;

    ModePreset preset() const { return m_preset; }
    // The native name of the global speech language ("zh-TW" when unset), or the code itself
    // when the table has neither it nor its language.
    static QString languageName();

    // What the preview shows, for tests.
    ModeSheetButton* applyButton() const { return m_applyButton; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* languageLabel() const { return m_language; }
    QLabel* instructionsLabel() const { return m_instructions; }
    QList<BindingChip*> appChips() const { return m_appChips; }
    QList<BindingChip*> urlChips() const { return m_urlChips; }
    // Null when the template binds something of that kind.
    ModeSheetBox* appHint() const { return m_appHint; }
    ModeSheetBox* urlHint() const { return m_urlHint; }

protected:
    void applyLook() override;

private:
    QWidget* buildBody();
    QWidget* buildFooter();
    QLabel* boxLabel(int pixelSize);
    void retranslate();

    ModePreset m_preset;
    std::function<void()> m_onApply;

    QLabel* m_title = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_language = nullptr;
    QLabel* m_followNote = nullptr;
    QLabel* m_instructions = nullptr;
    QList<BindingChip*> m_appChips;
    QList<BindingChip*> m_urlChips;
    ModeSheetBox* m_appHint = nullptr;
    ModeSheetBox* m_urlHint = nullptr;
    QLabel* m_appHintLabel = nullptr;
    QLabel* m_urlHintLabel = nullptr;
    QLabel* m_footerNote = nullptr;
    ModeSheetButton* m_applyButton = nullptr;
};

} // namespace vantu

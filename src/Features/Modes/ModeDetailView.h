#pragma once

#include "Features/Modes/AppPickerPopover.h"
#include "Features/Modes/ModeSheetPage.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace vantu {

class BindingChip;
class DictationMode;
class ElidedLabel;
class FlowLayout;
class ModeSheetButton;
class ModelContext;
class ModesViewModel;
class ToggleSwitch;

// The editor of one dictation mode, shown in the mode sheet's side panel: its name, speech and
// output language, instructions, the applications and web hosts it is bound to, whether it is
// enabled and whether it is the default; and a delete button with a confirmation.
//
// It edits the stored record itself: there is no copy, no save and no cancel. Each control writes
// the record at once and reports it through the view model (touch: stamped and marked, not saved);
// binding and default changes go through the view model's operations, which save. A change of the
// name, the instructions or the enabled flag is touched wherever it came from (a sync pull too).
// The editor redraws whenever a field or a binding list of the mode changes, and follows the global
// speech language ("speechLanguage") live.
//
// Its three pieces of transient state (the application picker's and the confirmation's flags and
// the host field's text) live in the view model, which the sheet keeps across openings. Once the
// mode's row has been deleted (by a pull or a sign-out) the editor neither reads nor writes it.
// GUI thread.
class ModeDetailView : public ModeSheetPage {
    Q_OBJECT

public:
    // The strength of a picker that does not apply (following the global language, no translation).
    static constexpr double dimmedOpacity = 0.5;

    // What the caption under the bindings says, from which kinds of binding the mode has; empty
    // without bindings.
    static QString matchCaptionKey(bool hasAppBindings, bool hasURLBindings);
    // "zh-TW" when the family of `effectiveLanguageCode` is exactly "en", else "en-US".
    static QString defaultOutputLanguage(const QString& effectiveLanguageCode);

    // `viewModel` and `context` must outlive the editor.
    ModeDetailView(std::shared_ptr<DictationMode> mode, ModesViewModel& viewModel, ModelContext& context,
                   std::function<void()> onDelete, std::function<void()> onClose, QWidget* parent = nullptr);
    ~ModeDetailView() override;

    const std::shared_ptr<DictationMode>& mode() const { return m_mode; }
    // The stored "speechLanguage", "zh-TW" when absent.
    static QString globalLanguageCode();
    bool isFollowingGlobal() const;
    QString effectiveLanguageCode() const;
    bool isTranslating() const;
    QString defaultOutputLanguage() const;
    // The caption as shown (in the interface language); empty without bindings.
    QString matchCaption() const;

    // Adds the host field's text as a pattern (Return in the field, or the "新增" button).
    void addURLPattern();

    // What the editor shows, for tests.
    ElidedLabel* titleLabel() const { return m_title; }
    QLineEdit* nameField() const { return m_nameField; }
    QComboBox* speechLanguagePicker() const { return m_speechPicker; }
    ToggleSwitch* followGlobalSwitch() const { return m_followSwitch; }
    QComboBox* outputLanguagePicker() const { return m_outputPicker; }
    ToggleSwitch* translateSwitch() const { return m_translateSwitch; }
    QPlainTextEdit* instructionsEditor() const { return m_instructions; }
    QList<BindingChip*> appChips() const { return m_appChips; }
    QList<BindingChip*> urlChips() const { return m_urlChips; }
    QWidget* urlChipBlock() const { return m_urlChipBlock; }
    ModeSheetButton* addAppButton() const { return m_addAppButton; }
    QLineEdit* urlField() const { return m_urlField; }
    ModeSheetButton* addURLButton() const { return m_addURLButton; }
    QWidget* captionRow() const { return m_captionRow; }
    QLabel* captionLabel() const { return m_captionLabel; }
    ToggleSwitch* enabledSwitch() const { return m_enabledSwitch; }
    ToggleSwitch* defaultSwitch() const { return m_defaultSwitch; }
    ModeSheetButton* deleteButton() const { return m_deleteButton; }
    QMessageBox* deleteAlert() const { return m_deleteAlert; }
    AppPickerPopover* appPicker() const { return m_appPicker; }

protected:
    void changeEvent(QEvent* event) override;
    void applyLook() override;

private:
    bool isGone() const;
    QWidget* buildBody();
    QWidget* buildFooter();
    QComboBox* languagePicker(QWidget* parent);
    void fieldChanged(const QString& field);
    void refresh();
    void refreshLanguages();
    void rebuildAppChips();
    void rebuildURLChips();
    void refreshCaption();
    void showAppPickerIfAsked();
    void showDeleteAlertIfAsked();
    void retranslate();

    std::shared_ptr<DictationMode> m_mode;
    ModesViewModel& m_viewModel;
    ModelContext& m_context;
    std::function<void()> m_onDelete;
    QStringList m_shownAppIDs;
    QStringList m_shownPatterns;

    ElidedLabel* m_title = nullptr;
    QLineEdit* m_nameField = nullptr;
    QComboBox* m_speechPicker = nullptr;
    ToggleSwitch* m_followSwitch = nullptr;
    QComboBox* m_outputPicker = nullptr;
    ToggleSwitch* m_translateSwitch = nullptr;
    QPlainTextEdit* m_instructions = nullptr;
    QWidget* m_appChipBlock = nullptr;
    FlowLayout* m_appFlow = nullptr;
    QList<BindingChip*> m_appChips;
    ModeSheetButton* m_addAppButton = nullptr;
    QWidget* m_urlChipBlock = nullptr;
    FlowLayout* m_urlFlow = nullptr;
    QList<BindingChip*> m_urlChips;
    QLineEdit* m_urlField = nullptr;
    ModeSheetButton* m_addURLButton = nullptr;
    QWidget* m_captionRow = nullptr;
    QLabel* m_captionSymbol = nullptr;
    QLabel* m_captionLabel = nullptr;
    ToggleSwitch* m_enabledSwitch = nullptr;
    ToggleSwitch* m_defaultSwitch = nullptr;
    ModeSheetButton* m_deleteButton = nullptr;
    QPointer<QMessageBox> m_deleteAlert;
    QPointer<AppPickerPopover> m_appPicker;
};

} // namespace vantu

#pragma once

#include "Features/Modes/ModePreset.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QKeyEvent;
class QVariantAnimation;

namespace vantu {

class DictationMode;
class ModeDetailView;
class ModeSheetState;
class ModelContext;
class ModesViewModel;
class PresetPreviewView;
class SyncManager;

// Laid over the whole main window: while the window's ModeSheetState names a mode or a template,
// the mode editor or the template preview slides in as a 380-pixel panel from the right edge over
// a backdrop of black at 20 %. With nothing open it draws nothing and every click passes through
// to the content below.
//
// The sheet closes on Esc (even while a text field of the panel has the focus, which then never
// sees the key; a popup or a message box gets Esc first), on a click on the backdrop and on the
// panels' own close buttons. Closing the editor deletes its mode when the mode is left empty; the
// preview's apply button creates a mode from the template and closes without opening it. A mode
// whose row is deleted while its editor is open (by a pull or a sign-out) just closes the sheet.
//
// Opening, closing and switching (another mode or template) slide the panel and fade the backdrop
// over 200 ms. The overlay has its own ModesViewModel, distinct from the modes screen's, which
// keeps the editor's transient state across openings. GUI thread.
class ModeSheetOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 380;
    static constexpr int animationMilliseconds = 200;
    static constexpr double backdropOpacity = 0.2;

    // `context` and `state` must outlive the overlay. Marks go to the shared sync manager, or to
    // `sync`.
    ModeSheetOverlay(ModelContext& context, ModeSheetState& state, QWidget* parent = nullptr);
    ModeSheetOverlay(ModelContext& context, ModeSheetState& state, SyncManager& sync, QWidget* parent = nullptr);
    ~ModeSheetOverlay() override;

    // What is shown: "mode-" and the mode's upper-case UUID while editing, else "preset-" and the
    // template's raw value while previewing, else empty.
    static QString overlayID(const ModeSheetState& state);
    QString overlayID() const;

    // Closes whatever is open; an edited mode that is empty at this moment is deleted.
    void closeSheet();
    // The editor's delete, after its confirmation: closes, then deletes the mode.
    void deleteEditingMode(const std::shared_ptr<DictationMode>& mode);
    // The preview's apply: creates a mode from the template, then closes.
    void applyPreset(ModePreset preset);
    // The preview's close: closes, deleting nothing.
    void closePreview();

    // The Esc handling: an application event filter while installed (from construction on).
    void installEscMonitor();
    void removeEscMonitor();
    bool isEscMonitorInstalled() const { return m_escMonitorInstalled; }
    // Consumes Esc (a key press, or the shortcut check before it) meant for this window while a
    // sheet is open and no popup is; true when consumed.
    bool handleKeyDown(QObject* receiver, QKeyEvent* event);

    ModesViewModel& viewModel() const { return *m_viewModel; }
    // The panel sliding in or shown, and what it is (null when it is the other kind or none).
    QWidget* panel() const;
    ModeDetailView* editor() const;
    PresetPreviewView* preview() const;
    // The backdrop's strength, 0 (none) to 1 (20 % black), mid-animation included.
    double backdropProgress() const { return m_backdrop; }
    bool isAnimating() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Slide {
        QPointer<QWidget> panel;
        double progress = 0;
        bool leaving = false;
        QVariantAnimation* animation = nullptr;
    };

    ModeSheetOverlay(ModelContext& context, ModeSheetState& state, SyncManager* sync, QWidget* parent);
    void stateChanged();
    void modelChanged();
    QWidget* buildPanel();
    void startSlide(const std::shared_ptr<Slide>& moving, double target);
    void animateBackdrop(double target);
    void layoutPanels();
    bool isOverPanel(const QPoint& position) const;

    ModelContext& m_context;
    ModeSheetState& m_state;
    ModesViewModel* m_viewModel;
    QString m_shownID;
    std::shared_ptr<Slide> m_current;
    QList<std::shared_ptr<Slide>> m_slides;
    double m_backdrop = 0;
    QVariantAnimation* m_backdropAnimation;
    bool m_escMonitorInstalled = false;
    bool m_backdropPressed = false;
};

} // namespace vantu

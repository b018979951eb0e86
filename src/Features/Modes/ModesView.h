#pragma once

#include "Features/Modes/ModePreset.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QMimeData;
class QScrollArea;
class QVBoxLayout;

namespace vantu {

class AdaptiveGridLayout;
class CustomModeCard;
class DictationMode;
class ModeCardView;
class ModePresetCardView;
class ModeSheetState;
class ModelContext;
class ModesAddButton;
class ModesViewModel;
class SyncManager;

// The screen of the main window's modes tab: the user's modes as a grid of cards that a search
// filters by name and that dragging one card onto another reorders, then the gallery of the
// built-in templates with a card for an empty mode. Without modes an introduction takes the place
// of the search row and the grid.
//
// The screen writes nothing itself: store changes go through its own ModesViewModel, and the mode
// editor and the template preview open by setting a field of the main window's ModeSheetState.
// It follows the store: every change of the context refetches the modes (sorted by `sortOrder`)
// and redraws. Cards are kept per mode id across refetches, so they keep their hover and alert.
// Made anew each time the tab is chosen. GUI thread.
class ModesView : public QWidget {
    Q_OBJECT

public:
    using Modes = QList<std::shared_ptr<DictationMode>>;

    static constexpr int horizontalMargin = 24;
    static constexpr int verticalMargin = 16;
    static constexpr int blockSpacing = 24;

    // `context` and `modeSheet` must outlive the screen. Marks go to the shared sync manager, or to
    // `sync`.
    ModesView(ModelContext& context, ModeSheetState& modeSheet, QWidget* parent = nullptr);
    ModesView(ModelContext& context, ModeSheetState& modeSheet, SyncManager& sync, QWidget* parent = nullptr);
    ~ModesView() override;

    // The modes whose name contains `searchText`, ignoring case, in their order; all of them for an
    // empty text (a text of blanks is not empty).
    static Modes filteredModes(const Modes& modes, const QString& searchText);
    // The introduction shows without modes, and while every mode is blank and a sheet is open.
    static bool showsEmptyState(const Modes& modes, const ModeSheetState& modeSheet);
    // What a card offers to a drag: the mode's id as upper-case UUID text, without braces.
    static QString dragPayload(const DictationMode& mode);
    // The mode a dropped text names: exactly the 36-character UUID form of the id of one of
    // `modes`; none for anything else.
    static std::shared_ptr<DictationMode> droppedMode(const QString& text, const Modes& modes);

    // The live list, sorted by `sortOrder`, as last fetched.
    const Modes& modes() const { return m_modes; }
    bool showsEmptyState() const;
    ModesViewModel& viewModel() const { return *m_viewModel; }

    // The screen's operations.
    void openEditor(const std::shared_ptr<DictationMode>& mode);
    void previewTemplate(ModePreset preset);
    void createCustomModeAndEdit();
    // Moves the mode that the first item names onto `target`'s place among all modes, with a short
    // animation; false (nothing changes) when no item names an existing mode.
    bool handleDrop(const QStringList& items, const std::shared_ptr<DictationMode>& target);

    // What the screen shows, for tests.
    QList<ModeCardView*> shownModeCards() const;
    ModeCardView* cardFor(const QUuid& id) const { return m_cards.value(id); }
    QList<ModePresetCardView*> presetCards() const { return m_presetCards; }
    CustomModeCard* customModeCard() const { return m_customCard; }
    ModesAddButton* addButton() const { return m_addButton; }
    QLineEdit* searchField() const { return m_searchField; }
    QWidget* emptyStateBlock() const { return m_emptyState; }
    QWidget* searchBlock() const { return m_searchBlock; }
    QWidget* modeGrid() const { return m_modeGrid; }
    QLabel* galleryTitle() const { return m_galleryTitle; }
    QScrollArea* scrollArea() const { return m_scroll; }
    bool isMovingCards() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ModesView(ModelContext& context, ModeSheetState& modeSheet, SyncManager* sync, QWidget* parent);
    QWidget* buildContent();
    QWidget* buildEmptyState(QWidget* parent);
    QWidget* buildSearchBlock(QWidget* parent);
    QWidget* buildGallery(QWidget* parent);
    // Fetches the modes again and brings the cards in line.
    void refetch();
    // Shows the cards of the filtered modes in order, and the introduction or the search row.
    void updateShown();
    ModeCardView* makeCard(const std::shared_ptr<DictationMode>& mode);
    void startDrag(ModeCardView* card);
    void retranslate();
    void applyLook();

    ModelContext& m_context;
    ModeSheetState& m_modeSheet;
    ModesViewModel* m_viewModel;
    Modes m_modes;
    QHash<QUuid, ModeCardView*> m_cards;
    bool m_animateNextMove = false;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_emptyState = nullptr;
    QLabel* m_emptySymbol = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptySubtitle = nullptr;
    QWidget* m_searchBlock = nullptr;
    QFrame* m_searchBox = nullptr;
    QLabel* m_searchSymbol = nullptr;
    QLineEdit* m_searchField = nullptr;
    ModesAddButton* m_addButton = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_modeGrid = nullptr;
    AdaptiveGridLayout* m_modeLayout = nullptr;
    QLabel* m_galleryTitle = nullptr;
    QList<ModePresetCardView*> m_presetCards;
    CustomModeCard* m_customCard = nullptr;
    // The card under a pressed button, and where the press was, until a drag starts or the release.
    QPointer<ModeCardView> m_pressedCard;
    QPoint m_pressPosition;
};

} // namespace vantu

#pragma once

#include "Features/History/HistoryViewModel.h"
#include "Models/PersistentIdentifier.h"

#include <QHash>
#include <QMessageBox>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vantu {

class ActivitySpinner;
class ContentUnavailableView;
class HistoryCardView;
class HistoryFooterBar;
class ModelContext;
class VantuAPIClient;

// The history screen: a search box and the clear-all button above the signed-in user's dictations,
// newest first, under day headers ("今天", "昨天", then "M月d日" for earlier days), one
// HistoryCardView each, at most one of them expanded; the retention footer floats over the bottom
// edge without taking space from the list.
//
// Made anew each time the history tab is chosen, over the store's main context; it owns its
// HistoryViewModel, so leaving the tab ends any playback. It loads the first page whenever it is
// shown and on "dictationRecordSaved" and "authStateDidChange", reloads after the view model's
// delay when the search text changes, and asks for the next page when the last loaded card comes
// into view (checked on scrolling, resizing and after each layout). Cards are made for the loaded
// records only and kept across reloads by record. Clearing the history asks first, in a modal
// confirmation; while it runs a small spinner stands where the clear-all button was. GUI thread.
class HistoryView : public QWidget {
    Q_OBJECT
public:
    using DayGroup = QPair<QString, DictationRecordList>;

    static constexpr int margin = 24;
    static constexpr int bottomMargin = 60;
    static constexpr int itemSpacing = 20;
    static constexpr int searchMaxWidth = 220;
    static constexpr double emptyStateHeightFraction = 0.7;

    explicit HistoryView(ModelContext& context, QWidget* parent = nullptr);
    // Re-transcriptions go through `client` instead of VantuAPIClient::shared().
    HistoryView(ModelContext& context, VantuAPIClient& client, QWidget* parent = nullptr);
    ~HistoryView() override;

    HistoryViewModel& viewModel() const { return *m_viewModel; }
    ModelContext& modelContext() const { return m_context; }

    // The label of a record's day: "今天" and "昨天" by Foundation's clock in the local time zone,
    // otherwise the date as "M月d日" (no year).
    static QString dayLabel(const DictationRecord& record);
    // The view model's records by day label: today, yesterday, then the other labels by their
    // newest record, most recent first; each group in the records' order.
    QList<DayGroup> groupedRecords() const;
    // A card's record came into view: the next page when it is the last loaded one.
    void loadMoreIfNeeded(const std::shared_ptr<DictationRecord>& record);
    void clearSearch();
    // Opens the clear-all confirmation.
    void requestDeleteAll();
    bool showsDeleteAllConfirm() const;

    PersistentIdentifier expandedRecordID() const { return m_expandedRecordID; }
    void setExpandedRecordID(const PersistentIdentifier& id);

    // The parts, for tests and screenshots.
    QLineEdit* searchField() const { return m_searchField; }
    QAbstractButton* clearSearchButton() const { return m_clearSearchButton; }
    QPushButton* clearAllButton() const { return m_clearAllButton; }
    ActivitySpinner* deletingSpinner() const { return m_deletingSpinner; }
    ContentUnavailableView* emptyState() const { return m_emptyState; }
    QMessageBox* deleteAllConfirmation() const { return m_confirmation; }
    QScrollArea* scrollArea() const { return m_scroll; }
    HistoryFooterBar* footer() const { return m_footer; }
    // The cards in list order, and one by record.
    QList<HistoryCardView*> cards() const;
    HistoryCardView* card(const PersistentIdentifier& id) const { return m_cards.value(id); }
    // The day headers shown, in order.
    QStringList dayHeaders() const;

Q_SIGNALS:
    void expandedRecordIDChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildHeader();
    void rebuildList();
    void updateHeader();
    void updateEmptyState();
    void scheduleLastCardCheck();
    void checkLastCard();
    void placeFooter();
    void confirmDeleteAll();
    void retranslate();
    void updateLook();

    ModelContext& m_context;
    HistoryViewModel* m_viewModel;
    PersistentIdentifier m_expandedRecordID;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_searchBox = nullptr;
    QLabel* m_searchSymbol = nullptr;
    QLineEdit* m_searchField = nullptr;
    QAbstractButton* m_clearSearchButton = nullptr;
    QPushButton* m_clearAllButton = nullptr;
    ActivitySpinner* m_deletingSpinner = nullptr;
    ContentUnavailableView* m_emptyState = nullptr;
    QList<QLabel*> m_dayHeaders;
    QHash<PersistentIdentifier, HistoryCardView*> m_cards;
    QList<HistoryCardView*> m_cardOrder;
    HistoryFooterBar* m_footer = nullptr;
    QPointer<QMessageBox> m_confirmation;
    // The last card as the previous check saw it: a page is asked for when it comes into view.
    PersistentIdentifier m_lastCheckedID;
    bool m_lastWasVisible = false;
    bool m_checkPending = false;
};

} // namespace vantu

#pragma once

#include "Features/Modes/InstalledApp.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;

namespace vantu {

class AppPickerRow;
class DictationMode;
class ModelContext;
class ModesViewModel;

// The popup in which the user picks an application to bind to the edited mode: a search field over
// the installed applications that the mode does not bind yet, 320 pixels wide, under the button that
// opened it. A click on a row binds that application and closes the popup; a click outside closes
// it too. It is open while the view model's `showAppPicker` is set: closing clears the flag, and
// clearing the flag closes it.
//
// The rows come from InstalledApp::cachedApps() each time the search text changes; the list is
// not observed, so a popup opened before the launch scan ended stays empty until the text
// changes. It deletes itself when closed.
class AppPickerPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 320;
    static constexpr int maximumListHeight = 380;

    // `viewModel` and `context` must outlive the popup; `anchor` is the button that opens it.
    AppPickerPopover(std::shared_ptr<DictationMode> mode, ModesViewModel& viewModel, ModelContext& context,
                     QWidget* anchor);
    ~AppPickerPopover() override;

    // Shows the popup below `anchor`, its left edge at the anchor's, kept on the anchor's screen.
    void popup();

    // The identifiers the mode binds already.
    QSet<QString> boundBundleIDs() const;
    // The rows for the current search text: the cached applications the mode does not bind, in
    // cache order, and, for a search text, only those whose name or identifier contains it
    // (ignoring case; blanks count like any other character).
    QList<InstalledApp> filteredApps() const;
    // Binds the application to the mode and closes the popup.
    void pick(const InstalledApp& app);

    QString searchText() const;
    void setSearchText(const QString& text);
    // The rows as shown, in order.
    const QList<InstalledApp>& shownApps() const { return m_shownApps; }

    QLineEdit* searchField() const { return m_searchField; }
    QListView* listView() const { return m_listView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildRows();
    void applyLook();

    std::shared_ptr<DictationMode> m_mode;
    QPointer<ModesViewModel> m_viewModel;
    ModelContext& m_context;
    QPointer<QWidget> m_anchor;
    QList<InstalledApp> m_shownApps;

    QLabel* m_searchIcon;
    QLineEdit* m_searchField;
    QWidget* m_divider;
    QListView* m_listView;
    QStandardItemModel* m_rows;
    AppPickerRow* m_rowPainter;
};

} // namespace vantu

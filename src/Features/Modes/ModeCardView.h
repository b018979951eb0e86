#pragma once

#include "Features/Modes/ModeGridCard.h"

#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace vantu {

class DictationMode;
class ModeCardMenuButton;

// One dictation mode as a card of the modes screen: an icon tile that tells what the mode is bound
// to, its name and a summary line. The default mode has an accent border; a disabled mode is drawn
// at half opacity and stays usable. A click runs `onTap`. The same menu (edit, enable or disable,
// make or stop being the default, delete) opens as the context menu and from the ellipsis button
// that shows while the pointer is over the card; deleting asks first.
//
// The card changes nothing itself: every action is a callback of the screen. It redraws whenever a
// field or a binding of its mode changes, whoever changed it. GUI thread.
class ModeCardView : public ModeGridCard {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onTap;
        // Absent: "編輯" runs onTap.
        std::function<void()> onEdit;
        // Absent: the entry does nothing.
        std::function<void()> onSetDefault;
        std::function<void()> onToggleEnabled;
        std::function<void()> onDelete;
    };

    // What the icon tile shows, the first form that applies.
    struct Tile {
        enum Kind { apps, symbol, globe, letter };
        Kind kind = letter;
        // apps: the icons of the first three bound applications that are installed.
        QList<QPixmap> icons;
        // apps: the bindings beyond the first three ("+N"), installed or not; 0 for no count tile.
        qsizetype extraCount = 0;
        // symbol: the mode's symbol name.
        QString symbolName;
        // letter: the first character (grapheme) of the name; empty for an empty name.
        QString firstCharacter;
    };

    // One entry of the card's menu.
    struct MenuEntry {
        QString text;
        QString symbol;
        bool destructive = false;
    };

    static constexpr int tileSpacing = -6;
    static constexpr int menuButtonMargin = 6;
    static constexpr double disabledOpacity = 0.5;

    ModeCardView(std::shared_ptr<DictationMode> mode, Actions actions, QWidget* parent = nullptr);
    ~ModeCardView() override;

    const std::shared_ptr<DictationMode>& mode() const { return m_mode; }
    // Shows another reference to the mode (a refetch may hand out a new one).
    void setMode(std::shared_ptr<DictationMode> mode);

    // The summary line: the first two web-site patterns, else the first two application names,
    // joined by ", "; without bindings the native name of the mode's speech language, or one blank
    // for a mode that follows the global language.
    static QString summaryText(const DictationMode& mode);
    static Tile tileFor(const DictationMode& mode, qreal devicePixelRatio = 1.0);
    // The first user-perceived character of `text`, empty for an empty text.
    static QString firstGrapheme(const QString& text);
    // The four entries of the menu for the mode's state, in order (a divider before the last).
    static QList<MenuEntry> menuEntries(const DictationMode& mode);

    // Fills `menu` with the entries, wired to the actions; the context menu and the ellipsis menu
    // both come from here.
    void populateMenu(QMenu& menu);
    // Opens the menu at a global position (non-blocking); the open one, while it is open.
    void showMenu(const QPoint& globalPosition);
    QMenu* openMenu() const { return m_openMenu; }

    bool showDeleteAlert() const { return m_showDeleteAlert; }
    // Opens or closes the delete confirmation (an alert window, non-blocking).
    void setShowDeleteAlert(bool show);
    QMessageBox* deleteAlert() const { return m_deleteAlert; }

    // What the card shows now, for tests.
    const Tile& tile() const { return m_tile; }
    ModeCardMenuButton* menuButton() const { return m_menuButton; }
    // Where the tile is drawn.
    QRect tileRect() const;

    // Re-reads the texts the card supplies (the "+N" count, the alert) in the interface language.
    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hoverChanged() override;

private:
    // Reads the mode again: texts, tile, opacity; and watches its bindings.
    void refresh();
    void observeMode();
    void edit();

    std::shared_ptr<DictationMode> m_mode;
    Actions m_actions;
    bool m_showDeleteAlert = false;
    Tile m_tile;
    ModeCardMenuButton* m_menuButton;
    QPointer<QMenu> m_openMenu;
    QPointer<QMessageBox> m_deleteAlert;
    QList<QMetaObject::Connection> m_observers;
    // Held so that the context keeps handing out these objects, whose changes the card watches.
    QList<std::shared_ptr<QObject>> m_observedBindings;
};

} // namespace vantu

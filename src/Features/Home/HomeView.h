#pragma once

#include "Features/Home/StatSegment.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vantu {

class ActivityGridView;
class HomeViewModel;
class ModelContext;
class StatCard;

// The home screen: a greeting with the user's name and the global shortcut, four cards of usage
// figures (dictation time, characters, time saved, average speed) and the yearly activity grid,
// in a vertical scroll area.
//
// Made anew each time the home tab is chosen. Its HomeViewModel loads when the screen is shown and
// on "authStateDidChange", and nothing else reloads it. The header (greeting by the hour of
// Foundation's clock, the name, the keycaps of the stored shortcut) is built afresh whenever the
// screen changes; the activity grid is made anew whenever the number of records changes. Texts
// follow the interface language. GUI thread.
class HomeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 24;
    static constexpr int blockSpacing = 24;
    static constexpr int greetingPixelSize = 22;
    static constexpr int hintPixelSize = 13;
    static constexpr int keycapPixelSize = 12;
    static constexpr int cardRowSpacing = 12;
    // The activity grid: a week a column, a year and the current week.
    static constexpr int gridRows = 7;
    static constexpr int gridColumns = 53;

    explicit HomeView(ModelContext& context, QWidget* parent = nullptr);
    ~HomeView() override;

    HomeViewModel& viewModel() const { return *m_viewModel; }

    // "早安" from 05:00, "午安" from 12:00, "晚安" from 18:00 to 04:59 (the hour of Foundation's
    // clock), followed by "，" and the signed-in user's name when there is one.
    QString greeting() const;
    // A number of minutes as runs: one decimal below one minute, whole minutes below an hour, then
    // hours and the minutes left over (none when there are none).
    static QList<StatSegment> minuteSegments(double minutes);
    // A number of characters as runs: grouped below 10,000, thousands with "K" from there on.
    static QList<StatSegment> characterSegments(qint64 characters);
    // `number` in the current locale's decimal format, with its grouping.
    static QString formatNumber(qint64 number);

    // What the screen shows, for tests.
    QString greetingText() const;
    QStringList keycapLabels() const;
    QList<StatCard*> statCards() const { return m_cards; }
    ActivityGridView* activityGrid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildContent();
    void load();
    void rebuildHeader();
    void updateCards();
    void replaceGrid();
    void retranslate();
    void updateLook();

    ModelContext& m_context;
    HomeViewModel* m_viewModel;
    // The scrolled column that holds the three blocks.
    QWidget* m_content = nullptr;
    QLabel* m_greeting = nullptr;
    QHBoxLayout* m_hintRow = nullptr;
    QList<QLabel*> m_hintTexts;
    QList<QLabel*> m_keycaps;
    QList<StatCard*> m_cards;
    QLabel* m_activitySymbol = nullptr;
    QLabel* m_activityTitle = nullptr;
    QVBoxLayout* m_activitySection = nullptr;
    ActivityGridView* m_grid = nullptr;
};

} // namespace vantu

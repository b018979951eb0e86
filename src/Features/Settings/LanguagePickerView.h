#pragma once

#include "Localization/SpeechLanguage.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QLabel;
class QLineEdit;
class QScrollArea;

namespace vantu {

class LanguageRow;
class SymbolButton;
class SyncManager;
class UserDefaults;

// The speech-language picker the settings screen opens over its window, bound to the
// "speechLanguage" setting: the 63 speech languages in table order, filtered by a search field,
// the chosen one checked. A choice stores the language, marks the preference for the next sync
// push, schedules that push and closes the picker; it is the only way the picker closes. Exactly
// 400 × 500 pixels.
class LanguagePickerView : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 400;
    static constexpr int sheetHeight = 500;

    explicit LanguagePickerView(QWidget* parent = nullptr);
    // On `sync` and the setting in `defaults` (tests).
    LanguagePickerView(SyncManager& sync, UserDefaults& defaults, QWidget* parent = nullptr);
    ~LanguagePickerView() override;

    // The chosen code as stored (the registered default, else "zh-TW", when none is).
    QString selectedCode() const;
    QString searchText() const;
    void setSearchText(const QString& text);

    // The languages the list shows for the search text, in table order: all of them for an empty
    // text; otherwise those whose own name, name in the system locale or code contains the
    // lower-cased text.
    QList<SpeechLanguage> filteredLanguages() const;

    // One row per language, in table order, built once; rows that do not match are hidden.
    const QList<LanguageRow*>& rows() const { return m_rows; }
    QLineEdit* searchField() const { return m_searchField; }
    SymbolButton* clearButton() const { return m_clearButton; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    QLabel* titleLabel() const { return m_titleLabel; }

Q_SIGNALS:
    void selectedCodeChanged(const QString& code);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void choose(const QString& code);
    void applyFilter();
    void applyLook();

    SyncManager& m_sync;
    UserDefaults& m_defaults;
    // The name of each language in the system locale, by code (its own name when the locale has none).
    QHash<QString, QString> m_systemNames;

    QLabel* m_titleLabel;
    QWidget* m_searchBox;
    QLabel* m_searchIcon;
    QLineEdit* m_searchField;
    SymbolButton* m_clearButton;
    QWidget* m_divider;
    QScrollArea* m_scrollArea;
    QList<LanguageRow*> m_rows;
};

} // namespace vantu

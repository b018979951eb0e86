#pragma once

#include "Localization/SpeechLanguage.h"

#include <QAbstractButton>

#include <functional>

class QLabel;

namespace vantu {

// One line of the speech-language picker: the language's own name over its name in the system
// locale (the own name again when the locale has none), and a check mark when it is the chosen
// one, whose row is then tinted with the accent. Clicking anywhere in the row runs its action.
class LanguageRow : public QAbstractButton {
    Q_OBJECT

public:
    // `systemName` is the language's name in the system locale, already resolved.
    LanguageRow(SpeechLanguage language, QString systemName, bool isSelected, std::function<void()> action,
                QWidget* parent = nullptr);
    ~LanguageRow() override;

    const SpeechLanguage& language() const { return m_language; }
    const QString& systemName() const { return m_systemName; }
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

    QLabel* nativeNameLabel() const { return m_nativeLabel; }
    QLabel* systemNameLabel() const { return m_systemLabel; }
    // The check mark; hidden unless selected.
    QLabel* checkmarkLabel() const { return m_checkmark; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    SpeechLanguage m_language;
    QString m_systemName;
    bool m_isSelected;
    std::function<void()> m_action;
    QLabel* m_nativeLabel;
    QLabel* m_systemLabel;
    QLabel* m_checkmark;
};

} // namespace vantu

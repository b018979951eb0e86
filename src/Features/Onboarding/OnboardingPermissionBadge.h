#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace vantu {

class OnboardingButton;

// The small status card an onboarding step shows for one system permission: a green check or an
// orange warning, the permission's name on one line at its full width, a short explanation of at
// most three lines, and, only while the permission is missing and the step gives an action, an
// orange "前往設定" button that runs that action. The badge keeps no state of its own and checks
// nothing: the step reads the permission and sets the badge's values again.
class OnboardingPermissionBadge : public QWidget {
    Q_OBJECT

public:
    static constexpr int subtitleLineLimit = 3;

    // `title` and `subtitle` are shown as given (already localised by the step).
    OnboardingPermissionBadge(const QString& title, const QString& subtitle, bool granted,
                              std::function<void()> onRequest = {}, QWidget* parent = nullptr);
    ~OnboardingPermissionBadge() override;

    // Shows other values: the symbol, colours and button change together.
    void setValues(const QString& title, const QString& subtitle, bool granted, std::function<void()> onRequest = {});

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool granted() const { return m_granted; }
    // The state colour: green while granted, orange while missing.
    QColor stateColor() const;

    // The parts, for the steps' tests and screenshots. The button is null while it is not shown.
    QLabel* symbolLabel() const { return m_symbol; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* subtitleLabel() const { return m_subtitleLabel; }
    OnboardingButton* requestButton() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();
    // The subtitle cut after its third line at the label's width.
    void fitSubtitle();

    QString m_title;
    QString m_subtitle;
    bool m_granted = false;
    std::function<void()> m_onRequest;

    QVBoxLayout* m_layout;
    QLabel* m_symbol;
    QLabel* m_titleLabel;
    QLabel* m_subtitleLabel;
    OnboardingButton* m_button = nullptr;
};

} // namespace vantu

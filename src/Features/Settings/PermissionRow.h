#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vantu {

// One line of the permissions list: the permission's name (with a caption under it for an optional
// permission), and at the trailing edge a green check when it is granted, else a "授予權限" button
// that runs the row's action.
class PermissionRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int checkPixelSize = 12;

    // `titleKey`: the name's text key (Traditional Chinese), looked up now and on retranslate().
    PermissionRow(QString titleKey, bool granted, std::function<void()> action, QWidget* parent = nullptr);
    // The same with a caption under the name; `captionKey` likewise a text key.
    PermissionRow(QString titleKey, QString captionKey, bool granted, std::function<void()> action,
                  QWidget* parent = nullptr);

    bool isGranted() const { return m_granted; }
    void setGranted(bool granted);

    QLabel* titleLabel() const { return m_title; }
    // Null without a caption.
    QLabel* captionLabel() const { return m_caption; }
    // Shown only while granted.
    QLabel* checkMark() const { return m_check; }
    // Shown only while not granted.
    QPushButton* grantButton() const { return m_button; }

    static QColor checkColor(const QPalette& palette);

    void retranslate();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    QString m_titleKey;
    QString m_captionKey;
    bool m_granted;
    std::function<void()> m_action;
    QLabel* m_title;
    QLabel* m_caption = nullptr;
    QLabel* m_check;
    QPushButton* m_button;
};

} // namespace vantu

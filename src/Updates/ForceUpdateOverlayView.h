#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vantu {

class ActivitySpinner;
class Timer;
class UpdateManager;

// What covers the main window while the service demands a newer version: a dim layer that takes
// every click and wheel turn, and a 340-pixel card with the application icon, "有新版本可用" and
// either the version message with a spinner while the update is being prepared, or the ready
// message with a restart button once it can be installed. Nothing on it closes it: it leaves only
// when the update is no longer required (close() fades it out and deletes it) or the application
// quits. Appearing asks for a background check unless the update is ready. Fades in on its first
// show. Versions are plain text. GUI thread; the fades run on Foundation's clock.
class ForceUpdateOverlayView : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 340;
    static constexpr int cardPadding = 28;
    static constexpr int cardRadius = 16;
    static constexpr int iconSide = 56;
    static constexpr int buttonHeight = 36;
    static constexpr int fadeMilliseconds = 350;

    // `runningVersion` empty: unknown ("—").
    ForceUpdateOverlayView(UpdateManager& updates, QString runningVersion, QWidget* parent = nullptr);
    ~ForceUpdateOverlayView() override;

    // The main content's overlay factory: an overlay over the shared running version.
    static std::function<QWidget*(QWidget* parent)> factory(UpdateManager& updates);

    bool isReady() const { return m_ready; }
    QWidget* card() const { return m_card; }
    QLabel* iconLabel() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    // Hidden while preparing without a known minimum version.
    QLabel* messageLabel() const { return m_message; }
    // Shown once the update is ready.
    QPushButton* restartButton() const { return m_restart; }
    // Shown while the update is prepared: the spinner over "正在準備更新⋯".
    QWidget* progressRow() const { return m_progressRow; }
    ActivitySpinner* spinner() const { return m_spinner; }
    QLabel* progressLabel() const { return m_progressLabel; }

    // The whole overlay's opacity: 0 to 1 while it fades in, 1 to 0 while it leaves.
    qreal opacity() const { return m_opacity; }
    bool isFading() const;
    bool isLeaving() const { return m_leaving; }

    // The texts again in the current interface language.
    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showState();
    void applyLook();
    void placeCard();
    void fadeTo(qreal target);
    void advanceFade();
    void setOpacity(qreal opacity);

    UpdateManager& m_updates;
    QString m_runningVersion;
    bool m_ready = false;
    bool m_appeared = false;
    bool m_leaving = false;

    QWidget* m_card;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_restart;
    QWidget* m_progressRow;
    ActivitySpinner* m_spinner;
    QLabel* m_progressLabel;

    qreal m_opacity = 1.0;
    qreal m_fadeFrom = 1.0;
    qreal m_fadeTo = 1.0;
    qint64 m_fadeStartMs = 0;
    Timer* m_fadeTimer;
};

} // namespace vantu

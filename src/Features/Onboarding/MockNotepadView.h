#pragma once

#include <QString>
#include <QWidget>

#include <chrono>

class QLabel;
class QScrollArea;

namespace vantu {

class Timer;

// A small imitation of a note-taking window titled "備忘錄", into which the practice page shows the
// result of the user's first dictation: a title bar with three window dots, a thin separator, and a
// page area that scrolls. The page shows the text (plain, as given), or the placeholder while the
// text is empty; after the text, when asked, a blue cursor stands to the right of the text block,
// centred on its height. The cursor blinks every 0.53 s from the moment the card comes on screen
// (when it was asked for then) until it leaves. Nothing in it can be edited or clicked.
class MockNotepadView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds blinkInterval{530};
    static constexpr int cornerRadius = 10;

    MockNotepadView(const QString& text, const QString& placeholder, bool showCursor, QWidget* parent = nullptr);
    ~MockNotepadView() override;

    QString text() const { return m_text; }
    QString placeholder() const { return m_placeholder; }
    bool showCursor() const { return m_showCursor; }
    void setText(const QString& text);
    void setPlaceholder(const QString& placeholder);
    void setShowCursor(bool showCursor);

    // The blink's phase (the cursor keeps its place while hidden).
    bool cursorVisible() const { return m_cursorVisible; }
    bool isBlinking() const;
    // Whether the page shows the placeholder, and whether it draws the cursor at all.
    bool showsPlaceholder() const;
    bool drawsCursor() const;

    // The parts, for tests and screenshots.
    QWidget* titleBar() const { return m_titleBar; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QScrollArea* pageArea() const { return m_scrollArea; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QWidget* cursorWidget() const { return m_cursor; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshPage();
    void fitPageLabel();
    void applyLook();
    void toggleCursor();

    QString m_text;
    QString m_placeholder;
    bool m_showCursor;
    bool m_cursorVisible = true;
    Timer* m_blink = nullptr;

    QWidget* m_titleBar;
    QLabel* m_titleLabel;
    QScrollArea* m_scrollArea;
    QWidget* m_page;
    QLabel* m_pageLabel;
    QWidget* m_cursor;
};

} // namespace vantu

#pragma once

#include <QString>
#include <QWidget>

namespace vantu {

// A block of plain text (never read as rich text: it is the user's dictation) that wraps at the
// width it is given and, when limited, shows at most that many lines, the last one cut with an
// ellipsis. Its height follows its width. Takes no mouse events, so that clicks reach what lies
// below.
class CardTextView : public QWidget {
    Q_OBJECT
public:
    explicit CardTextView(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // 0: no limit.
    int maximumLines() const { return m_maximumLines; }
    void setMaximumLines(int lines);

    // The lines laid out at `width` (the limit applied), and whether the limit cut the text.
    int lineCount(int width) const;
    bool isTruncated(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout {
        QStringList lines;
        bool truncated = false;
    };
    Layout layoutAt(int width) const;

    QString m_text;
    int m_maximumLines = 0;
};

} // namespace vantu

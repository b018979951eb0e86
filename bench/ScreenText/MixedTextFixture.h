#pragma once

// A window's worth of mixed Traditional Chinese and English text drawn with Qt and the Noto CJK
// fonts, with the lines drawn as its ground truth, and the character accuracy of a reading of it.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace vantu::bench {

struct FixtureLine {
    QString text;
    int pixelSize;
    bool bold;
};

inline const QList<FixtureLine>& mixedTextLines()
{
    static const QList<FixtureLine> lines{
        {QStringLiteral("專案週會紀錄 Project weekly notes — 2024 春季改版"), 24, true},
        {QStringLiteral("會議時間：2024 年 3 月 15 日（星期五）上午 10:30，地點：三樓會議室 3B，主持人：王小明，記錄：陳怡君"), 16, false},
        {QStringLiteral("Attendees: Alice Chen, Brian Lin, Grace Wu and the design team; apologies from David Huang, who is travelling."), 16, false},
        {QStringLiteral("請在星期五之前把 quarterly report 寄給整個團隊，並附上最新的預算表和下一季的招募計畫。"), 16, false},
        {QStringLiteral("The review meeting moves to half past ten. Please bring your laptop and the printed copy of the agenda."), 16, false},
        {QStringLiteral("下一步：更新 API 文件，確認 OAuth 登入流程，以及修正 iOS 版在舊手機上啟動時閃退的錯誤。"), 16, false},
        {QStringLiteral("Action items are tracked in the shared spreadsheet (version 2.4); each owner updates the status by Monday."), 16, false},
        {QStringLiteral("行銷部門希望在四月底前完成新網站的設計稿與使用者測試，並在五月初正式上線。"), 16, false},
        {QStringLiteral("Budget: NT$ 150,000 for Q2, including travel, software licenses and the usability study with 12 users."), 16, false},
        {QStringLiteral("客戶回饋：介面清楚、速度很快，但希望能支援更多語言，也希望匯出的報表可以選擇日期範圍。"), 16, false},
        {QStringLiteral("Next meeting: Friday, March 22 at 2:00 PM in the main office. The agenda will be sent one day before."), 16, false},
        {QStringLiteral("技術團隊將在下週一開始進行伺服器的維護與資料備份，預計停機兩個小時，請提前通知客戶。"), 16, false},
        {QStringLiteral("回覆 Reply    轉寄 Forward    封存 Archive    刪除 Delete    標示為未讀 Mark as unread    移至 Move to"), 14, false},
        {QStringLiteral("寄件者：陳怡君 <yijun.chen@example.com>    收件者：產品團隊 <product-team@example.com>"), 14, false},
        {QStringLiteral("If you have questions about the schedule, contact the project office or leave a comment in the document."), 16, false},
        {QStringLiteral("我們已經把測試版本上傳到伺服器，請用新的帳號登入試用，有任何問題都可以直接回覆這封郵件。"), 16, false},
        {QStringLiteral("The new build fixes the crash on startup, improves battery life and adds a dark theme to the settings."), 16, false},
        {QStringLiteral("備註：請大家在下班前回覆這封郵件，確認是否能參加下週的教育訓練，謝謝！"), 16, false},
        {QStringLiteral("設計稿的連結在 Figma 專案「2024 春季改版」裡面，首頁和結帳流程的版本已經更新到 v3。"), 16, false},
        {QStringLiteral("Thanks for the quick turnaround on the translation review; the Japanese and Korean versions ship next week."), 16, false},
        {QStringLiteral("明天早上九點半在台北辦公室和客戶開會，記得帶合約、報價單和上次會議的紀錄。"), 16, false},
        {QStringLiteral("Last edited 5 minutes ago by Brian Lin    ·    12 comments    ·    Shared with 8 people"), 14, false},
    };
    return lines;
}

// Draws the lines from the top, starting over when they run out, until the height is full; the lines
// drawn go to `drawn` (cut at the right edge where the width is short of them).
inline void paintMixedText(QPainter& painter, QSize size, QStringList* drawn = nullptr)
{
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    const QList<FixtureLine>& lines = mixedTextLines();
    int y = 24;
    for (int i = 0;; ++i) {
        const FixtureLine& line = lines[i % lines.size()];
        QFont font(QStringLiteral("Noto Sans CJK TC"));
        font.setPixelSize(line.pixelSize);
        font.setBold(line.bold);
        painter.setFont(font);
        const int advance = int(line.pixelSize * 1.9);
        if (y + advance > size.height() - 16)
            break;
        painter.drawText(QRect(32, y, size.width() - 64, advance), Qt::AlignLeft | Qt::AlignVCenter, line.text);
        if (drawn)
            *drawn << line.text;
        y += advance;
    }
}

inline QImage renderMixedText(QSize size, QStringList* drawn = nullptr)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    paintMixedText(painter, size, drawn);
    return image;
}

// 1 − (edit distance ÷ length of the truth), over the characters of all lines with compatibility
// forms folded (full-width punctuation reads as its ASCII form) and white space left out: what a
// language model reads of the text, not how it is laid out.
inline double characterAccuracy(const QStringList& truth, const QStringList& read)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const auto fold = [](const QStringList& lines) {
        return lines.join(QString()).normalized(QString::NormalizationForm_KC).remove(space).toUcs4();
    };
    const QList<uint> a = fold(truth);
    const QList<uint> b = fold(read);
    if (a.isEmpty())
        return b.isEmpty() ? 1.0 : 0.0;
    std::vector<qsizetype> previous(size_t(b.size()) + 1), current(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j)
            current[size_t(j)] = std::min({previous[size_t(j)] + 1, current[size_t(j - 1)] + 1,
                                           previous[size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    return std::max(0.0, 1.0 - double(previous[size_t(b.size())]) / double(a.size()));
}

} // namespace vantu::bench

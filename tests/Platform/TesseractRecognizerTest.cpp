#include "Platform/Linux/TesseractRecognizer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

using namespace vantu;

namespace {

const QStringList traditionalChineseOrder{QStringLiteral("zh-Hant"), QStringLiteral("zh-Hans"), QStringLiteral("en-US"),
                                          QStringLiteral("ja-JP")};

// Black lines of text on white, 24 px Noto Sans CJK, 48 px apart.
QImage textImage(const QStringList& lines, int width = 900)
{
    QImage image(width, 48 * int(lines.size()) + 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("Noto Sans CJK TC"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(24, 24 + 48 * int(i), width - 48, 48), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    return image;
}

// CJK text as the models give it back: full-width punctuation in its ASCII form, spaces anywhere.
QString folded(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.normalized(QString::NormalizationForm_KC).remove(space);
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

TEST(TesseractRecognizerTest, readsEachLineWithTheModelOfItsScriptInReadingOrder)
{
    const QString chinese = QStringLiteral("繁體中文測試：螢幕文字辨識");
    const QString english = QStringLiteral("The quick brown fox jumps over the lazy dog");
    const QString mixed = QStringLiteral("請把 quarterly report 寄給團隊");
    const QString japanese = QStringLiteral("ひらがなとカタカナのテスト");
    const QString numbers = QStringLiteral("Budget 2024: NT$ 150,000");
    // Tall enough for two bands: the lines come back in order across the cut.
    TesseractRecognizer recognizer(2);
    const TextRecognizer::Result result =
        recognizer.recognize(textImage({chinese, english, mixed, japanese, numbers}), traditionalChineseOrder);

    ASSERT_TRUE(result.error.isEmpty()) << qPrintable(result.error);
    ASSERT_EQ(result.lines.size(), 5) << qPrintable(result.lines.join(u'\n'));
    EXPECT_EQ(folded(result.lines[0]), folded(chinese));
    // Lines of Latin letters are read by the English model, which keeps their spaces.
    EXPECT_EQ(result.lines[1], english);
    EXPECT_EQ(folded(result.lines[2]), folded(mixed));
    // Japanese goes to the Japanese model.
    EXPECT_EQ(folded(result.lines[3]), folded(japanese));
    EXPECT_EQ(result.lines[4], numbers);
}

TEST(TesseractRecognizerTest, picksOneModelPerScriptFromTheLanguageOrder)
{
    struct Case {
        const char* name;
        QStringList languages;
        QString primary, latin, kana, hangul;
    };
    const QList<Case> cases{
        {"Traditional Chinese order", traditionalChineseOrder, "chi_tra", "eng", "jpn", ""},
        {"Japanese order", {"ja-JP", "en-US", "zh-Hant"}, "jpn", "eng", "jpn", ""},
        {"English order", {"en-US", "zh-Hant", "ja-JP"}, "chi_tra", "eng", "jpn", ""},
        {"Simplified before Traditional", {"zh-Hans", "zh-Hant"}, "chi_sim", "", "", ""},
        {"Korean and English only", {"ko-KR", "en-GB"}, "kor", "eng", "", "kor"},
        {"nothing Tesseract knows", {"xx-YY"}, "eng", "eng", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TesseractRecognizer::Plan plan = TesseractRecognizer::plan(c.languages);
        EXPECT_EQ(plan.primary, c.primary);
        EXPECT_EQ(plan.latin, c.latin);
        EXPECT_EQ(plan.kana, c.kana);
        EXPECT_EQ(plan.hangul, c.hangul);
    }
}

TEST(TesseractRecognizerTest, bandsAreCutInTheGapsBetweenLines)
{
    QStringList lines;
    for (int i = 0; i < 16; ++i)
        lines << (i % 2 ? QStringLiteral("第 %1 行：螢幕文字辨識的測試").arg(i) : QStringLiteral("Line %1 of the window").arg(i));
    const QImage image = textImage(lines);
    for (const int count : {1, 2, 4, 6}) {
        SCOPED_TRACE(count);
        const std::vector<int> cuts = TesseractRecognizer::bandCuts(image, count);
        ASSERT_EQ(int(cuts.size()), count + 1);
        EXPECT_EQ(cuts.front(), 0);
        EXPECT_EQ(cuts.back(), image.height());
        for (size_t k = 1; k + 1 < cuts.size(); ++k) {
            EXPECT_GT(cuts[k], cuts[k - 1]);
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(cuts[k]));
            EXPECT_TRUE(std::all_of(row, row + image.width(), [](QRgb pixel) { return pixel == qRgb(255, 255, 255); }))
                << "cut " << k << " at row " << cuts[k] << " crosses text";
        }
    }
    // A strip too short to share keeps one band.
    EXPECT_EQ(TesseractRecognizer::bandCuts(QImage(800, 100, QImage::Format_RGB32), 4), (std::vector<int>{0, 100}));
}

// The engines' OpenMP teams stay on the worker threads: a recognition adds the workers and nothing
// more, whatever the engines' own parallel loops ask for.
TEST(TesseractRecognizerTest, recognitionRunsOnItsWorkersAlone)
{
    const int before = threadCount();
    {
        TesseractRecognizer recognizer(2);
        const TextRecognizer::Result result =
            recognizer.recognize(textImage({QStringLiteral("繁體中文測試"), QStringLiteral("Hello from Vantu")}), traditionalChineseOrder);
        ASSERT_TRUE(result.error.isEmpty()) << qPrintable(result.error);
        EXPECT_LE(threadCount() - before, 2);
    }
    EXPECT_LE(threadCount(), before);
}

} // namespace

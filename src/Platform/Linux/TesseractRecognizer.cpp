#include "Platform/Linux/TesseractRecognizer.h"

#include "Foundation/Log.h"
#include "Foundation/SerialQueue.h"

#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <future>
#include <optional>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

VANTU_LOGGING_CATEGORY(lcTesseract, "TesseractRecognizer")

namespace vantu {

namespace {

// Tesseract separates CJK characters by spaces; Chinese and Japanese text has none.
QString joinCJK(const QString& line)
{
    static const QRegularExpression spaces(QStringLiteral(
        "(?<=[\\p{Han}\\p{Hiragana}\\p{Katakana}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}])\\s+"
        "(?=[\\p{Han}\\p{Hiragana}\\p{Katakana}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}])"));
    QString result = line;
    return result.replace(spaces, QString());
}

bool readsHan(const QString& code)
{
    return code == QStringLiteral("chi_tra") || code == QStringLiteral("chi_sim") || code == QStringLiteral("jpn");
}

enum class Script { other, latin, han, kana, hangul };

// The script a line of text calls for: kana or Hangul wherever they occur, else Han, else Latin.
Script scriptOf(const QString& line)
{
    bool han = false;
    bool latin = false;
    for (const uint c : line.toUcs4()) {
        switch (QChar::script(c)) {
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
            return Script::kana;
        case QChar::Script_Hangul:
            return Script::hangul;
        case QChar::Script_Han:
            han = true;
            break;
        case QChar::Script_Latin:
            latin = true;
            break;
        default:
            break;
        }
    }
    return han ? Script::han : latin ? Script::latin : Script::other;
}

// Tesseract's LSTM layers open OpenMP teams with a fixed thread count of their own, which
// omp_set_num_threads does not lower; with no active parallel level every team is this thread
// alone. Looked up at run time: the engine brings the OpenMP runtime, we do not link it.
void keepOpenMPOnThisThread()
{
    using SetInt = void (*)(int);
    if (auto setLevels = reinterpret_cast<SetInt>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels")))
        setLevels(0);
    if (auto setThreads = reinterpret_cast<SetInt>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        setThreads(1);
}

} // namespace

// One worker thread with its own engines. Everything but the queue is touched on that thread only.
class TesseractRecognizer::Worker {
public:
    explicit Worker(int index)
        : m_queue(std::make_unique<SerialQueue>(QStringLiteral("ai.vantu.app.TextRecognition.%1").arg(index)))
    {
        m_queue->async([] { keepOpenMPOnThisThread(); });
    }
    ~Worker()
    {
        m_queue->sync([this] { m_engines.clear(); });
    }

    SerialQueue& queue() { return *m_queue; }

    // The warm engine of one model; null when its data cannot be loaded.
    tesseract::TessBaseAPI* engine(const QString& model)
    {
        if (m_failed.contains(model))
            return nullptr;
        if (auto found = m_engines.find(model); found != m_engines.end())
            return found->get();
        auto engine = std::make_unique<tesseract::TessBaseAPI>();
        if (engine->Init(nullptr, model.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0) {
            qCWarning(lcTesseract, "Tesseract could not load the language %s", qUtf8Printable(model));
            m_failed.insert(model, true);
            return nullptr;
        }
        engine->SetVariable("debug_file", "/dev/null");
        return m_engines.insert(model, std::move(engine))->get();
    }

    // The lines of one band, in reading order; an error when the primary model cannot run.
    Result read(const QImage& band, const Plan& plan)
    {
        Result result;
        tesseract::TessBaseAPI* primary = engine(plan.primary);
        if (!primary) {
            result.error = QStringLiteral("Tesseract could not load the languages %1").arg(plan.primary);
            return result;
        }
        primary->SetPageSegMode(tesseract::PSM_AUTO);
        primary->SetImage(band.constBits(), band.width(), band.height(), 3, int(band.bytesPerLine()));
        primary->SetSourceResolution(96);
        if (primary->Recognize(nullptr) != 0) {
            primary->Clear();
            result.error = QStringLiteral("Tesseract recognition failed");
            return result;
        }
        struct Line {
            QString text;
            QRect box;
            float confidence;
        };
        std::vector<Line> lines;
        std::unique_ptr<tesseract::ResultIterator> iterator(primary->GetIterator());
        if (iterator) {
            do {
                std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!text)
                    continue;
                int left = 0, top = 0, right = 0, bottom = 0;
                iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
                lines.push_back({QString::fromUtf8(text.get()).trimmed(), QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                                 iterator->Confidence(tesseract::RIL_TEXTLINE)});
            } while (iterator->Next(tesseract::RIL_TEXTLINE));
        }
        iterator.reset();
        primary->Clear();

        for (Line& line : lines) {
            QString model;
            switch (scriptOf(line.text)) {
            case Script::latin: model = plan.latin; break;
            case Script::kana: model = plan.kana; break;
            case Script::hangul: model = plan.hangul; break;
            case Script::han:
            case Script::other: break;
            }
            if (!model.isEmpty() && model != plan.primary) {
                if (std::optional<Reading> again = reread(band, line.box, model))
                    line.text = again->text;
            } else if (line.confidence < doubtfulConfidence && !plan.kana.isEmpty() && plan.kana != plan.primary) {
                // Japanese read by a Chinese model comes out as Chinese characters without kana,
                // with little confidence: the Japanese model decides.
                if (std::optional<Reading> again = reread(band, line.box, plan.kana); again && again->confidence > line.confidence)
                    line.text = again->text;
            }
            const QString text = joinCJK(line.text);
            if (!text.isEmpty())
                result.lines << text;
        }
        return result;
    }

private:
    // Below this mean confidence (0–100) a line read by the Chinese model may be Japanese.
    static constexpr float doubtfulConfidence = 75.0f;

    struct Reading {
        QString text;
        float confidence;
    };

    std::optional<Reading> reread(const QImage& band, const QRect& box, const QString& model)
    {
        tesseract::TessBaseAPI* other = engine(model);
        if (!other || box.isEmpty())
            return std::nullopt;
        const QRect area = box.adjusted(-3, -3, 3, 3).intersected(band.rect());
        other->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
        other->SetImage(band.constBits(), band.width(), band.height(), 3, int(band.bytesPerLine()));
        other->SetSourceResolution(96);
        other->SetRectangle(area.x(), area.y(), area.width(), area.height());
        std::unique_ptr<char[]> text(other->GetUTF8Text());
        const float confidence = float(other->MeanTextConf());
        other->Clear();
        if (!text)
            return std::nullopt;
        const QString again = QString::fromUtf8(text.get()).trimmed();
        if (again.isEmpty())
            return std::nullopt;
        return Reading{again, confidence};
    }

    std::unique_ptr<SerialQueue> m_queue;
    QHash<QString, std::shared_ptr<tesseract::TessBaseAPI>> m_engines;
    QHash<QString, bool> m_failed;
};

TesseractRecognizer::TesseractRecognizer(int workerCount)
{
    for (int i = 0; i < std::max(1, workerCount); ++i)
        m_workers.push_back(std::make_unique<Worker>(i));
}

TesseractRecognizer::~TesseractRecognizer() = default;

int TesseractRecognizer::defaultWorkerCount()
{
    return std::max(1, QThread::idealThreadCount() / 2);
}

QString TesseractRecognizer::tesseractLanguage(const QString& tag)
{
    const QString lower = tag.toLower();
    if (lower.startsWith(QStringLiteral("zh-hant")) || lower == QStringLiteral("zh-tw") || lower == QStringLiteral("zh-hk"))
        return QStringLiteral("chi_tra");
    if (lower.startsWith(QStringLiteral("zh")))
        return QStringLiteral("chi_sim");
    if (lower.startsWith(QStringLiteral("en")))
        return QStringLiteral("eng");
    if (lower.startsWith(QStringLiteral("ja")))
        return QStringLiteral("jpn");
    if (lower.startsWith(QStringLiteral("ko")))
        return QStringLiteral("kor");
    return {};
}

TesseractRecognizer::Plan TesseractRecognizer::plan(const QStringList& languages)
{
    QStringList codes;
    for (const QString& tag : languages) {
        const QString code = tesseractLanguage(tag);
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    }
    if (codes.isEmpty())
        codes << QStringLiteral("eng");
    Plan plan;
    const auto han = std::find_if(codes.cbegin(), codes.cend(), readsHan);
    plan.primary = han != codes.cend() ? *han : codes.first();
    if (codes.contains(QStringLiteral("eng")))
        plan.latin = QStringLiteral("eng");
    if (codes.contains(QStringLiteral("jpn")))
        plan.kana = QStringLiteral("jpn");
    if (codes.contains(QStringLiteral("kor")))
        plan.hangul = QStringLiteral("kor");
    return plan;
}

std::vector<int> TesseractRecognizer::bandCuts(const QImage& image, int count)
{
    const int height = image.height();
    // A band shorter than a few lines of text is not worth a worker.
    constexpr int shortestBand = 120;
    count = std::clamp(height / shortestBand, 1, std::max(1, count));
    std::vector<int> cuts{0};
    if (count > 1) {
        // How much a row changes from pixel to pixel: text rows change a lot, the gaps between
        // lines and flat backgrounds not at all.
        const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        std::vector<qint64> busy(size_t(height), 0);
        for (int y = 0; y < height; ++y) {
            const uchar* row = gray.constScanLine(y);
            qint64 sum = 0;
            for (int x = 1; x < gray.width(); ++x)
                sum += std::abs(int(row[x]) - int(row[x - 1]));
            busy[size_t(y)] = sum;
        }
        const int reach = height / (count * 3);
        for (int k = 1; k < count; ++k) {
            const int target = k * height / count;
            int best = target;
            for (int y = std::max(cuts.back() + 1, target - reach); y < std::min(height, target + reach); ++y) {
                if (busy[size_t(y)] < busy[size_t(best)])
                    best = y;
            }
            cuts.push_back(best);
        }
    }
    cuts.push_back(height);
    return cuts;
}

void TesseractRecognizer::prepare(const QStringList& languages)
{
    const Plan models = plan(languages);
    for (const auto& worker : m_workers) {
        Worker* w = worker.get();
        w->queue().async([w, models] {
            w->engine(models.primary);
            if (!models.latin.isEmpty())
                w->engine(models.latin);
        });
    }
}

TextRecognizer::Result TesseractRecognizer::recognize(const QImage& image, const QStringList& languages)
{
    if (image.isNull()) {
        Result result;
        result.error = QStringLiteral("empty image");
        return result;
    }
    const Plan models = plan(languages);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const std::vector<int> cuts = bandCuts(rgb, int(m_workers.size()));
    std::vector<std::future<Result>> parts;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        // A copy of the band's rows: the workers read their own images.
        const QImage band = rgb.copy(0, cuts[i], rgb.width(), cuts[i + 1] - cuts[i]);
        Worker* worker = m_workers[i % m_workers.size()].get();
        auto task = std::make_shared<std::packaged_task<Result()>>([worker, band, models] { return worker->read(band, models); });
        parts.push_back(task->get_future());
        worker->queue().async([task] { (*task)(); });
    }
    Result result;
    for (auto& part : parts) {
        Result read = part.get();
        if (!read.error.isEmpty() && result.error.isEmpty())
            result.error = read.error;
        result.lines << read.lines;
    }
    if (!result.error.isEmpty())
        result.lines.clear();
    return result;
}

} // namespace vantu

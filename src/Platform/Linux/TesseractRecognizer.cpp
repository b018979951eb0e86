#include "Platform/Linux/TesseractRecognizer.h"

#include "Foundation/Log.h"
#include "Foundation/SerialQueue.h"

#include <QRegularExpression>

#include <dlfcn.h>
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

} // namespace

TesseractRecognizer::TesseractRecognizer()
    : m_worker(std::make_unique<SerialQueue>(QStringLiteral("ai.vantu.app.TextRecognition")))
{
}

TesseractRecognizer::~TesseractRecognizer()
{
    // The engines belong to the worker: let it release them.
    m_worker->sync([this] { m_engines.clear(); });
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

TextRecognizer::Result TesseractRecognizer::recognize(const QImage& image, const QStringList& languages)
{
    QStringList codes;
    for (const QString& tag : languages) {
        const QString code = tesseractLanguage(tag);
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    }
    if (codes.isEmpty())
        codes << QStringLiteral("eng");
    const QString joined = codes.join(u'+');
    return m_worker->sync([&] { return recognizeOnWorker(image, joined); });
}

TextRecognizer::Result TesseractRecognizer::recognizeOnWorker(const QImage& image, const QString& languages)
{
    Result result;
    if (!m_threadLimitSet) {
        m_threadLimitSet = true;
        // The engine's parallel loops run on this thread's OpenMP team: one thread.
        using SetThreads = void (*)(int);
        if (auto setThreads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
            setThreads(1);
    }
    std::shared_ptr<tesseract::TessBaseAPI> engine = m_engines.value(languages);
    if (!engine) {
        engine = std::make_shared<tesseract::TessBaseAPI>();
        if (engine->Init(nullptr, languages.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0) {
            result.error = QStringLiteral("Tesseract could not load the languages %1").arg(languages);
            return result;
        }
        engine->SetVariable("debug_file", "/dev/null");
        engine->SetPageSegMode(tesseract::PSM_AUTO);
        m_engines.insert(languages, engine);
    }
    if (image.isNull()) {
        result.error = QStringLiteral("empty image");
        return result;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    engine->SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    engine->SetSourceResolution(96);
    if (engine->Recognize(nullptr) != 0) {
        engine->Clear();
        result.error = QStringLiteral("Tesseract recognition failed");
        return result;
    }
    std::unique_ptr<tesseract::ResultIterator> iterator(engine->GetIterator());
    if (iterator) {
        do {
            std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            const QString line = joinCJK(QString::fromUtf8(text.get()).trimmed());
            if (!line.isEmpty())
                result.lines << line;
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    }
    engine->Clear();
    return result;
}

} // namespace vantu

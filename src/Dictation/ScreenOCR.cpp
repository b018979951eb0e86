#include "Dictation/ScreenOCR.h"

#include "Dictation/Graphemes.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Platform/PermissionProbe.h"
#include "Platform/TextRecognizer.h"
#include "Platform/WindowCapture.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

VANTU_LOGGING_CATEGORY(lcScreenOCR, "ScreenOCR")

namespace vantu::ScreenOCR {

namespace {

QString milliseconds(qint64 nanoseconds)
{
    return QString::asprintf("%.0f", double(nanoseconds) / 1e6);
}

} // namespace

QStringList recognitionLanguages()
{
    const QString speechLanguage = SettingsKeys::speechLanguage.value();
    const QString family = speechLanguage.section(u'-', 0, 0);
    if (family == QStringLiteral("zh"))
        return {QStringLiteral("zh-Hant"), QStringLiteral("zh-Hans"), QStringLiteral("en-US"), QStringLiteral("ja-JP")};
    if (family == QStringLiteral("ja"))
        return {QStringLiteral("ja-JP"), QStringLiteral("en-US"), QStringLiteral("zh-Hant")};
    return {QStringLiteral("en-US"), QStringLiteral("zh-Hant"), QStringLiteral("ja-JP")};
}

void prepareRecognition()
{
    if (SettingsKeys::screenContextEnabled.value())
        TextRecognizer::shared().prepare(recognitionLanguages());
}

QCoro::Task<std::optional<QString>> recognizeText(QImage image)
{
    const QStringList languages = recognitionLanguages();
    TextRecognizer* recognizer = &TextRecognizer::shared();
    // Awaited first, read after: GCC 12 destroys a temporary twice in `T x = co_await f()` here.
    QFuture<TextRecognizer::Result> recognition =
        QtConcurrent::run([recognizer, image, languages] { return recognizer->recognize(image, languages); });
    co_await recognition;
    const TextRecognizer::Result result = recognition.result();
    if (!result.error.isEmpty()) {
        qCWarning(lcScreenOCR, "Tesseract handler error: %s", qUtf8Printable(result.error));
        co_return std::nullopt;
    }
    const QString text = result.lines.join(u'\n');
    if (text.isEmpty())
        co_return std::nullopt;
    co_return Graphemes::prefix(text, maxCharacters);
}

QCoro::Task<std::optional<QString>> captureText(ActiveApp app)
{
    if (!PermissionProbe::shared().screenCaptureAllowed()) {
        qCWarning(lcScreenOCR, "Screen recording permission not granted, skipping OCR");
        co_return std::nullopt;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    const QString name = app.displayName;

    std::optional<std::pair<quint32, QRect>> window;
    window = co_await ActiveApp::detectFrontmostWindowBounds(app.bundleID);
    if (!window) {
        qCWarning(lcScreenOCR, "No active window found for %s, skipping OCR", qUtf8Printable(name));
        co_return std::nullopt;
    }
    const quint32 windowNumber = window->first;
    WindowCapture* capture = &WindowCapture::shared();
    QFuture<WindowCapture::Result> grab =
        QtConcurrent::run([capture, windowNumber] { return capture->captureWindow(windowNumber); });
    co_await grab;
    const WindowCapture::Result captured = grab.result();
    switch (captured.outcome) {
    case WindowCapture::Result::Outcome::windowNotFound:
        qCWarning(lcScreenOCR, "XComposite window not found for %s (windowID: %u)", qUtf8Printable(name), windowNumber);
        co_return std::nullopt;
    case WindowCapture::Result::Outcome::failed:
        qCWarning(lcScreenOCR, "Window capture failed for %s: %s", qUtf8Printable(name),
                  qUtf8Printable(captured.error));
        co_return std::nullopt;
    case WindowCapture::Result::Outcome::captured:
        break;
    }
    qCDebug(lcScreenOCR, "📸 Captured image: %ld×%ld px", long(captured.image.width()), long(captured.image.height()));
    const qint64 captureEnd = elapsed.nsecsElapsed();

    std::optional<QString> text;
    text = co_await recognizeText(captured.image);
    const qint64 end = elapsed.nsecsElapsed();
    if (!text) {
        qCInfo(lcScreenOCR, "📸 Screen OCR [%s]: no text found (%sms)", qUtf8Printable(name),
               qUtf8Printable(milliseconds(end)));
        co_return std::nullopt;
    }
    qCInfo(lcScreenOCR, "📸 Screen OCR [%s]: %ld chars (%sms capture + %sms OCR)", qUtf8Printable(name),
           long(Graphemes::count(*text)), qUtf8Printable(milliseconds(captureEnd)),
           qUtf8Printable(milliseconds(end - captureEnd)));
    co_return text;
}

} // namespace vantu::ScreenOCR

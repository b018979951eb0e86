#pragma once

#include "Platform/TextRecognizer.h"

#include <QHash>
#include <memory>

namespace tesseract {
class TessBaseAPI;
}

namespace vantu {

class SerialQueue;

// Text recognition with Tesseract 5 (LSTM engine). Recognition runs on one worker thread of its
// own, where one warm engine per language set is kept between calls; OpenMP inside the engine is
// limited to one thread so that a recognition never starves audio capture.
class TesseractRecognizer final : public TextRecognizer {
public:
    TesseractRecognizer();
    ~TesseractRecognizer() override;

    Result recognize(const QImage& image, const QStringList& languages) override;

    // "zh-Hant" → "chi_tra" and so on; empty for a language without Tesseract data.
    static QString tesseractLanguage(const QString& tag);

private:
    Result recognizeOnWorker(const QImage& image, const QString& languages);

    std::unique_ptr<SerialQueue> m_worker;
    QHash<QString, std::shared_ptr<tesseract::TessBaseAPI>> m_engines;  // worker thread only
    bool m_threadLimitSet = false;                                       // worker thread only
};

} // namespace vantu

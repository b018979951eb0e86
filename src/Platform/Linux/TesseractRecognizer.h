#pragma once

#include "Platform/TextRecognizer.h"

#include <memory>
#include <vector>

namespace vantu {

// Text recognition with Tesseract 5 (LSTM engine) on a small pool of worker threads, at most half
// the cores, so that a recognition never starves audio capture. Each worker keeps its own warm
// engines (one per model; engines are not thread-safe) between calls, and OpenMP inside the engines
// is kept to the worker's own thread.
//
// A recognition cuts the image into one horizontal band per worker, along the emptiest rows near
// the even cuts, and the workers read their bands at the same time. Each band is read once with one
// model for Chinese characters (which also reads Latin letters), the first of the languages that
// writes them; a line that turns out to be of another script (Latin only, kana, Hangul) is read again
// with that script's model when the languages have one, and a line the Chinese model doubts is read
// again with the Japanese one (it reads kana as Chinese characters). Reading four models at once
// costs several times as much and reads this mix no better.
class TesseractRecognizer final : public TextRecognizer {
public:
    explicit TesseractRecognizer(int workerCount = defaultWorkerCount());
    ~TesseractRecognizer() override;

    Result recognize(const QImage& image, const QStringList& languages) override;
    void prepare(const QStringList& languages) override;

    // "zh-Hant" → "chi_tra" and so on; empty for a language without Tesseract data.
    static QString tesseractLanguage(const QString& tag);
    // Half the cores, at least one.
    static int defaultWorkerCount();

    // The models a recognition uses, from the languages in order of preference.
    struct Plan {
        QString primary;   // reads every band
        QString latin;     // rereads lines of Latin letters only; empty when none
        QString kana;      // rereads lines with kana; empty when none
        QString hangul;    // rereads lines with Hangul; empty when none
    };
    static Plan plan(const QStringList& languages);
    // The rows where the image is cut into `count` bands (first 0, last the height); bands may be
    // fewer when the image is small.
    static std::vector<int> bandCuts(const QImage& image, int count);

private:
    class Worker;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

} // namespace vantu

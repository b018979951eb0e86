#pragma once

#include <QImage>
#include <QStringList>

namespace vantu {

// Recognises the text of an image on this machine. Safe to call from any thread (never the GUI
// thread: it takes a while).
class TextRecognizer {
public:
    struct Result {
        QStringList lines;   // recognised lines in reading order
        QString error;       // not empty when recognition could not run
    };

    virtual ~TextRecognizer();

    // `languages` in order of preference, as BCP 47 tags ("zh-Hant", "en-US", "ja-JP" …).
    virtual Result recognize(const QImage& image, const QStringList& languages) = 0;
    // Makes the engines for `languages` ready in the background, so that the first recognition
    // does not wait for them. Returns at once.
    virtual void prepare(const QStringList& languages);

    // The process-wide recogniser: the system's unless a test installed another.
    static TextRecognizer& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the system's. Tests.
    static void setShared(TextRecognizer* recognizer);
};

} // namespace vantu

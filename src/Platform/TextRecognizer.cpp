#include "Platform/TextRecognizer.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<TextRecognizer*> installedTextRecognizer{nullptr};
}

TextRecognizer::~TextRecognizer() = default;

void TextRecognizer::prepare(const QStringList&) {}

TextRecognizer& TextRecognizer::shared()
{
    if (TextRecognizer* recognizer = installedTextRecognizer.load())
        return *recognizer;
    return SystemPlatform::textRecognizer();
}

void TextRecognizer::setShared(TextRecognizer* recognizer)
{
    installedTextRecognizer.store(recognizer);
}

} // namespace vantu

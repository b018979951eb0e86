#include "Platform/TextRecognizer.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<TextRecognizer*> installed{nullptr};
}

TextRecognizer::~TextRecognizer() = default;

void TextRecognizer::prepare(const QStringList&) {}

TextRecognizer& TextRecognizer::shared()
{
    if (TextRecognizer* recognizer = installed.load())
        return *recognizer;
    return SystemPlatform::textRecognizer();
}

void TextRecognizer::setShared(TextRecognizer* recognizer)
{
    installed.store(recognizer);
}

} // namespace vantu

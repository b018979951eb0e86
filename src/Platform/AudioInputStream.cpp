#include "Platform/AudioInputStream.h"

namespace vantu {

AudioInputStream::~AudioInputStream() = default;

QString AudioInputStream::statusText(int) const
{
    return {};
}

} // namespace vantu

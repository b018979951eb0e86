#include "Platform/AudioInputStream.h"

namespace vantu {

AudioInputStream::~AudioInputStream() = default;

} // namespace vantu

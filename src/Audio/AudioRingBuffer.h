// AudioRingBuffer: being written now by engineer "stream" (shared microphone stream, recorder capture, preview).
#pragma once

namespace vantu {

class AudioRingBuffer;

} // namespace vantu

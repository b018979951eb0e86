// Compiled with the audio library's include folders: its own headers and those of the layers it
// links are there.
#include "Audio/AudioBuffer.h"
#include "Foundation/Clock.h"
#include "Platform/AudioHardware.h"

#include "Audio/AudioRingBuffer.h"

#include "Audio/AudioLevelProcessor.h"

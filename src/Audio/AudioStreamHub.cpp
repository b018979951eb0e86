#include "Audio/AudioStreamHub.h"

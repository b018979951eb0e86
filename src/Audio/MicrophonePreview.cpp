#include "Audio/MicrophonePreview.h"

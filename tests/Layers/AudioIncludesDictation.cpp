// Compiled with the audio library's include folders: the dictation engine is a higher layer.
#include "Dictation/RecordingOrchestrator.h"

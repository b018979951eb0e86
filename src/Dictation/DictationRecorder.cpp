#include "Dictation/DictationRecorder.h"

namespace vantu {

DictationRecorder::~DictationRecorder() = default;

} // namespace vantu

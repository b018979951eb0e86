#include "Dictation/IndicatorPanel.h"

namespace vantu {

IndicatorViewModel::~IndicatorViewModel() = default;
IndicatorPanel::~IndicatorPanel() = default;

} // namespace vantu

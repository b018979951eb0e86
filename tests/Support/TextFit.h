#pragma once

#include <QStringList>

class QWidget;

namespace vantu::test {

// The texts of the labels under `root` (itself included) that are shown and do not fit their room:
// a single-line label narrower than its text, a wrapping label lower than its wrapped text, or text
// cut short with an ellipsis where the full text was set. Empty when every text is shown whole.
QStringList textsThatDoNotFit(QWidget& root);

} // namespace vantu::test

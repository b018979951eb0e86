#pragma once

#include <QString>

class QWidget;

namespace vantu::test {

// Renders `widget` (at its current size) to <build>/screenshots/<name>.png, so that a person can
// look at each state a view test shows. Returns the file's path, empty when it could not be written.
QString saveScreenshot(QWidget& widget, const QString& name);

} // namespace vantu::test

#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace vantu {

// A label of the onboarding pages: plain text (texts of the service and of the user are shown as
// they are, never as markup) at a size in pixels and a weight.
QLabel* onboardingTextLabel(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent,
                            bool italic = false);

} // namespace vantu

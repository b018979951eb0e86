#include "Features/Onboarding/OnboardingText.h"

#include "Widgets/Theme.h"

#include <QLabel>

namespace vantu {

QLabel* onboardingTextLabel(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent, bool italic)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = Theme::font(label->font(), pixelSize, weight);
    font.setItalic(italic);
    label->setFont(font);
    return label;
}

} // namespace vantu

#pragma once

#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

// How the onboarding containers place the page content they are given inside an area: the content
// keeps its preferred size unless its size policy lets it grow, then it takes the area (up to its
// own maximum), and content larger than the area keeps its size and overflows, as nothing scrolls.
namespace vantu::OnboardingGeometry {

// The rectangle of `content` inside `area`, aligned by `alignment` (left or horizontally centred,
// top or vertically centred).
QRect place(const QWidget& content, const QRect& area, Qt::Alignment alignment);

// The size `content` asks for: its size hint within its own minimum and maximum.
QSize preferredSize(const QWidget& content);

} // namespace vantu::OnboardingGeometry

#pragma once

#include <QFont>

class QColor;
class QWidget;

// Small drawing helpers shared by the settings sheets and their rows.
namespace vantu::SettingsStyle {

// `font` at `pixelSize` pixels and `weight`.
QFont sizedFont(QFont font, int pixelSize, QFont::Weight weight = QFont::Normal);
// Sets the text colour of a label (its palette's window text, in every colour group).
void setTextColor(QWidget* widget, const QColor& color);
// Paints a frameless sheet: its window colour with a hairline edge, as it has no frame of its own.
void paintSheetBackground(QWidget& sheet);

} // namespace vantu::SettingsStyle

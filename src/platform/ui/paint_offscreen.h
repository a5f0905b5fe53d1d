#pragma once

class QWidget;

namespace ui {

// Styles, lays out and paints a hidden widget once into a scratch image that is thrown away,
// so that what its first real paint needs is ready by then: its style, its layout at its
// size, the font engines, the shaped texts and the rasterised glyphs.
void paintOffscreen(QWidget *widget);

} // namespace ui

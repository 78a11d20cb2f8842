#pragma once

#include <QIcon>
#include <QImage>

namespace pictra {

// The rainbow strip of the palette column: 800 x 477 pixels, eight equal
// vertical bands from red to purple, meant to be shown stretched. With a
// size, the strip as it shows stretched to that size, made at that size.
QImage rainbowStrip(QSize size = QSize(800, 477));

// The application icon: 32 x 32 concentric squares shading from dark red at
// the edge to white towards the middle; the centre pixels are transparent.
QImage applicationIconImage();
QIcon applicationIcon();

} // namespace pictra

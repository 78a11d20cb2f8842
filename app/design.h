#pragma once

#include "editor/twips.h"

#include <QWidget>

namespace pictra {

// Places a control at its design position, given in twips.
inline void placeTwips(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToPixel(left), twipsToPixel(top), twipsToPixel(width), twipsToPixel(height));
}

} // namespace pictra

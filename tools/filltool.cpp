#include "editor/editor.h"
#include "editor/surface.h"
#include "editor/twips.h"
#include "tools/fill.h"
#include "tools/tools.h"

namespace pictra {

void RegionFill::press(Editor& e, int button, float x, float y) const
{
    if (button != LeftButton)
        return Tool::press(e, button, x, y);
    const double tolerance = e.tolerance();
    const QPoint at(twipsToPixel(x), twipsToPixel(y));
    QImage& raster = e.surface.writableRaster();
    if (!raster.rect().contains(at))
        return;
    const QRgb colour = e.state.selet.resolve();
    e.surface.wrote((e.state.shift & ShiftKey) ? fillSimilar(raster, at, colour, tolerance)
                                               : floodFill(raster, at, colour, tolerance));
}

} // namespace pictra

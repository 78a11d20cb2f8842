#include "editor/editor.h"
#include "editor/surface.h"
#include "tools/tools.h"

namespace pictra {

void SignatureStamp::press(Editor& e, int button, float x, float y) const
{
    if (button != LeftButton)
        return Tool::press(e, button, x, y);
    e.surface.setCurrent(x, y);
    e.surface.setForeColor(e.state.selet);
    e.state.caret.visible = false;
    const Signature sig = e.signature();
    e.surface.setFont(sig.font);
    e.surface.print(sig.text);
}

void SignatureStamp::move(Editor& e, int, float x, float y) const
{
    // The caret shows where the text will start.
    e.surface.setForeColor(e.state.selet);
    e.state.caret.visible = true;
    e.state.caret.left = x;
    e.state.caret.top = y;
}

} // namespace pictra

#pragma once

namespace pictra {

class Editor;

// The drawing surface's pointer handlers: everything a stroke does alike for
// every tool, then the active tool's step. Positions are twips.
class PointerInput {
public:
    explicit PointerInput(Editor& editor) : m_editor(editor) {}

    void picDraw_MouseDown(int button, int shift, float x, float y);
    void picDraw_MouseMove(int buttons, int shift, float x, float y);
    void picDraw_MouseUp(int button, int shift, float x, float y);
    void picDraw_Click();
    void picDraw_DblClick();

private:
    Editor& m_editor;
};

} // namespace pictra

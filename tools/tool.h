#pragma once

namespace pictra {

class Editor;

// Button values: one button at a press or release, the held set at a move.
enum MouseButton : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
enum ShiftKeys : int { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

// The editing tools' numbers, after the painting tools'.
inline constexpr int FillTool = 13;
inline constexpr int SelectTool = 14;

// A drawing tool: what a press, a move and a release paint. The stroke itself
// (snapshot, flag, pen width, error trap) belongs to PointerInput. Each step
// falls back to the base when its button condition does not match.
class Tool {
public:
    virtual ~Tool() = default;
    // Pen width is a tenth of the size for these tools, 1 pixel for the rest.
    virtual bool sizedPen() const { return false; }
    // Unmatched press: pen colour from the drawing colour.
    virtual void press(Editor& e, int button, float x, float y) const;
    // Unmatched move: hide the caret.
    virtual void move(Editor& e, int buttons, float x, float y) const;
    virtual void release(Editor& e, int button, float x, float y) const;
};

// The tool for a tool number; numbers without a tool give one that paints nothing.
const Tool& toolFor(int number);

} // namespace pictra

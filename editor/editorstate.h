#pragma once

#include "editor/colour.h"

#include <QString>

namespace pictra {

// The signature caret: a thin bar above the picture, never part of it.
struct Caret {
    static constexpr double Width = 135;
    static constexpr double Height = 495;
    bool visible = false;
    double left = 600;
    double top = 3360;
};

// The values the tools and windows share, at their design values.
struct EditorState {
    int tool = 9;                     // water colour
    QString sizer = QStringLiteral("100");
    QString oris = QStringLiteral("45");
    QString Text1 = QStringLiteral("85");
    Colour sizerColour = SystemColour::Desktop; // red after a failed move
    Colour orisColour = SystemColour::Desktop;
    Colour selet = Colour::rgb(0, 0, 0);
    Colour back = SystemColour::HighlightText;
    Colour redo = SystemColour::ButtonFace; // picked colour
    int redoCounter = 0;                    // undos since the last snapshot
    float x2 = 0;                           // anchor of the line tools
    float y2 = 0;
    bool down = false;
    double pressX = 0; // press point, whole twips
    double pressY = 0;
    int shift = 0; // the pointer event's keys: 1 Shift, 2 Ctrl, 4 Alt
    QString tolerance = QStringLiteral("0"); // the fill's, in percent
    // How far from a selection's handle the pointer still takes it, in
    // twips of the picture: the handles keep their size on the screen.
    double handleReach = 60;
    Caret caret;
};

inline const QString PressFailure = QStringLiteral("Value not Appropriate");
inline const QString MoveFailure = QStringLiteral("Value Not Appropriate");

} // namespace pictra

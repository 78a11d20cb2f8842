#pragma once

#include "editor/editorstate.h"
#include "tools/selection.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <functional>

namespace pictra {

class Picture;
class Surface;
class UndoRing;

// The gradient disc's colours: rim (colour 1) and centre (colour 2), by channel.
struct DiscColours {
    double colour1[3] = {0, 0, 0};
    double colour2[3] = {0, 0, 0};
};

// What the signature stamp prints, and in which font.
struct Signature {
    QString text;
    QFont font;
    static Signature design();
};

// One editor: its state, its surface and the undo ring it writes to.
class Editor {
public:
    Editor(Surface& surface, UndoRing& ring);

    EditorState state;
    Surface& surface;
    UndoRing& ring;
    Selection selection;

    // Settings windows fill these in while they are open; unset, the
    // design values apply.
    std::function<DiscColours()> discSource;
    std::function<Signature()> signatureSource;
    std::function<void()> toolChooser;
    // The room the window shows the picture in, in pixels: a brought picture
    // is grown to it. Unset, a brought picture keeps its own size.
    std::function<QSize()> roomSource;
    // After a brought picture: the window shows it whole.
    std::function<void()> pictureBrought;
    // After the tool changed.
    std::function<void()> toolChosen;
    // The picture pixel at the top left of what the window shows: a paste
    // floats there. Unset, the picture's top left.
    std::function<QPoint()> shownTopLeft;
    // Whether a pasted picture of this size, larger than the picture, may
    // enlarge it. Unset, it may not.
    std::function<bool(QSize)> enlargeAsked;

    DiscColours discColours() const;
    Signature signature() const;
    void showToolChooser();

    // Parsed afresh at every use; throw AppError on bad text.
    double size() const;
    double angle() const;
    double transparency() const;
    // The fill's tolerance, 0 to 100 percent.
    double tolerance() const;

    // Makes a tool the active one. Leaving the selection tool puts its
    // floating pixels down and removes the selection.
    void chooseTool(int tool);

    // Every whole-picture change stores the picture first, as a press does.
    // Floating pixels are put down first, unless the change is the
    // selection's own (a press is: the active tool decides).
    enum class Keep { Nothing, Selection };
    void takeUndoSnapshot(Keep keep = Keep::Nothing);
    // Open, Paste and a restore: the picture, whole, replaces the drawing,
    // which is kept for undo first.
    void bringPicture(QImage picture);
    // The same for a snapshot, at its own size.
    void bringPicture(const Picture& picture);
    void undo();
    void redo();
};

} // namespace pictra

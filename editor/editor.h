#pragma once

#include "editor/editorstate.h"

#include <QFont>
#include <functional>

namespace pictra {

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

    // Settings windows fill these in while they are open; unset, the
    // design values apply.
    std::function<DiscColours()> discSource;
    std::function<Signature()> signatureSource;
    std::function<void()> toolChooser;

    DiscColours discColours() const;
    Signature signature() const;
    void showToolChooser();

    // Parsed afresh at every use; throw AppError on bad text.
    double size() const;
    double angle() const;
    double transparency() const;

    // Every whole-picture change stores the picture first, as a press does.
    void takeUndoSnapshot();
    void undo();
    void redo();
};

} // namespace pictra

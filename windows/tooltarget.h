#pragma once

namespace pictra {

class Editor;

// The editor whose tool the tool windows select. Those windows outlive a
// main window that is recreated, so the main window that opens one points
// this at its editor, and lets go when it is destroyed.
void setToolTarget(Editor* editor);
void releaseToolTarget(const Editor* editor);
// The editor set last, or nullptr.
Editor* toolTarget();
// Writes the tool number; nothing while no editor is set.
void selectTool(int tool);

} // namespace pictra

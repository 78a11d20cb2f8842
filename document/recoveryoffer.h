#pragma once

class QWidget;

namespace pictra {

class Editor;
class Recovery;

// At start: when a run that did not end normally left a copy of its drawing,
// asks once whether to restore it. "Yes" puts it on the surface (undo takes
// it back off) and hands its copy to the recovery, "No" discards it.
void offerRecovery(QWidget* window, Editor& editor, Recovery& recovery);

} // namespace pictra

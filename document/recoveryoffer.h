#pragma once

#include <QMessageBox>

class QWidget;

namespace pictra {

class Editor;
class Recovery;

// At start: when a run that did not end normally left a copy of its drawing,
// asks once whether to restore it. "Yes" puts it on the surface (undo takes
// it back off) and hands its copy to the recovery, "No" discards it.
void offerRecovery(QWidget* window, Editor& editor, Recovery& recovery);

// Says that the copy stopped because writing failed, without stopping the
// user: the drawing goes on meanwhile.
class RecoveryStopped : public QMessageBox {
    Q_OBJECT
public:
    RecoveryStopped();
    void say(const QString& reason);
};

// Shows RecoveryStopped whenever the recovery stops (once for each failure).
void tellWhenRecoveryStops(Recovery& recovery);

} // namespace pictra

#include "document/recoveryoffer.h"

#include "document/recovery.h"
#include "editor/editor.h"
#include "editor/surface.h"

#include <QMessageBox>

namespace pictra {

void offerRecovery(QWidget* window, Editor& editor, Recovery& recovery)
{
    std::optional<Recovery::Orphan> orphan = recovery.takeOrphan();
    if (!orphan)
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Pictra"),
                    QStringLiteral("Pictra did not end normally last time. Restore the drawing it kept?"),
                    QMessageBox::Yes | QMessageBox::No, window);
    box.setObjectName(QStringLiteral("recoveryQuestion"));
    box.setDefaultButton(QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes) {
        Recovery::forget(*orphan);
        return;
    }
    editor.bringPicture(orphan->image);
    // Its copy stays until this run has one of the drawing: a second crash
    // in the next seconds must not lose it.
    recovery.adopt(std::move(*orphan));
}

} // namespace pictra

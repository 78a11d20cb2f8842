#include "document/recoveryoffer.h"

#include "document/recovery.h"
#include "editor/editor.h"
#include "editor/surface.h"
#include "extras/windows.h"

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

namespace pictra {

RecoveryStopped::RecoveryStopped()
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Pictra"), QString(), QMessageBox::Ok)
{
    setObjectName(QStringLiteral("recoveryStopped"));
    setAccessibleName(QStringLiteral("Recovery copy stopped"));
    // A note, not a question: the drawing goes on behind it.
    setWindowModality(Qt::NonModal);
}

void RecoveryStopped::say(const QString& reason)
{
    setText(QStringLiteral("Pictra cannot write the copy of the drawing it keeps for a crash:\n%1\n\n"
                           "Drawing goes on. The copy starts again as soon as it can be written.")
                .arg(reason));
}

void tellWhenRecoveryStops(Recovery& recovery)
{
    QObject::connect(&recovery, &Recovery::stopped, &recovery,
                     [](const QString& reason) { windows::open<RecoveryStopped>().say(reason); });
}

} // namespace pictra

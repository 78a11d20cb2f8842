#include "document/old.h"

#include "app/form1.h"
#include "extras/windows.h"
#include "extras/clicklabel.h"

namespace pictra {

old::old()
    : Confirmation("old", QStringLiteral("New picture"), {Qt::Window, SystemColour::ButtonFace, QRectF(480, 720, 6735, 615), SystemColour::MenuText,
                           QRectF(360, 2040, 1095, 615), QRectF(6360, 2040, 1095, 615), SystemColour::MenuText, true})
{
    // Listed in the taskbar under this name.
    setWindowTitle(QStringLiteral("Form4"));
    connect(Label2, &ClickLabel::clicked, this, &old::Label2_Click);
    connect(Label3, &ClickLabel::clicked, this, &old::Label3_Click);
}

void old::Label2_Click()
{
    if (Form1* main = windows::loaded<Form1>()) {
        // Undo on the new window brings the old drawing back.
        main->editor().takeUndoSnapshot();
        windows::unload<Form1>(); // its closing step keeps the drawing in the exit confirmation
    }
    // Shown last, it stands in front of the exit confirmation.
    windows::load<Form1>().showMaximizedAtStart();
    windows::unload<old>();
}

void old::Label3_Click()
{
    windows::unload<old>();
}

} // namespace pictra

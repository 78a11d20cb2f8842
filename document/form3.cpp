#include "document/form3.h"

#include "app/form1.h"
#include "document/recovery.h"
#include "extras/windows.h"
#include "editor/errors.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "extras/clicklabel.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace pictra {

Form3::Form3()
    : Confirmation("Form3", QStringLiteral("Exit Pictra"), {Qt::Tool, SystemColour::InactiveBorder, QRectF(1680, 720, 4455, 615),
                             SystemColour::WindowText, QRectF(600, 1920, 495, 615), QRectF(6720, 1920, 495, 615),
                             SystemColour::ActiveTitleText, false})
{
    connect(Label2, &ClickLabel::clicked, this, &Form3::Label2_Click);
    connect(Label3, &ClickLabel::clicked, this, &Form3::Label3_Click);
}

void Form3::Label2_Click()
{
    // No window is asked and nothing is saved.
    QCoreApplication::exit(0);
}

void Form3::Label3_Click()
{
    double tag = 0;
    try {
        tag = parseNumber(sav.tag);
    } catch (const AppError&) {
    }
    if (tag == 1) {
        Form1& main = windows::load<Form1>();
        // A window still open may hold a newer drawing: undo brings it back.
        main.editor().bringPicture(sav.picture);
        main.showMaximizedAtStart();
    }
    m_unloading = true;
    windows::unload<Form3>();
}

void Form3::closeEvent(QCloseEvent* event)
{
    // Closed from outside (Alt+F4, the window manager) it answers "No": the
    // main window comes back with the drawing, and the program never runs
    // on without a window.
    if (!m_unloading)
        Label3_Click();
    QWidget::closeEvent(event);
}

void keepClosingDrawing(Surface& surface)
{
    Form3& f = windows::load<Form3>();
    f.sav.width = surface.width();
    f.sav.height = surface.height();
    f.sav.picture = surface.snapshot();
    f.sav.tag = QStringLiteral("1");
    // Only the confirmation holds the drawing now: its last strokes go to
    // the recovery copy at once.
    if (Recovery* r = Recovery::current())
        r->keepNow(surface);
    windows::open<Form3>();
}

void confirmExit()
{
    windows::load<Form3>().sav.tag = QStringLiteral("0");
    windows::open<Form3>();
}

void sessionEnding()
{
    if (windows::loaded<Form1>())
        windows::unload<Form1>();
    // The session may end the process as soon as it has its answer: the
    // copy of the drawing is on disk by then.
    if (Recovery* r = Recovery::current())
        r->waitForWrite();
}

} // namespace pictra

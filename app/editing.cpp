// The main window's editing: the selection's Edit entries, the Picture
// menu, the selection's keys on the surface and the fill's tolerance.
#include "app/form1.h"

#include "document/clipboard.h"
#include "document/pastecommand.h"
#include "editor/errors.h"
#include "editor/picdraw.h"
#include "editor/twips.h"
#include "extras/errortrap.h"
#include "extras/flatfield.h"
#include "extras/worker.h"
#include "tools/editing.h"
#include "tools/tool.h"
#include "tools/transform.h"
#include "windows/scalepicture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace pictra {

void Form1::buildEditingMenus()
{
    del = addEntry(edt, "del", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete));
    selAll = addEntry(edt, "selAll", QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    deselectAll = addEntry(edt, "deselectAll", QStringLiteral("D&eselect"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    crop = addEntry(edt, "crop", QStringLiteral("Cr&op to Selection"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));

    pic = menuBar()->addMenu(QStringLiteral("&Picture"));
    pic->setObjectName(QStringLiteral("pic"));
    flipH = addEntry(pic, "flipH", QStringLiteral("Flip &Horizontal"));
    flipV = addEntry(pic, "flipV", QStringLiteral("Flip &Vertical"));
    rotR = addEntry(pic, "rotR", QStringLiteral("Rotate &Right"));
    rotL = addEntry(pic, "rotL", QStringLiteral("Rotate &Left"));
    rot180 = addEntry(pic, "rot180", QStringLiteral("Rotate &180"));
    scale = addEntry(pic, "scale", QStringLiteral("&Scale..."));

    connect(cut, &QAction::triggered, this, &Form1::cut_Click);
    connect(cpy, &QAction::triggered, this, &Form1::cpy_Click);
    connect(pst, &QAction::triggered, this, &Form1::pst_Click);
    connect(del, &QAction::triggered, this, &Form1::del_Click);
    connect(selAll, &QAction::triggered, this, [this] { edit([this] { selectAll(m_editor); }); });
    connect(deselectAll, &QAction::triggered, this, [this] { edit([this] { deselect(m_editor); }); });
    connect(crop, &QAction::triggered, this, [this] { edit([this] { cropToSelection(m_editor); }); });
    const auto transformEntry = [this](QAction* a, QImage (*transform)(const QImage&)) {
        connect(a, &QAction::triggered, this, [this, transform] { transformOnWorker(transform); });
    };
    transformEntry(flipH, flipHorizontal);
    transformEntry(flipV, flipVertical);
    transformEntry(rotR, rotateRight);
    transformEntry(rotL, rotateLeft);
    transformEntry(rot180, rotate180);
    connect(scale, &QAction::triggered, this, &Form1::scale_Click);

    // Keys act as the pointer for the tools that act at a point.
    picDraw->keyPointer = [this] {
        switch (m_editor.state.tool) {
        case FillTool: return PicDraw::KeyPointer::Click;
        case SelectTool: return PicDraw::KeyPointer::Drag;
        default: return PicDraw::KeyPointer::None;
        }
    };

    // A paste floats at the top left of what the surface shows, and may
    // enlarge a smaller picture.
    m_editor.shownTopLeft = [this] { return picDraw->view().pixelAt(QPointF(0, 0)); };
    m_editor.enlargeAsked = [this](QSize size) {
        const QSize now = m_editor.surface.pixelSize();
        return QMessageBox::question(this, QStringLiteral("Paste"),
                                     QStringLiteral("The pasted picture (%1 x %2) is larger than the picture (%3 x %4). "
                                                    "Enlarge the picture?")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(now.width())
                                         .arg(now.height()),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
    };
}

void Form1::edit(const std::function<void()>& command)
{
    try {
        command();
    } catch (const AppError& error) {
        showErrorTrap(this, error);
    }
}

void Form1::transformOnWorker(const std::function<QImage(const QImage&)>& transform)
{
    const QImage source = transformSource(m_editor);
    const quint64 changes = m_editor.surface.changeCount();
    worker::run<QImage>(
        this, "transformProgress", QStringLiteral("Working on the picture"),
        [source, transform] { return transform(source); },
        [this, changes](const QImage& result) {
            // One the picture changed under meanwhile (another transform
            // among them) is dropped.
            if (m_editor.surface.changeCount() != changes)
                return;
            edit([&] { applyTransform(m_editor, result); });
            emit transformed();
        });
}

void Form1::cut_Click()
{
    edit([this] {
        const QImage cut = cutSelection(m_editor);
        if (!cut.isNull())
            copyPicture(cut, *QGuiApplication::clipboard());
    });
}

void Form1::cpy_Click()
{
    const QImage selected = selectionContent(m_editor);
    copyPicture(selected.isNull() ? m_editor.surface.image() : selected, *QGuiApplication::clipboard());
}

void Form1::pst_Click()
{
    pasteClipboard(this, m_editor);
}

void Form1::del_Click()
{
    edit([this] { deleteSelection(m_editor); });
}

void Form1::scale_Click()
{
    const Selection& s = m_editor.selection;
    const QSize now = s.active() ? s.rect().size() : m_editor.surface.pixelSize();
    const std::optional<ScaleChoice> choice = ScalePicture::ask(this, now);
    if (!choice)
        return;
    const ScaleChoice to = *choice;
    transformOnWorker([to](const QImage& pixels) {
        return to.smooth ? scaleSmooth(pixels, to.size) : scaleNearest(pixels, to.size);
    });
}

bool Form1::selectionKey(const QKeyEvent& key)
{
    // While a gesture of keys or the mouse goes on, its keys are its own.
    if (!m_editor.selection.active() || m_editor.selection.gesture != Selection::Gesture::None)
        return false;
    const int step = key.modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (key.key()) {
    case Qt::Key_Left: nudgeSelection(m_editor, -step, 0); break;
    case Qt::Key_Right: nudgeSelection(m_editor, step, 0); break;
    case Qt::Key_Up: nudgeSelection(m_editor, 0, -step); break;
    case Qt::Key_Down: nudgeSelection(m_editor, 0, step); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: putDown(m_editor); break;
    case Qt::Key_Escape: deselect(m_editor); break;
    default: return false;
    }
    return true;
}

} // namespace pictra

#include "document/pastecommand.h"

#include "document/clipboard.h"
#include "document/x11clipboard.h"
#include "editor/errors.h"
#include "extras/errortrap.h"
#include "extras/worker.h"
#include "tools/editing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

namespace pictra {

namespace {
struct Pasted {
    std::optional<QImage> picture;
    std::optional<AppError> error;
};

// Read on a worker as Open reads a file, then floated onto the surface.
void readAndPaste(QWidget* window, Editor& editor, const QString& format, const QByteArray& bytes)
{
    worker::run<Pasted>(
        window, "pasteProgress", QStringLiteral("Pasting"),
        [format, bytes] {
            Pasted pasted;
            try {
                pasted.picture = readPasted(format, bytes);
            } catch (const AppError& error) {
                pasted.error = error;
            }
            return pasted;
        },
        [window, &editor](const Pasted& pasted) {
            try {
                if (pasted.error)
                    throw *pasted.error;
                if (pasted.picture)
                    pasteAsSelection(editor, *pasted.picture);
            } catch (const AppError& error) {
                showErrorTrap(window, error);
            }
        });
}
} // namespace

void pasteClipboard(QWidget* window, Editor& editor)
{
    if (!X11ClipboardRead::applies()) {
        const auto [format, bytes] = pastedData(QGuiApplication::clipboard()->mimeData());
        if (!format.isEmpty())
            readAndPaste(window, editor, format, bytes);
        return;
    }
    delete window->findChild<X11ClipboardRead*>(QString(), Qt::FindDirectChildrenOnly);
    // A child of the window, as the editor is its member: both go together.
    auto* read = new X11ClipboardRead(window);
    QObject::connect(read, &X11ClipboardRead::failed, read, &QObject::deleteLater);
    QObject::connect(read, &X11ClipboardRead::arrived, window,
                     [read, window, &editor](const QString& format, const QByteArray& bytes) {
                         read->deleteLater();
                         readAndPaste(window, editor, format, bytes);
                     });
    read->start([](const QStringList& offered) { return pasteFormat(offered, false); }, PasteLimitMs);
}

} // namespace pictra

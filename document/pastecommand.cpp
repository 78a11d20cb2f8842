#include "document/pastecommand.h"

#include "document/clipboard.h"
#include "document/x11clipboard.h"
#include "editor/errors.h"
#include "extras/errortrap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

namespace pictra {

void pasteClipboard(QWidget* window, Editor& editor)
{
    const auto underTrap = [window](auto&& paste) {
        try {
            paste();
        } catch (const AppError& error) {
            showErrorTrap(window, error);
        }
    };
    if (!X11ClipboardRead::applies()) {
        underTrap([&] { pastePicture(editor, QGuiApplication::clipboard()->mimeData()); });
        return;
    }
    delete window->findChild<X11ClipboardRead*>(QString(), Qt::FindDirectChildrenOnly);
    // A child of the window, as the editor is its member: both go together.
    auto* read = new X11ClipboardRead(window);
    QObject::connect(read, &X11ClipboardRead::failed, read, &QObject::deleteLater);
    QObject::connect(read, &X11ClipboardRead::arrived, window,
                     [read, &editor, underTrap](const QString& format, const QByteArray& bytes) {
                         read->deleteLater();
                         underTrap([&] { pasteData(editor, format, bytes); });
                     });
    read->start([](const QStringList& offered) { return pasteFormat(offered, false); }, PasteLimitMs);
}

} // namespace pictra

#include "extras/errortrap.h"

#include "editor/errors.h"

#include <QApplication>
#include <QPointer>

namespace pictra {

QMessageBox::StandardButton showErrorTrap(QWidget* parent, const AppError& error)
{
    // Where the user was: the window manager may hand the focus to another
    // window when the box goes, and the next keys would land there.
    QPointer<QWidget> field = QApplication::focusWidget();
    QPointer<QWidget> window = parent ? parent->window() : nullptr;
    if (field && window && field->window() != window)
        field = nullptr;

    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error: %1").arg(error.number()), error.description(),
                    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, parent);
    box.setObjectName(QStringLiteral("errorTrap"));
    const auto pressed = QMessageBox::StandardButton(box.exec());

    if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
        if (field)
            field->setFocus(Qt::ActiveWindowFocusReason);
    }
    return pressed;
}

} // namespace pictra

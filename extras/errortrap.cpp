#include "extras/errortrap.h"

#include "editor/errors.h"

namespace pictra {

QMessageBox::StandardButton showErrorTrap(QWidget* parent, const AppError& error)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error: %1").arg(error.number()), error.description(),
                    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, parent);
    box.setObjectName(QStringLiteral("errorTrap"));
    return QMessageBox::StandardButton(box.exec());
}

} // namespace pictra

#pragma once

#include <QMessageBox>

namespace pictra {

class AppError;

// The error trap's message box: the description as text, "Error: N" as
// title, the critical icon, Abort/Retry/Ignore. Returns the button pressed;
// the caller goes on after the failed step whatever it is.
QMessageBox::StandardButton showErrorTrap(QWidget* parent, const AppError& error);

} // namespace pictra

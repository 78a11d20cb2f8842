#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace pictra {

// The program's file dialog, owned by parent: the same on every desktop, so
// every desktop and the tests drive it alike. Its name completion goes with
// it: when it closes, its completion list closes too and stays closed until
// the dialog shows again, even when the folder listing it waited for comes in
// later.
QFileDialog* makeFileDialog(QWidget* parent, const QString& title = {});

} // namespace pictra

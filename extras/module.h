#pragma once

#include <QString>

class QWidget;

namespace pictra {

// Looks symbol up in one of the program's private modules (module is the
// file name), loading the module on first use. Only the program's own run
// path leads to one; no system folder holds it. A module is never unloaded.
// On failure shows the error box over parent, with the loader's words or,
// when no folder holds the module, with missing, and returns nullptr.
void* moduleSymbol(QWidget* parent, const char* module, const char* symbol, const QString& missing);

} // namespace pictra

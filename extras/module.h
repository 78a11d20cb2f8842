#pragma once

#include <QString>

namespace pictra {

// Looks symbol up in one of the program's private modules (module is the
// file name), loading the module on first use. Only the program's own run
// path leads to one; no system folder holds it. A module is never unloaded.
// On failure returns nullptr and says why in failure (left as it is when no
// folder holds the module).
void* moduleSymbol(const char* module, const char* symbol, QString& failure);

} // namespace pictra

/*
 * Prints a picture through a function looked up in a separately loaded module, returning false
 * when that function cannot be found.
 */
#include "document/printing.h"

#include "extras/module.h"

namespace pictra {

bool printPicture(QWidget* parent, const QImage& picture)
{
    using Print = bool (*)(QWidget*, const QImage&);
    // Kept across calls; a failed lookup leaves it null, so the next call tries again.
    static Print print = nullptr;
    if (!print)
        print = reinterpret_cast<Print>(moduleSymbol(parent, "libpictra_print.so", "pictra_print_picture",
                                                     QStringLiteral("The printing module is not installed.")));
    return print && print(parent, picture);
}

} // namespace pictra

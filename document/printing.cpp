#include "document/printing.h"

#include "extras/errortrap.h"
#include "extras/module.h"
#include "editor/errors.h"

namespace pictra {

bool printPicture(QWidget* parent, const QImage& picture)
{
    using Print = bool (*)(QWidget*, const QImage&);
    static Print print = nullptr;
    if (!print) {
        QString failure = QStringLiteral("The printing module is not installed.");
        print = reinterpret_cast<Print>(moduleSymbol("libpictra_print.so", "pictra_print_picture", failure));
        if (!print) {
            showErrorTrap(parent, AppError(AppError::LoadingLibrary, failure));
            return false;
        }
    }
    return print(parent, picture);
}

} // namespace pictra

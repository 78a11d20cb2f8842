#include "editor/errors.h"

#include <cerrno>

namespace pictra {

QString AppError::describe(int number)
{
    switch (number) {
    case InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case Overflow: return QStringLiteral("Overflow");
    case OutOfMemory: return QStringLiteral("Out of memory");
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case LoadingLibrary: return QStringLiteral("Error in loading DLL");
    case BadFileName: return QStringLiteral("Bad file name or number");
    case FileNotFound: return QStringLiteral("File not found");
    case DiskFull: return QStringLiteral("Disk full");
    case PermissionDenied: return QStringLiteral("Permission denied");
    case PathFileAccess: return QStringLiteral("Path/File access error");
    case PathNotFound: return QStringLiteral("Path not found");
    case InvalidPropertyValue: return QStringLiteral("Invalid property value");
    case InvalidPicture: return QStringLiteral("Invalid picture");
    case PrinterError: return QStringLiteral("Printer error");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

AppError AppError::fromSystem(int code, const QString& path)
{
    Number number = PathFileAccess;
    switch (code) {
    case ENOENT: number = FileNotFound; break;
    case ENOTDIR: number = PathNotFound; break;
    case EACCES:
    case EPERM:
    case EROFS: number = PermissionDenied; break;
    case ENOSPC:
    case EDQUOT: number = DiskFull; break;
    case ENAMETOOLONG: number = BadFileName; break;
    case ENOMEM: number = OutOfMemory; break;
    default: break;
    }
    return AppError(number, QStringLiteral("%1: %2").arg(qt_error_string(code), path));
}

AppError::AppError(Number number)
    : AppError(number, describe(number))
{
}

AppError::AppError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_utf8(m_description.toUtf8())
{
}

} // namespace pictra

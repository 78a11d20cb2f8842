#pragma once

#include <QString>
#include <exception>

namespace pictra {

// A failure that a handler's error trap catches: a stable error number and
// the description the user sees.
class AppError : public std::exception {
public:
    enum Number : int {
        InvalidCall = 5,
        Overflow = 6,
        OutOfMemory = 7,
        TypeMismatch = 13,
        LoadingLibrary = 48,
        BadFileName = 52,
        FileNotFound = 53,
        DiskFull = 61,
        PermissionDenied = 70,
        PathFileAccess = 75,
        PathNotFound = 76,
        InvalidPropertyValue = 380,
        InvalidPicture = 481,
        PrinterError = 482,
    };

    explicit AppError(Number number);
    AppError(int number, QString description);

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    static QString describe(int number);
    // A failed system call on a file: the number of its kind of failure and
    // the system's own words for errno `code`, with the path once.
    static AppError fromSystem(int code, const QString& path);

private:
    int m_number;
    QString m_description;
    QByteArray m_utf8;
};

} // namespace pictra

#include "editor/numbers.h"

#include "editor/errors.h"

#include <QLocale>
#include <cmath>

namespace pictra {

double parseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        throw AppError(AppError::TypeMismatch);
    // No thousands separators in either form: "1.500" or "1,500" must not
    // mean 1500 anywhere.
    const auto strict = [](QLocale locale) {
        locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
        return locale;
    };
    // The C form first: a text it reads means the same in the user's form
    // or nothing there, and it needs no look-up of the system's settings,
    // which every pointer move would otherwise pay for.
    static const QLocale strictC = strict(QLocale::c());
    bool ok = false;
    double v = strictC.toDouble(t, &ok);
    if (!ok)
        v = strict(QLocale()).toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        throw AppError(AppError::TypeMismatch);
    return v;
}

double roundDown(double value)
{
    return std::floor(value);
}

double roundHalfEven(double value)
{
    // The default floating-point rounding mode rounds halves to even.
    return std::nearbyint(value);
}

std::int16_t roundWhole(double value)
{
    const double r = roundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0))
        throw AppError(AppError::Overflow);
    return static_cast<std::int16_t>(r);
}

int roundWholeInt(double value)
{
    const double r = roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw AppError(AppError::Overflow);
    return static_cast<int>(r);
}

std::int16_t addWhole(std::int16_t a, int b)
{
    const int r = int(a) + b;
    if (r < -32768 || r > 32767)
        throw AppError(AppError::Overflow);
    return static_cast<std::int16_t>(r);
}

} // namespace pictra

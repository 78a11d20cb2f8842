#include "editor/numbers.h"
#include "test_util.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace pictra;

TEST(ParseNumber, AcceptsNumbersWithBlanksAround)
{
    const struct { const char* text; double value; } cases[] = {
        {"100", 100}, {"  12.5 ", 12.5}, {"-3", -3}, {"100.7", 100.7}, {"1e3", 1000}, {"\t45\t", 45}, {"0", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(parseNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ParseNumber, RejectsEmptyAndNonNumericAsTypeMismatch)
{
    for (const char* text : {"", "   ", "abc", "12abc", "1.2.3", "Value not Appropriate", "inf", "nan", "1e999"})
        EXPECT_EQ(errorOf([&] { parseNumber(QString::fromLatin1(text)); }), 13) << text;
}

// Each locale's own decimal form works, the C form always works, and a
// thousands separator is refused in every form.
TEST(ParseNumber, FollowsTheLocaleAndNeverGroupsThousands)
{
    const struct {
        QLocale locale;
        const char* text;
        double value; // NaN: refused with 13
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "12,5", 12.5},
        {QLocale(QLocale::German, QLocale::Germany), "12.5", 12.5},
        {QLocale(QLocale::German, QLocale::Germany), "1.500", 1.5},
        {QLocale(QLocale::German, QLocale::Germany), "1.500,5", std::nan("")},
        {QLocale::c(), "1500", 1500},
        {QLocale::c(), "1,500", std::nan("")},
        {QLocale::c(), "1,500.5", std::nan("")},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,500", std::nan("")},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12.5", 12.5},
        {QLocale(QLocale::English, QLocale::UnitedStates), " 1,000,000 ", std::nan("")},
        // The user's own digits, minus sign and separators count as well.
        {QLocale(QLocale::Arabic, QLocale::Egypt), "\u0661\u0662\u066B\u0665", 12.5},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "12.5", 12.5},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "\u22123,5", -3.5},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "-3.5", -3.5},
        {QLocale(QLocale::French, QLocale::France), "1\u202F500", std::nan("")},
    };
    const QLocale saved;
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        const QString text = QString::fromUtf8(c.text);
        if (std::isnan(c.value))
            EXPECT_EQ(errorOf([&] { parseNumber(text); }), 13) << c.locale.name().toStdString() << " " << c.text;
        else
            EXPECT_DOUBLE_EQ(parseNumber(text), c.value) << c.locale.name().toStdString() << " " << c.text;
    }
    QLocale::setDefault(saved);
}

TEST(Rounding, WholeRoundsHalvesToEvenWithin16Bits)
{
    const struct { double in; int out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {10.0, 10},
        {32767.4, 32767}, {-32768.5, -32768},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundWhole(c.in), c.out) << c.in;
}

TEST(Rounding, WholeOutside16BitsIsOverflow)
{
    for (double v : {32767.5, 32768.0, -32769.0, 65538.0, std::nan("")})
        EXPECT_EQ(errorOf([&] { roundWhole(v); }), 6) << v;
    EXPECT_EQ(errorOf([] { addWhole(32767, 1); }), 6);
    EXPECT_EQ(addWhole(-1, 1), 0);
}

TEST(Rounding, DownGoesTowardsMinusInfinity)
{
    const struct { double in; double out; } cases[] = {{45.9, 45}, {-0.5, -1}, {100.7, 100}, {-3.0, -3}, {0.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(roundDown(c.in), c.out) << c.in;
}

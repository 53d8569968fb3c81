/*
 * Checks the conversion between numbers, dates, times and Italian text in both directions. Writing
 * groups thousands with a point and marks decimals with a comma, while reading is stricter and
 * refuses the point altogether. Failure comes in two styles: the leggi functions return an empty
 * optional, while numeroDaTesto and dataDaTesto throw ErroreConversione. Most cases sit in tables
 * walked by a loop. The date test depends on a fixed clock and the last test on the process-wide
 * default locale, which it puts back before checking.
 */
#include "platform/Errors.h"
#include "platform/Formati.h"
#include "platform/Orologio.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(FormatiTest, NumbersWithFixedDecimalsAndThousands)
{
    // Rounding is followed by grouping, so a carry can add a separator. The row with 0.000123 and
    // four decimals is 1.23 units of the last place and becomes 0,0001; 1e15 stays in plain digits
    // instead of turning to an exponent.
    struct Caso {
        double valore;
        int decimali;
        bool migliaia;
        const char* atteso;
    } casi[] = {
        {1234.5, 2, true, "1.234,50"},
        {-1234567.891, 2, true, "-1.234.567,89"},
        {1234.5, 1, false, "1234,5"},
        {0, 2, true, "0,00"},
        {0.5, 0, true, "1"},           // half up
        {-0.004, 2, true, "0,00"},     // no "-0,00"
        {2.675, 2, true, "2,67"},      // the double is 2.67499999999999982
        {999.995, 2, true, "1.000,00"}, // 999.995000000000004547, carry over the thousands
        {123.456, 0, true, "123"},
        {1e15, 0, true, "1.000.000.000.000.000"},
        {0.000123, 4, true, "0,0001"},
    };
    // The value is streamed into the message because the rows share one assertion line and the
    // failure must tell which row it was.
    for (const Caso& c : casi)
        EXPECT_EQ(Formati::numero(c.valore, c.decimali, c.migliaia), QString::fromUtf8(c.atteso)) << c.valore;
    // Zero gives an empty text here, unlike numero, which writes 0,00. The comparison treats null
    // and empty strings as equal.
    EXPECT_EQ(Formati::numeroVuotoSeZero(0, 2), QString());
    // The sign stays outside the grouping: seven digits split as 1, 234 and 567. Below, 999 is the
    // largest value that needs no separator.
    EXPECT_EQ(Formati::intero(-1234567), QStringLiteral("-1.234.567"));
    EXPECT_EQ(Formati::intero(999), QStringLiteral("999"));
}

TEST(FormatiTest, ClassicFloatFormats)
{
    EXPECT_EQ(Formati::formatta(1.5, FormatoNumero::Generale, 15, 0), QStringLiteral("1,5"));
    EXPECT_EQ(Formati::formatta(0.0001, FormatoNumero::Generale, 15, 0), QStringLiteral("0,0001"));
    // With 15 digits the general format keeps plain notation down to 0.0001 and switches to an
    // exponent at 0.00001, written without padding.
    EXPECT_EQ(Formati::formatta(0.00001, FormatoNumero::Generale, 15, 0), QStringLiteral("1E-5"));
    // Four significant digits turn 1.2345 into 1,235, and the exponent carries its sign and two
    // digits.
    EXPECT_EQ(Formati::formatta(1234.5, FormatoNumero::Esponente, 4, 2), QStringLiteral("1,235E+03"));
    EXPECT_EQ(Formati::formatta(1234.5678, FormatoNumero::Fisso, 6, 2), QStringLiteral("1234,57"));
    // The four integer digits of 1234 do not fit in a precision of 3, so the fixed format falls
    // back to an exponent. With precision 6, as above, there is room for 1234,57.
    EXPECT_EQ(Formati::formatta(1234.5678, FormatoNumero::Fisso, 3, 2), QStringLiteral("1,23E3"));
    EXPECT_EQ(Formati::formatta(1234.5, FormatoNumero::Valuta, 18, 2), QString::fromUtf8("€ 1.234,50"));
}

TEST(FormatiTest, ParsesItalianNumbersOnly)
{
    // Blanks around the number, a missing integer or decimal part, a plus sign and an exponent are
    // accepted. Leading zeros do not change the base: 007 is 7.
    const std::pair<const char*, double> buoni[] = {
        {"1,5", 1.5}, {" -2 ", -2}, {",5", 0.5}, {"+3,", 3}, {"1E3", 1000}, {"2,5e-1", 0.25}, {"007", 7},
    };
    for (const auto& [testo, valore] : buoni) {
        const auto v = Formati::leggiNumero(QString::fromLatin1(testo));
        ASSERT_TRUE(v.has_value()) << testo;
        EXPECT_DOUBLE_EQ(*v, valore) << testo;
    }
    // A point is refused even as a thousands separator, so the grouped output of numero cannot be
    // read back by leggiNumero. 1e400 is well formed but exceeds the range of a double, and a
    // blank between sign and digits is an error.
    for (const char* testo : {"1.5", "1.000", "", " ", "abc", "1,5x", "-", ",", "1e", "1e400", "1,2,3", "- 1"})
        EXPECT_FALSE(Formati::leggiNumero(QString::fromLatin1(testo)).has_value()) << testo;
    EXPECT_THROW(Formati::numeroDaTesto(QStringLiteral("x")), ErroreConversione);
    EXPECT_EQ(Formati::leggiIntero(QStringLiteral(" -12 ")), std::optional<qint64>(-12));
    // The form counts, not the value: 1,0 is a whole number but is not written as one.
    EXPECT_FALSE(Formati::leggiIntero(QStringLiteral("1,0")).has_value());
}

TEST(FormatiTest, DatesDayMonthYear)
{
    // Two-digit years are resolved against today, so the clock is fixed to keep the results
    // stable. The clock object is declared first and therefore outlives the substitution that
    // refers to it.
    OrologioFisso oggi(QDate(2021, 6, 15));
    OrologioImpostato sostituito(oggi);
    EXPECT_EQ(Formati::data(QDate(2021, 3, 1)), QStringLiteral("01/03/2021"));
    EXPECT_EQ(Formati::data(QDate()), QString());

    // Counting 50 years back from 2021 gives 1971, so 71 still reads as 1971, while 70 would fall
    // before the window and becomes 2070.
    const std::pair<const char*, QDate> buone[] = {
        {"01/03/2021", QDate(2021, 3, 1)},
        {"1/3/2021", QDate(2021, 3, 1)},
        {" 29/2/2020 ", QDate(2020, 2, 29)},
        {"1/3/21", QDate(2021, 3, 1)},
        {"1/3/71", QDate(1971, 3, 1)}, // within 50 years before today
        {"1/3/70", QDate(2070, 3, 1)},
    };
    for (const auto& [testo, data] : buone)
        EXPECT_EQ(Formati::leggiData(QString::fromLatin1(testo)), std::optional<QDate>(data)) << testo;
    // Besides impossible days, the form itself is checked: 29/2 needs a leap year, the year may
    // not be missing, the separator must be a slash, and a day of three digits or a signed year is
    // refused.
    for (const char* testo : {"31/02/2021", "29/2/2021", "1/3", "01-03-2021", "aa/bb/cccc", "1/3/2021 x", "", "001/3/2021", "1/3/-21"})
        EXPECT_FALSE(Formati::leggiData(QString::fromLatin1(testo)).has_value()) << testo;
    EXPECT_THROW(Formati::dataDaTesto(QStringLiteral("32/01/2021")), ErroreConversione);
}

TEST(FormatiTest, TimesOfDay)
{
    EXPECT_EQ(Formati::leggiOra(QStringLiteral("12:30")), std::optional<QTime>(QTime(12, 30)));
    EXPECT_EQ(Formati::leggiOra(QStringLiteral("9")), std::optional<QTime>(QTime(9, 0)));
    // Missing minutes count as zero, as in the case above, and a fraction after the seconds
    // becomes milliseconds: .5 is 500.
    EXPECT_EQ(Formati::leggiOra(QStringLiteral("23:59:59.5")), std::optional<QTime>(QTime(23, 59, 59, 500)));
    for (const char* testo : {"24:00", "12:60", "1:2:3:4", "ab", "", "12.5"})
        EXPECT_FALSE(Formati::leggiOra(QString::fromLatin1(testo)).has_value()) << testo;
    EXPECT_EQ(Formati::ora(QTime(8, 5, 3)), QStringLiteral("08:05:03"));
}

TEST(FormatiTest, IndependentOfTheDefaultLocale)
{
    // A default-constructed QLocale captures the current default, which is set again before the
    // checks so that later tests are not affected.
    const QLocale prima;
    // In this locale point and comma swap roles, so code that consulted the default would write
    // 1,234.50 and read 1,5 differently.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString numero = Formati::numero(1234.5, 2);
    const auto letto = Formati::leggiNumero(QStringLiteral("1,5"));
    const QString data = Formati::data(QDate(2021, 1, 5));
    QLocale::setDefault(prima);
    EXPECT_EQ(numero, QStringLiteral("1.234,50"));
    EXPECT_EQ(letto, std::optional<double>(1.5));
    EXPECT_EQ(data, QStringLiteral("05/01/2021"));
    EXPECT_EQ(Formati::locale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(Formati::locale().groupSeparator(), QStringLiteral("."));
}

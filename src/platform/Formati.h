#pragma once
#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

namespace vx {

// Float formats of the numeric texts (the classic general / exponent / fixed / number /
// currency formats).
enum class FormatoNumero { Generale, Esponente, Fisso, Numero, Valuta };

// Italian formats, whatever the system locale: decimal ",", thousands ".", dates
// "dd/MM/yyyy", time "hh:mm:ss". Every text shown, typed or written by the program goes
// through here; the separators are fixed, not taken from the environment.
class Formati {
public:
    static constexpr QChar SeparatoreDecimale = u',';
    static constexpr QChar SeparatoreMigliaia = u'.';
    static constexpr QChar SeparatoreData = u'/';
    static constexpr QChar SeparatoreOra = u':';
    static constexpr const char* FormatoData = "dd/MM/yyyy";
    static constexpr const char* SimboloEuro = "\u20AC";

    // QLocale(Italian, Italy) for widgets and validators (same separators as above).
    static QLocale locale();

    // Numbers. Values are taken with 18 significant digits, then rounded half up to the
    // wanted decimals (2.675 has 2.67499999999999982 and gives "2,67").
    static QString numero(double valore, int decimali, bool migliaia = true);
    // As numero, but empty for 0 (the display of amount fields).
    static QString numeroVuotoSeZero(double valore, int decimali);
    static QString intero(qint64 valore, bool migliaia = true);
    // Classic float formatting: precision = significant digits (at most 18), cifre = decimals
    // (Fisso, Numero, Valuta) or minimum exponent digits (Generale, Esponente).
    static QString formatta(double valore, FormatoNumero formato, int precisione, int cifre);
    static QString senzaMigliaia(const QString& testo);

    // Italian number text: blanks around, optional sign, digits with an optional ","
    // part, optional exponent. No thousands separators, no ".".
    static std::optional<double> leggiNumero(const QString& testo);
    // The same, throwing ErroreConversione.
    static double numeroDaTesto(const QString& testo);
    // Whole number: blanks around, optional sign, digits.
    static std::optional<qint64> leggiIntero(const QString& testo);
    static qint64 interoDaTesto(const QString& testo);

    // Dates "dd/MM/yyyy"; empty text for a null date.
    static QString data(const QDate& data);
    // d/m/y with 1-2 digit day and month and a 1-4 digit year; a year of at most two
    // digits is placed within 50 years of the current one (21 -> 2021).
    static std::optional<QDate> leggiData(const QString& testo);
    static QDate dataDaTesto(const QString& testo); // throws ErroreConversione

    static QString ora(const QTime& ora, bool secondi = true);
    // h[:m[:s[.zzz]]]
    static std::optional<QTime> leggiOra(const QString& testo);
};

} // namespace vx

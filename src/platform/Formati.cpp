/*
 * Converts numbers, dates and times to and from Italian text. For output, decimale rounds a double
 * into a digit string and an exponent, and generale, fisso and esponenziale only lay those digits
 * out. For input, the functions returning an optional must consume the whole text or give nullopt,
 * and their throwing counterparts turn that into ErroreConversione. No state is kept; only a short
 * year in leggiData depends on the current date.
 */
#include "platform/Formati.h"

#include "platform/Errors.h"
#include "platform/Orologio.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vx {

namespace {

// value = 0.cifre x 10^esponente; cifre without trailing zeros, empty for zero.
struct Decimale {
    // 123.45 is "12345" with esponente 3, and 0.05 is "5" with esponente -1.
    QByteArray cifre;
    int esponente = 0;
    bool negativo = false;
    bool zero() const { return cifre.isEmpty(); }
};

// Tied to the "%.17e" in decimale, which yields 18 digits; a larger limit alone would only add
// zeros.
constexpr int MaxPrecisione = 18;

// Digits of a value: first 18 significant digits (correctly rounded), then rounded half
// up to `precisione` significant digits or `decimali` decimals, whichever is fewer.
Decimale decimale(double valore, int precisione, int decimali)
{
    Decimale r;
    if (valore == 0)
        return r;
    char buf[64];
    // The sign is taken off here and kept in negativo, so rounding works on the magnitude: -2.5
    // without decimals gives -3. The loop below keeps digits only, which skips the decimal point
    // whatever character it is.
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(valore)); // d.ddddddddddddddddde+XX
    QByteArray cifre;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            cifre.append(*p);
    // "%e" puts one digit before the point and this form puts none, hence the + 1: 123.45 prints
    // e+02 and gets esponente 3.
    r.esponente = std::atoi(p + 1) + 1;
    r.negativo = valore < 0;

    precisione = std::clamp(precisione, 1, MaxPrecisione);
    // Count of digits to keep. 123.456 with 2 decimals keeps 3 + 2 = 5; 0.006 with 2 decimals has
    // esponente -2 and keeps 0; a negative count means the value is too small to round up to
    // anything.
    const qint64 tenere = std::min<qint64>(precisione, qint64(r.esponente) + decimali);
    if (tenere < 0) {
        return {};
    } else if (tenere == 0) {
        // The first digit stands just after the last wanted decimal and alone decides: at 2
        // decimals 0.006 becomes "1" with esponente -1, that is 0.01, while 0.004 becomes zero.
        if (cifre[0] < '5')
            return {};
        cifre = "1";
        r.esponente += 1;
    } else if (tenere < cifre.size()) {
        const bool su = cifre[tenere] >= '5';
        cifre.truncate(tenere);
        if (su) {
            qsizetype i = cifre.size() - 1;
            for (; i >= 0 && cifre[i] == '9'; --i)
                cifre[i] = '0';
            // All the kept digits were 9, so the carry adds a place: 9.99 with 1 decimal goes from
            // "99" to "00", then "10" with esponente 2, that is 10.
            if (i < 0) {
                cifre.prepend('1');
                cifre.chop(1);
                r.esponente += 1;
            } else {
                cifre[i] = char(cifre[i] + 1);
            }
        }
    }
    // generale takes the number of decimals to show from the length of cifre, so trailing zeros
    // must go.
    while (!cifre.isEmpty() && cifre.back() == '0')
        cifre.chop(1);
    if (cifre.isEmpty())
        return {};
    r.cifre = cifre;
    return r;
}

char cifraA(const Decimale& d, qint64 posizione) // 0 = first digit after "0."
{
    // Positions outside the digits read as zero. This supplies both the padding at the end and the
    // zeros after the comma: 0.05 has esponente -1, so its two decimals are positions -1 and 0,
    // "05".
    return (posizione >= 0 && posizione < d.cifre.size()) ? d.cifre[posizione] : '0';
}

QString parteIntera(const Decimale& d, bool migliaia)
{
    QString s;
    if (d.esponente <= 0)
        return QStringLiteral("0");
    for (int i = 0; i < d.esponente; ++i) {
        // A separator goes in when the digits still to write are a multiple of 3: 1234567 gets one
        // before 6 and before 3 remaining digits, giving 1.234.567.
        if (migliaia && i > 0 && (d.esponente - i) % 3 == 0)
            s += Formati::SeparatoreMigliaia;
        s += QLatin1Char(cifraA(d, i));
    }
    return s;
}

QString segno(const Decimale& d) { return d.negativo && !d.zero() ? QStringLiteral("-") : QString(); }

QString esponente(int e, int cifreMinime, bool conPiu)
{
    QString s = QString::number(std::abs(e)).rightJustified(std::clamp(cifreMinime, 0, 4), u'0');
    return QStringLiteral("E") + (e < 0 ? QStringLiteral("-") : (conPiu ? QStringLiteral("+") : QString())) + s;
}

QString generale(double valore, int precisione, int cifre)
{
    // 9999 exceeds the decimal places any double needs here, so precisione alone limits the
    // digits.
    const Decimale d = decimale(valore, precisione, 9999);
    if (d.zero())
        return QStringLiteral("0");
    // Exponent form is used when the integer part has more digits than the precision, or after
    // more than three zeros behind the comma. At precision 4, 0.0001234 stays "0,0001234" and
    // 0.00001234 becomes "1,234E-5".
    if (d.esponente > std::clamp(precisione, 1, MaxPrecisione) || d.esponente < -3) {
        QString m(QLatin1Char(d.cifre[0]));
        if (d.cifre.size() > 1)
            m += Formati::SeparatoreDecimale + QString::fromLatin1(d.cifre.mid(1));
        return segno(d) + m + esponente(d.esponente - 1, cifre, false);
    }
    QString s = segno(d) + parteIntera(d, false);
    if (d.cifre.size() > d.esponente) {
        s += Formati::SeparatoreDecimale;
        for (qint64 i = d.esponente; i < d.cifre.size(); ++i)
            s += QLatin1Char(cifraA(d, i));
    }
    return s;
}

QString fisso(double valore, int precisione, int decimali, bool migliaia)
{
    decimali = std::clamp(decimali, 0, MaxPrecisione);
    const Decimale d = decimale(valore, precisione, decimali);
    // Past the precision the last integer digits would be mere filler, so the value goes to
    // generale, which writes 1e20 as "1E20" with no thousands separators.
    if (d.esponente > std::clamp(precisione, 1, MaxPrecisione))
        return generale(valore, precisione, 0);
    QString s = segno(d) + parteIntera(d, migliaia);
    if (decimali > 0) {
        s += Formati::SeparatoreDecimale;
        for (int i = 0; i < decimali; ++i)
            s += QLatin1Char(cifraA(d, qint64(d.esponente) + i));
    }
    return s;
}

QString esponenziale(double valore, int precisione, int cifre)
{
    precisione = std::clamp(precisione, 1, MaxPrecisione);
    const Decimale d = decimale(valore, precisione, 9999);
    QString m(QLatin1Char(cifraA(d, 0)));
    if (precisione > 1) {
        m += Formati::SeparatoreDecimale;
        for (int i = 1; i < precisione; ++i)
            m += QLatin1Char(cifraA(d, i));
    }
    // Zero has esponente 0, which would print as -1 without this case; at precision 3 with 2
    // exponent digits it gives "0,00E+00".
    return segno(d) + m + esponente(d.zero() ? 0 : d.esponente - 1, cifre, true);
}

bool soloCifre(QStringView s)
{
    if (s.isEmpty())
        return false;
    // Only ASCII digits pass; QChar::isDigit would also accept those of other scripts.
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QLocale Formati::locale()
{
    QLocale l(QLocale::Italian, QLocale::Italy);
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    return l;
}

QString Formati::formatta(double valore, FormatoNumero formato, int precisione, int cifre)
{
    // NaN and infinities must stop here: printed with "%e" they have no digits or exponent for
    // decimale to read.
    if (std::isnan(valore))
        return QStringLiteral("NAN");
    if (std::isinf(valore))
        return valore < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    switch (formato) {
    case FormatoNumero::Generale:
        return generale(valore, precisione, cifre);
    case FormatoNumero::Esponente:
        return esponenziale(valore, precisione, cifre);
    case FormatoNumero::Fisso:
        return fisso(valore, precisione, cifre, false);
    case FormatoNumero::Numero:
        return fisso(valore, precisione, cifre, true);
    case FormatoNumero::Valuta:
        // The minus comes from fisso and so follows the symbol and the space: "€ -5,00".
        return QStringLiteral("%1 %2").arg(QString::fromUtf8(SimboloEuro), fisso(valore, precisione, cifre, true));
    }
    return {};
}

QString Formati::numero(double valore, int decimali, bool migliaia)
{
    return formatta(valore, migliaia ? FormatoNumero::Numero : FormatoNumero::Fisso, MaxPrecisione, decimali);
}

QString Formati::numeroVuotoSeZero(double valore, int decimali)
{
    // The test is on the value before rounding, so 0.001 with 2 decimals shows "0,00", not an
    // empty text.
    return valore == 0 ? QString() : numero(valore, decimali, true);
}

QString Formati::intero(qint64 valore, bool migliaia)
{
    // Negating the lowest qint64 would overflow. Adding 1 first keeps the negation in range, and
    // the 1 is given back in unsigned arithmetic.
    QString cifre = QString::number(valore < 0 ? -(valore + 1) + 1ULL : quint64(valore));
    // Working from the right keeps the positions still to visit valid: 1234567 gets its separators
    // at 4, then at 1.
    if (migliaia)
        for (qsizetype i = cifre.size() - 3; i > 0; i -= 3)
            cifre.insert(i, SeparatoreMigliaia);
    return valore < 0 ? u'-' + cifre : cifre;
}

QString Formati::senzaMigliaia(const QString& testo)
{
    // Every "." goes, so "1.234,5" becomes "1234,5", which leggiNumero accepts, but "1.5" becomes
    // "15".
    QString s = testo;
    s.remove(SeparatoreMigliaia);
    return s;
}

std::optional<double> Formati::leggiNumero(const QString& testo)
{
    const QString t = testo.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    QString c;
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        c += t[i++];
    QString intera, decimali;
    while (i < n && t[i] >= u'0' && t[i] <= u'9')
        intera += t[i++];
    if (i < n && t[i] == SeparatoreDecimale) {
        ++i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            decimali += t[i++];
    }
    if (intera.isEmpty() && decimali.isEmpty())
        return std::nullopt;
    c += intera.isEmpty() ? QStringLiteral("0") : intera;
    if (!decimali.isEmpty())
        c += u'.' + decimali;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        QString e;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            e += t[i++];
        QString cifre;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            cifre += t[i++];
        if (cifre.isEmpty())
            return std::nullopt;
        c += u'e' + e + cifre;
    }
    // Anything left over refuses the text, such as the "." in "1.234" or an inner blank.
    if (i != n)
        return std::nullopt;
    bool ok = false;
    const double v = c.toDouble(&ok); // QString::toDouble is locale-independent
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double Formati::numeroDaTesto(const QString& testo)
{
    if (auto v = leggiNumero(testo))
        return *v;
    throw ErroreConversione(QStringLiteral("'%1' non è un valore numerico valido").arg(testo));
}

std::optional<qint64> Formati::leggiIntero(const QString& testo)
{
    const QString t = testo.trimmed();
    QStringView cifre(t);
    // The sign is skipped for the digit check only; t still carries it into toLongLong, which
    // reports values out of range through ok.
    if (!cifre.isEmpty() && (cifre[0] == u'+' || cifre[0] == u'-'))
        cifre = cifre.mid(1);
    if (!soloCifre(cifre))
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

qint64 Formati::interoDaTesto(const QString& testo)
{
    if (auto v = leggiIntero(testo))
        return *v;
    throw ErroreConversione(QStringLiteral("'%1' non è un numero intero valido").arg(testo));
}

QString Formati::data(const QDate& d)
{
    return d.isValid() ? d.toString(QString::fromLatin1(FormatoData)) : QString();
}

std::optional<QDate> Formati::leggiData(const QString& testo)
{
    const QStringList parti = testo.trimmed().split(SeparatoreData);
    if (parti.size() != 3)
        return std::nullopt;
    for (const QString& p : parti)
        if (!soloCifre(p))
            return std::nullopt;
    if (parti[0].size() > 2 || parti[1].size() > 2 || parti[2].size() > 4)
        return std::nullopt;
    const int g = parti[0].toInt(), m = parti[1].toInt();
    int a = parti[2].toInt();
    // The length typed decides, not the value: "0021" stays year 21. With 2024 as the current year
    // limite is 1974, so 74 gives 1974, while 73 first gives 1973 and moves on to 2073.
    if (parti[2].size() <= 2) {
        const int limite = OrologioCorrente().oggi().year() - 50;
        a += limite / 100 * 100;
        if (a < limite)
            a += 100;
    }
    const QDate d(a, m, g);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QDate Formati::dataDaTesto(const QString& testo)
{
    if (auto d = leggiData(testo))
        return *d;
    throw ErroreConversione(QStringLiteral("'%1' non è una data valida").arg(testo));
}

QString Formati::ora(const QTime& o, bool secondi)
{
    if (!o.isValid())
        return {};
    return o.toString(secondi ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
}

std::optional<QTime> Formati::leggiOra(const QString& testo)
{
    QString t = testo.trimmed();
    int ms = 0;
    const qsizetype punto = t.indexOf(u'.');
    if (punto >= 0) {
        const QString z = t.mid(punto + 1);
        if (!soloCifre(z) || z.size() > 3)
            return std::nullopt;
        // The digits are a fraction of a second, so they are padded on the right: ".5" is 500 ms,
        // not 5.
        ms = z.leftJustified(3, u'0').toInt();
        t.truncate(punto);
    }
    const QStringList parti = t.split(SeparatoreOra);
    // A fraction needs all three parts, so "10:30.5" is refused. Without one, missing parts stay 0
    // and "9" reads as 09:00.
    if (parti.size() > 3 || (punto >= 0 && parti.size() != 3))
        return std::nullopt;
    int v[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parti.size(); ++i) {
        if (!soloCifre(parti[i]) || parti[i].size() > 2)
            return std::nullopt;
        v[i] = parti[i].toInt();
    }
    if (!QTime::isValid(v[0], v[1], v[2], ms))
        return std::nullopt;
    return QTime(v[0], v[1], v[2], ms);
}

} // namespace vx

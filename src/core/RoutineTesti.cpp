/*
 * Offers stateless helpers for numbers, dates, version texts, letter case, sorting and IBAN
 * checks. Reading of typed text goes through Formati: the Verifica functions only ask whether it
 * yields a value, and the converters use them to test their pieces first. Text of the wrong shape
 * mostly gives an empty or zero result, while well-shaped text with an impossible value raises
 * ErroreConversione, so callers have to expect both. CompletaData is the one function that depends
 * on the clock.
 */
#include "core/Routines.h"

#include "platform/Errors.h"
#include "platform/Orologio.h"

#include <limits>
#include <utility>

namespace vx {

namespace {

// A date with no value: null, or day 0 of the classic date serial (30/12/1899).
bool dataZero(const QDate& d) { return !d.isValid() || d <= QDate(1899, 12, 30); }

// Pads but does not cut: 7 gives "07", 123 stays "123".
QString due(int n) { return QString::number(n).rightJustified(2, u'0'); }

void ordina(int* a, int lo, int hi)
{
    int i = lo, j = hi;
    // The pivot is copied because the swaps may move it. Being a value of the range, it also stops
    // both scans below before they leave it.
    const int perno = a[(lo + hi) / 2];
    do {
        while (a[i] < perno)
            ++i;
        while (a[j] > perno)
            --j;
        // Elements equal to the pivot are swapped too, so both indices move on and the loop ends
        // even when all values are equal. For 3, 1, 2 the pivot is 1: the first round swaps 3 and
        // 1, leaving 1, 3, 2, and the right part 3, 2 is sorted by recursion.
        if (i <= j) {
            std::swap(a[i], a[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j)
        ordina(a, lo, j);
    if (i < hi)
        ordina(a, i, hi);
}

void ordinaIntervallo(int* a, qsizetype n, int primo, int ultimo)
{
    // Both bounds are inclusive. This test precedes the range check, so sorting 0 to -1 of an
    // empty list does nothing and raises no error.
    if (primo >= ultimo)
        return;
    if (primo < 0 || ultimo >= n)
        throw Errore(QStringLiteral("Indici di ordinamento fuori dall'elenco"));
    ordina(a, primo, ultimo);
}

} // namespace

bool VerificaNumero(const QString& testo, bool togliMigliaia)
{
    return Formati::leggiNumero(togliMigliaia ? Formati::senzaMigliaia(testo) : testo).has_value();
}

bool VerificaData(const QString& testo) { return Formati::leggiData(testo).has_value(); }

bool VerificaOra(const QString& testo) { return Formati::leggiOra(testo).has_value(); }

QDate DataDaTesto(const QString& testo)
{
    if (testo.size() != 10)
        return {};
    // The parts are taken by position and the characters between them are not looked at:
    // "31/12/2020" and "31-12-2020" give the same date.
    const QString g = testo.mid(0, 2), m = testo.mid(3, 2), a = testo.mid(6, 4);
    if (!VerificaNumero(g, false) || !VerificaNumero(m, false) || !VerificaNumero(a, false))
        return {};
    const qint64 gi = Formati::interoDaTesto(g), mi = Formati::interoDaTesto(m), ai = Formati::interoDaTesto(a);
    const QDate d{int(ai), int(mi), int(gi)};
    // "31/02/2021" has three good numbers but is no date, so it throws; letters in place of digits
    // returned a null date above.
    if (ai < 1 || ai > 9999 || !d.isValid())
        throw ErroreConversione(QStringLiteral("'%1' non è una data valida").arg(testo));
    return d;
}

QString NomeMese(int mese)
{
    static const char* const nomi[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                       "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    return mese >= 1 && mese <= 12 ? QString::fromLatin1(nomi[mese - 1]) : QString();
}

QString DataInLettere(const QDate& data)
{
    if (dataZero(data))
        return {};
    // The first of the month is written as an ordinal: "1° marzo 2021", but "2 marzo 2021".
    const QString giorno = data.day() == 1 ? QStringLiteral("1\u00B0") : QString::number(data.day());
    return QStringLiteral("%1 %2 %3").arg(giorno, NomeMese(data.month())).arg(data.year());
}

QString DataConTrattini(const QDate& data, bool annoPrima, bool annoCorto)
{
    // Only a null date is blank here; 30/12/1899 is written out, unlike in DataInLettere and
    // DataConPunti.
    if (!data.isValid())
        return {};
    // With the year first, annoCorto is ignored: 5 March 2021 gives "2021-03-05", otherwise
    // "05-03-2021" or, shortened, "05-03-21".
    if (annoPrima)
        return QStringLiteral("%1-%2-%3").arg(data.year()).arg(due(data.month()), due(data.day()));
    const QString anno = annoCorto ? due(data.year() % 100) : QString::number(data.year());
    return QStringLiteral("%1-%2-%3").arg(due(data.day()), due(data.month()), anno);
}

QString DataConPunti(const QDate& data)
{
    if (dataZero(data))
        return {};
    return QStringLiteral("%1.%2.%3").arg(QString::number(data.year()).rightJustified(4, u'0'), due(data.month()), due(data.day()));
}

int NumeroVersione(const QString& versione)
{
    const qsizetype p1 = versione.indexOf(u'.');
    if (p1 < 0)
        return 0;
    const qsizetype p2 = versione.indexOf(u'.', p1 + 1);
    if (p2 < 0)
        return 0;
    QString parti[3] = {versione.left(p1), versione.mid(p1 + 1, p2 - p1 - 1), versione.mid(p2 + 1)};
    for (QString& p : parti) {
        // An empty part counts as 0, so "2..13" is read as 2.0.13.
        if (p.isEmpty())
            p = QStringLiteral("0");
        if (!VerificaNumero(p, false))
            return 0;
    }
    qint64 n[3];
    for (int i = 0; i < 3; ++i) {
        n[i] = Formati::interoDaTesto(parti[i]);
        // beyond this no sum below can be an int: refused before it could overflow
        if (n[i] > qint64(1) << 40 || n[i] < -(qint64(1) << 40))
            throw ErroreConversione(QStringLiteral("'%1' non è un numero di versione valido").arg(versione));
    }
    // "2.5.13" gives 20000 + 500 + 13 = 20513. The numbers sort like the versions as long as the
    // last two parts stay below 100: 1.0.100 and 1.1.0 both give 10100.
    const qint64 v = n[0] * 10000 + n[1] * 100 + n[2];
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw ErroreConversione(QStringLiteral("'%1' non è un numero di versione valido").arg(versione));
    return int(v);
}

QString FormattaImporto(double valore, int decimali, bool euro)
{
    // Zero is shown as an empty text, without the euro sign. The test uses the unrounded value.
    if (valore == 0)
        return {};
    const QString s = Formati::numero(valore, decimali, true);
    return euro ? QString::fromUtf8(Formati::SimboloEuro) + u' ' + s : s;
}

QString FormattaSenzaMigliaia(double valore, FormatoNumero formato, int precisione, int cifre)
{
    return Formati::senzaMigliaia(Formati::formatta(valore, formato, precisione, cifre));
}

QString MaiuscoleAZ(const QString& testo)
{
    QString r = testo;
    // Only the letters a to z change, by their fixed distance of 32 codes; accented letters stay
    // as they are and the length is kept.
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(char16_t(c.unicode() - 32));
    return r;
}

QString MinuscoleAZ(const QString& testo)
{
    QString r = testo;
    for (QChar& c : r)
        if (c >= u'A' && c <= u'Z')
            c = QChar(char16_t(c.unicode() + 32));
    return r;
}

QString InizialiMaiuscole(const QString& testo)
{
    QString s = MinuscoleAZ(testo);
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A word starts at the beginning, after a blank or after an apostrophe: "DELL'ACQUA"
        // becomes "Dell'Acqua".
        const bool inizio = i == 0 || s[i - 1] == u' ' || s[i - 1] == u'\'';
        if (inizio && s[i] != u' ' && s[i] != u'\'')
            s[i] = s[i].toUpper();
    }
    // MinuscoleAZ leaves "À" alone, so it is lowered here, wherever it stands: "CITTÀ" becomes
    // "Città".
    s.replace(QChar(0x00C0), QChar(0x00E0));
    return s;
}

bool ValoreBooleano(const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull())
        return false;
    switch (valore.typeId()) {
    // Strings are handled here because QVariant's toBool takes nearly every non-empty text as
    // true, even "no".
    case QMetaType::QString: {
        const QString s = valore.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        if (auto n = Formati::leggiNumero(s))
            return *n != 0;
        throw ErroreConversione(QStringLiteral("'%1' non è un valore logico valido").arg(s));
    }
    default:
        return valore.toBool();
    }
}

void OrdinaInteri(QList<int>& valori, int primo, int ultimo)
{
    // data() detaches a shared QList, so other copies of the list keep their order.
    ordinaIntervallo(valori.data(), valori.size(), primo, ultimo);
}

void OrdinaInteri(std::vector<int>& valori, int primo, int ultimo)
{
    ordinaIntervallo(valori.data(), qsizetype(valori.size()), primo, ultimo);
}

bool CompletaData(const QString& testo, QDate& data)
{
    // False means that the text needed no completion and data was not touched. True means that
    // data was set, possibly to a null date when neither attempt worked.
    if (testo.isEmpty() || VerificaData(testo))
        return false;
    const QString anno = QString::number(OrologioCorrente().oggi().year());
    // The first form suits a text with day and month alone, the second one that already ends with
    // the separator.
    for (const QString& prova : {testo + Formati::SeparatoreData + anno, testo + anno}) {
        if (auto d = Formati::leggiData(prova)) {
            data = *d;
            return true;
        }
    }
    data = QDate();
    return true;
}

QString LettereInCifre(const QString& testo)
{
    QString out;
    out.reserve(testo.size() * 2);
    for (QChar c : testo) {
        // A becomes 10 and Z 35, at most two digits for a character, which is why twice the size
        // is reserved. Small letters pass unchanged.
        if (c >= u'A' && c <= u'Z')
            out += QString::number(c.unicode() - u'A' + 10);
        else
            out += c;
    }
    return out;
}

int ResiduoIban(const QString& iban)
{
    // The IBAN check moves the first four characters to the end before the letters become digits.
    const QString cifre = LettereInCifre(iban.mid(4) + iban.left(4));
    QString resto;
    qsizetype pos = 0;
    while (pos < cifre.size()) {
        // The number is far too long for an integer, so it is reduced in pieces. The remainder so
        // far, at most two digits, is put before the next digits to make up to nine: after 96,
        // seven more are taken. This gives the same remainder as dividing the whole number.
        const qsizetype quante = 9 - resto.size();
        const QStringView pezzo = QStringView(cifre).mid(pos, quante);
        pos += quante;
        for (QChar c : pezzo)
            if (c < u'0' || c > u'9')
                return 0; // no sign, blank or letter may pass as part of a number
        resto = QString::number((resto + pezzo.toString()).toLongLong() % 97);
    }
    return resto.isEmpty() ? 0 : resto.toInt();
}

bool VerificaIban(const QString& testo)
{
    QString s = testo;
    s.remove(u' ');
    // ResiduoIban returns 0 for an empty text or a foreign character, so those fail here too.
    return ResiduoIban(s) == 1;
}

} // namespace vx

/*
 * Reads a fixed-width text export into lists of subjects, properties and errors. LeggiFileZems
 * decodes the bytes, splits them at line feeds and picks the record kind from the first two
 * characters: 04 is a subject, 05 a property, and other lines are ignored. The helpers cut columns
 * out of the line and convert amounts, dates and measures. An Errore raised while a line is read
 * becomes an entry in the error list, and reading goes on with the next line.
 */
#include "Zems.h"

#include "platform/Cp1252.h"
#include "platform/Errors.h"

#include <QSet>

namespace vx::imports {

namespace {

// Columns `da` to `a` (1-based, inclusive), blank past the end of the line.
QString Colonne(const QString& riga, int da, int a)
{
    return riga.mid(da - 1, a - da + 1);
}

QString Testo(const QString& riga, int da, int a)
{
    return Colonne(riga, da, a).trimmed();
}

QString Sesso(const QString& codice)
{
    if (codice == QLatin1String("1"))
        return QStringLiteral("MASCHILE");
    if (codice == QLatin1String("2"))
        return QStringLiteral("FEMMINILE");
    return {};
}

bool SoloCifre(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// Reads an amount in cents. The first minus becomes a zero digit so that the rest reads as one
// number: "000-12345" gives -123.45. Text that is blank, shorter than three digits, not all digits
// or too large gives 0 instead of an error.
double LeggiImportoZems(const QString& testo)
{
    QString t = testo;
    bool negativo = false;
    const qsizetype meno = t.indexOf(QLatin1Char('-'));
    if (meno >= 0) {
        negativo = true;
        t[meno] = QLatin1Char('0');
    }
    t = t.trimmed();
    if (t.size() < 3 || !SoloCifre(t))
        return 0;
    bool ok = false;
    const qlonglong centesimi = t.toLongLong(&ok);
    if (!ok)
        return 0;
    const double v = double(centesimi) / 100.0;
    return negativo ? -v : v;
}

// Reads day, month and year in that order: 01021960 is 1 February 1960. Blank or all zeros means
// no date and gives a null QDate, while another length, a non-digit or an impossible day such as
// 31022000 throws.
QDate LeggiDataZems(const QString& testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty() || t == QString(t.size(), QLatin1Char('0')))
        return {};
    if (t.size() != 8 || !SoloCifre(t))
        throw ErroreConversione(QStringLiteral("'%1' non è una data valida").arg(t));
    const QDate d(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (!d.isValid())
        throw ErroreConversione(QStringLiteral("'%1' non è una data valida").arg(t));
    return d;
}

// The first measure that is not blank wins, in the order of the parameters; the others are
// ignored.
QString ConsistenzaZems(const QString& vani, const QString& mq, const QString& mc, const QString& ettari)
{
    if (!vani.trimmed().isEmpty())
        return QStringLiteral("vani ") + vani.trimmed();
    if (!mq.trimmed().isEmpty())
        return mq.trimmed() + QStringLiteral(" mq");
    if (!mc.trimmed().isEmpty())
        return mc.trimmed() + QStringLiteral(" mc");
    if (!ettari.trimmed().isEmpty())
        return ettari.trimmed() + QStringLiteral(" ha");
    return {};
}

DatiZems LeggiFileZems(const QByteArray& testo)
{
    DatiZems out;
    QSet<QPair<QString, int>> chiavi;
    QStringList righe = cp1252::decodifica(testo).split(QLatin1Char('\n'));
    for (int n = 0; n < righe.size(); ++n) {
        QString riga = righe[n];
        if (riga.endsWith(QLatin1Char('\r')))
            riga.chop(1);
        const QString tipo = riga.left(2);
        try {
            if (tipo == QLatin1String("04")) {
                if (Colonne(riga, 285, 285) == QLatin1String("2"))
                    continue;
                SoggettoZems s;
                const QString t7 = Colonne(riga, 7, 7);
                // A type of 2 is kept only if column 285 holds 1 and otherwise stays empty; other
                // types are taken as they are.
                if (t7 != QLatin1String("2"))
                    s.tipoSoggetto = t7.trimmed();
                else if (Colonne(riga, 285, 285) == QLatin1String("1"))
                    s.tipoSoggetto = QStringLiteral("2");
                const QString numero = Testo(riga, 8, 11);
                bool ok = false;
                s.idUnico = numero.toInt(&ok);
                // toInt() alone would accept a sign, as in +123, so the digits are checked as
                // well.
                if (!ok || !SoloCifre(numero))
                    throw ErroreConversione(QStringLiteral("numero del soggetto non valido: '%1'").arg(numero));
                s.cognome = Testo(riga, 13, 40);
                s.nome = Testo(riga, 41, 71);
                s.luogoNascita = Testo(riga, 72, 111);
                s.provinciaNascita = Testo(riga, 112, 113);
                s.dataNascita = LeggiDataZems(Colonne(riga, 114, 121));
                s.sesso = Sesso(Colonne(riga, 122, 122));
                s.calcCodice = Colonne(riga, 123, 123).trimmed();
                s.codiceFiscale = Testo(riga, 124, 139);
                s.luogoResidenza = Testo(riga, 140, 179);
                s.provinciaResidenza = Testo(riga, 180, 181);
                s.indirizzo = Testo(riga, 182, 227);
                s.civico = Testo(riga, 228, 233);
                s.cap = Testo(riga, 234, 238);
                const QPair<QString, int> chiave{s.tipoSoggetto, s.idUnico};
                // The key joins type and number, so one number may recur under different types. It
                // is recorded only after the conversions have succeeded, so a rejected line does
                // not block a later valid one.
                if (chiavi.contains(chiave))
                    throw ErroreConversione(QStringLiteral("soggetto %1 già presente").arg(s.idUnico));
                chiavi.insert(chiave);
                // Only the first subject accepted starts out marked for import.
                s.importa = out.soggetti.isEmpty();
                out.soggetti.append(s);
            } else if (tipo == QLatin1String("05")) {
                ImmobileZems i;
                i.comune = Testo(riga, 13, 52);
                i.provincia = Testo(riga, 53, 54);
                i.catasto = Testo(riga, 55, 56) == QLatin1String("CF") ? QStringLiteral("NCEU") : QStringLiteral("NCT");
                i.sezione = Testo(riga, 57, 60);
                i.zona = Testo(riga, 61, 67);
                i.foglio = Testo(riga, 77, 80);
                i.mappale = Testo(riga, 81, 88);
                i.sub = Testo(riga, 89, 93);
                i.ubicazione = Testo(riga, 94, 143);
                i.classe = Testo(riga, 144, 147);
                i.categoria = Testo(riga, 148, 152);
                // The arguments follow the order of preference, not that of the columns. Nine
                // characters hold "vani " plus its four columns exactly.
                i.consistenza = ConsistenzaZems(Colonne(riga, 172, 175), Colonne(riga, 162, 166), Colonne(riga, 167, 171),
                                                Colonne(riga, 153, 161))
                                    .left(9);
                i.rendita = LeggiImportoZems(Colonne(riga, 193, 203));
                i.calcolo = Colonne(riga, 254, 254) == QLatin1String("1");
                if (!*i.calcolo)
                    i.valore = LeggiImportoZems(Colonne(riga, 255, 265));
                out.immobili.append(i);
            }
        } catch (const Errore& e) {
            // Lines are reported counting from 1. A failed record leaves nothing behind, because
            // it is appended only once it is complete.
            out.errori.append({n + 1, e.messaggio()});
        }
    }
    return out;
}

} // namespace vx::imports

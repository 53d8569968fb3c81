/*
 * Turns the taxpayer, the intermediary and the IMU lines of a payment into fixed-width records,
 * then into the bytes of a file. RecordVersamento checks and sorts the lines and builds one M
 * followed by a V per group of four. ContenutoFileNuovo puts an A before and a Z after them, while
 * ContenutoFileAggiunto inserts them before a renewed Z in an existing file. The builders assemble
 * their text through Record, which refuses a gap, an overlap or a wrong width. Content is complete
 * in memory before ScriviFileCompleto replaces the file on disk, so a refusal while building
 * leaves the old one untouched.
 */
#include "f24/Telematico.h"

#include "core/Routines.h"
#include "platform/Arrotonda.h"
#include "platform/Cp1252.h"
#include "platform/Formati.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vx::f24 {

namespace {

const QString Fine = QStringLiteral("\r\n");

// Text as it will be written: one character per byte of the code page (characters it
// lacks become "?"), control characters (a line break in an address) become blanks.
QString TestoScrivibile(const QString& testo)
{
    // The round trip through the code page comes before widths are measured, so that one character
    // here is one byte in Unisci.
    QString t = cp1252::decodifica(cp1252::codifica(testo.trimmed()));
    // The test runs on decoded characters, so the euro sign (byte 0x80, but U+20AC here) is kept
    // while DEL and the control range after it are blanked.
    for (QChar& c : t)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            c = u' ';
    return t;
}

QString Alfa(const QString& testo, int larghezza)
{
    // Cleaning comes before padding. Text longer than the field is cut here, so a long name loses
    // its end instead of being refused by Record::campo.
    return FormattaTesto(TestoScrivibile(testo), larghezza, 1);
}

QString AlfaMaiuscolo(const QString& testo, int larghezza)
{
    return Alfa(MaiuscoleAZ(testo), larghezza);
}

QString Spazi(int n) { return QString(n, u' '); }
QString Zeri(int n) { return QString(n, u'0'); }

QString Cap(const QString& cap)
{
    // A missing postcode becomes "00000", but a short one is padded with blanks on the right:
    // "123" gives "123" and two blanks.
    return cap.trimmed().isEmpty() ? Zeri(5) : Alfa(cap, 5);
}

// Amounts are in cents, with no separator: 12.5 becomes "12.50", then "1250", then
// "000000000001250".
QString Importo(double valore) { return FormattaNumero(15, false, true, valore); }
QString Intero(int larghezza, qint64 valore) { return FormattaNumero(larghezza, true, true, double(valore)); }

// A number kept as text (property count, year): its digits, 0 when it is not a number.
qint64 NumeroDaTesto(const QString& testo)
{
    bool ok = false;
    const qint64 n = testo.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// A record built field by field; every field starts at the column the layout gives and
// fills exactly its width.
class Record {
public:
    // Columns count from 1, as in the layout. A wrong column is a programming mistake and throws
    // logic_error; a text of the wrong width usually comes from the data, so it throws
    // ErroreTelematico with the columns and the record letter for the user.
    void campo(int colonna, int larghezza, const QString& testo)
    {
        // A field at column 16 needs exactly 15 characters before it, so a wrong width anywhere in
        // a layout stops at the next field placed with campo instead of shifting the rest.
        if (m_testo.size() != colonna - 1)
            throw std::logic_error("record field out of place");
        if (testo.size() != larghezza)
            throw ErroreTelematico(
                QStringLiteral("Il valore \"%1\" non entra nelle colonne %2-%3 del record %4")
                    .arg(testo.trimmed())
                    .arg(colonna)
                    .arg(colonna + larghezza - 1)
                    .arg(m_testo.left(1)));
        m_testo += testo;
    }
    // The next field, wherever the previous one ended.
    void segue(int larghezza, const QString& testo) { campo(int(m_testo.size()) + 1, larghezza, testo); }
    int colonna() const { return int(m_testo.size()) + 1; }

    QString chiudi()
    {
        // The closing "A" sits in the last column, so campo's position check also proves that the
        // fields before it fill exactly 1897 characters.
        campo(LunghezzaRecord, 1, QStringLiteral("A"));
        return m_testo;
    }

private:
    QString m_testo;
};

// Fields left empty: blanks (B) or zeros (Z) of a width.
struct Vuoto {
    // 'Z' fills with zeros; another letter gives blanks.
    char riempi;
    int larghezza;
};

// Writes the group of fields once per row, with no column check of its own. The next campo call
// after it confirms that the widths times the rows add up.
void Vuoti(Record& r, std::initializer_list<Vuoto> campi, int righe = 1)
{
    for (int i = 0; i < righe; ++i)
        for (const Vuoto& v : campi)
            r.segue(v.larghezza, v.riempi == 'Z' ? Zeri(v.larghezza) : Spazi(v.larghezza));
}

// The four totals of an empty section: zeros 15, zeros 15, blank, zeros 15.
void TotaliVuoti(Record& r)
{
    Vuoti(r, {{'Z', 15}, {'Z', 15}, {'B', 1}, {'Z', 15}});
}

QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Writes one 68-character slot. The empty and the filled form must keep the same total width,
// since four slots have to lead from column 1053 to 1325 in the V record.
void RigaIMU(Record& r, const RigaTelematica* riga)
{
    if (!riga) {
        // The groups merge neighbouring fields: the first 4 zeros stand for the four flags, the 8
        // blanks for the tax code and the filler after it, the 30 zeros for the debit and credit
        // amounts.
        Vuoti(r, {{'B', 4}, {'Z', 4}, {'Z', 3}, {'Z', 15}, {'B', 8}, {'Z', 4}, {'Z', 30}});
        return;
    }
    r.segue(4, Alfa(riga->codiceComune, 4));
    r.segue(1, Flag(riga->ravvedimento));
    r.segue(1, Flag(riga->variati));
    r.segue(1, Flag(riga->acconto));
    r.segue(1, Flag(riga->saldo));
    // Text that is not a number is written as 000. A count above 999 gives four digits, which the
    // field refuses.
    r.segue(3, Intero(3, NumeroDaTesto(riga->numeroImmobili)));
    r.segue(15, Importo(riga->detrazione));
    r.segue(4, Alfa(riga->codiceTributo, 4));
    r.segue(4, Spazi(4));
    r.segue(4, Intero(4, NumeroDaTesto(riga->anno)));
    r.segue(15, Importo(riga->importoDebito));
    r.segue(15, Importo(riga->importoCredito));
}

// Anything other than "E" counts as the intermediary's account, an empty value included. Records A
// and M both use this test, so the flag in one agrees with the IBAN in the other.
bool AddebitoIntermediario(const AnagraficaTelematica& dati) { return dati.addebito.trimmed() != QStringLiteral("E"); }

QString DataConTrattiniOZeri(const QDate& data)
{
    const QString d = FormattaData(data);
    // 5 March 2024 arrives as "05032024" and leaves as "05-03-2024"; a missing date gives
    // "00-00-0000", still ten characters wide.
    return d.mid(0, 2) + u'-' + d.mid(2, 2) + u'-' + d.mid(4, 4);
}

} // namespace

RigaTelematica RigaDaLineaIMU(const LineaIMU& l)
{
    RigaTelematica r;
    r.codiceComune = l.codiceComune;
    r.codiceTributo = l.codiceTributo;
    r.ravvedimento = l.ravvedimento;
    r.variati = l.variati;
    r.acconto = l.acconto;
    r.saldo = l.saldo;
    // The count becomes text because the dialog edits it as such; NumeroDaTesto turns it back into
    // a number when the record is written.
    r.numeroImmobili = QString::number(l.numeroImmobili);
    r.detrazione = l.detrazione;
    r.anno = l.anno;
    r.importoDebito = l.importoDebito;
    r.importoCredito = l.importoCredito;
    return r;
}

QVector<RigaTelematica> RigheDaSezioneIMU(const std::vector<LineaIMU>& linee)
{
    QVector<RigaTelematica> righe;
    righe.reserve(qsizetype(linee.size()));
    for (const auto& l : linee)
        righe << RigaDaLineaIMU(l);
    return righe;
}

// ---- Formatters ----

QString FormattaTesto(const QString& testo, int larghezza, int allineamento)
{
    if (testo.size() >= larghezza)
        return testo.left(larghezza);
    return allineamento == 2 ? testo.rightJustified(larghezza, u' ') : testo.leftJustified(larghezza, u' ');
}

QString FormattaNumero(int larghezza, bool intero, bool zeri, double valore)
{
    QString t;
    // NaN and infinity would otherwise print as words inside a numeric field.
    if (!std::isfinite(valore))
        throw ErroreTelematico(QStringLiteral("Importo non valido"));
    if (intero) {
        // Whole values below 1e15 are represented exactly by a double and fit qint64, so they
        // print digit for digit.
        if (valore == std::trunc(valore) && std::fabs(valore) < 1e15)
            t = QString::number(qint64(valore));
        else
            t = QString::number(valore, 'f', QLocale::FloatingPointShortest);
    } else {
        double v = ArrotondaDecimali(valore, 2);
        if (v == 0)
            v = 0; // no "-0.00"
        t = QString::number(v, 'f', 2);
    }
    // Dropping the point after two fixed decimals is what turns euros into cents: "1234.50"
    // becomes "123450".
    t.remove(u',');
    t.remove(u'.');
    // A result longer than the width is returned whole, so Record::campo refuses it rather than
    // writing an amount with digits missing. With 15 columns, the largest amount that fits is
    // 9999999999999.99.
    if (zeri && t.size() < larghezza)
        t.prepend(QString(larghezza - t.size(), u'0'));
    return t;
}

QString FormattaData(const QDate& data, bool giornoPrimo)
{
    // 30 December 1899, day zero of OLE Automation dates, is treated as no date, like an invalid
    // QDate. The zeros have the same width as the date they replace.
    if (!data.isValid() || data == QDate(1899, 12, 30))
        return giornoPrimo ? QStringLiteral("00000000") : QStringLiteral("000000");
    return data.toString(giornoPrimo ? QStringLiteral("ddMMyyyy") : QStringLiteral("MMyyyy"));
}

QString NormalizzaIban(const QString& iban)
{
    QString t;
    for (QChar c : iban)
        if (!c.isSpace())
            t += c;
    return MaiuscoleAZ(t);
}

// Checks only length and characters, not the check character. The ranges are spelled out because
// QChar::isDigit would also accept digits of other scripts; it follows that an accepted code
// cannot bring a path separator into the file name.
bool CodiceFiscaleValido(const QString& codFis)
{
    auto tutti = [&](auto pred) { return std::all_of(codFis.begin(), codFis.end(), pred); };
    auto cifra = [](QChar c) { return c >= u'0' && c <= u'9'; };
    auto lettera = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (codFis.size() == 11)
        return tutti(cifra);
    if (codFis.size() == 16)
        return tutti([&](QChar c) { return cifra(c) || lettera(c); });
    return false;
}

// Covers the whole payment, whereas ScriviRecordV totals its own block: six debit lines of 100
// give 600 in M, then 400 and 200 in the two V records.
double SaldoRighe(const QVector<RigaTelematica>& righe)
{
    double s = 0;
    for (const auto& r : righe)
        s += r.importoDebito - r.importoCredito;
    return s;
}

QString TestoSaldoFinale(double saldo)
{
    return Formati::numero(saldo, 2) + u' ';
}

// Works on its own copy, so the caller's list keeps its order. The sort is stable: H501/3918,
// F205/3918, H501/3912 become F205/3918, H501/3912, H501/3918, and lines equal in both codes stay
// as entered.
QVector<RigaTelematica> OrdinaRighe(QVector<RigaTelematica> righe)
{
    std::stable_sort(righe.begin(), righe.end(), [](const RigaTelematica& a, const RigaTelematica& b) {
        const int c = QString::compare(a.codiceComune, b.codiceComune, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return QString::compare(a.codiceTributo, b.codiceTributo, Qt::CaseInsensitive) < 0;
    });
    return righe;
}

int NumeroCopie(int righe)
{
    // Integer division after adding three rounds up: 4 lines give 7 / 4 = 1, 5 give 8 / 4 = 2, and
    // 0 give 0.
    return (righe + RigheSezioneIMU - 1) / RigheSezioneIMU;
}

QString VerificaRighe(const QVector<RigaTelematica>& righe)
{
    // Stops at the first line refused, so the user sees one message at a time. Credit amounts are
    // tested as well as debits.
    for (const auto& r : righe) {
        if (r.codiceTributo.trimmed().isEmpty())
            return QStringLiteral("Specificare il codice tributo di ogni riga dei versamenti");
        if (r.importoDebito < 0 || r.importoCredito < 0)
            return QStringLiteral("Gli importi dei versamenti non possono essere negativi");
    }
    return {};
}

// ---- Records ----

QString ScriviRecordA(const AnagraficaTelematica& dati, CanaleTelematico canale)
{
    const bool entratel = canale == CanaleTelematico::Entratel;
    // The header describes whoever sends the file: the intermediary on Entratel, the taxpayer on
    // Fisconline.
    const SoggettoTelematico& s = entratel ? dati.intermediario : dati.contribuente;
    const bool pf = s.personaFisica();
    Record r;
    r.campo(1, 1, QStringLiteral("A"));
    r.campo(2, 14, Spazi(14));
    r.campo(16, 5, QStringLiteral("F24A0"));
    r.campo(21, 2, pf ? QStringLiteral("04") : QStringLiteral("14"));
    r.campo(23, 16, AlfaMaiuscolo(s.codFis, 16));
    // Both branches cover columns 39 to 439 with the same widths; a change to one field must be
    // matched in the other branch. The fiscal address of a person goes to column 134, that of a
    // company to column 358.
    if (pf) {
        r.campo(39, 24, AlfaMaiuscolo(s.cognomeRagSoc, 24));
        r.campo(63, 20, AlfaMaiuscolo(s.nome, 20));
        r.campo(83, 1, Alfa(s.sesso, 1));
        r.campo(84, 8, FormattaData(s.ddinas));
        r.campo(92, 40, AlfaMaiuscolo(s.ldinas, 40));
        r.campo(132, 2, AlfaMaiuscolo(s.pdinas, 2));
        r.campo(134, 40, AlfaMaiuscolo(s.lFiscale, 40));
        r.campo(174, 2, AlfaMaiuscolo(s.pFiscale, 2));
        r.campo(176, 35, AlfaMaiuscolo(s.iFiscale, 35));
        r.campo(211, 5, Cap(s.capFiscale));
        r.campo(216, 60, Spazi(60));
        r.campo(276, 40, Spazi(40));
        r.campo(316, 2, Spazi(2));
        r.campo(318, 35, Spazi(35));
        r.campo(353, 5, Zeri(5));
        r.campo(358, 40, Spazi(40));
        r.campo(398, 2, Spazi(2));
        r.campo(400, 35, Spazi(35));
        r.campo(435, 5, Zeri(5));
    } else {
        r.campo(39, 24, Spazi(24));
        r.campo(63, 20, Spazi(20));
        r.campo(83, 1, Spazi(1));
        r.campo(84, 8, Zeri(8));
        r.campo(92, 40, Spazi(40));
        r.campo(132, 2, Spazi(2));
        r.campo(134, 40, Spazi(40));
        r.campo(174, 2, Spazi(2));
        r.campo(176, 35, Spazi(35));
        r.campo(211, 5, Zeri(5));
        r.campo(216, 60, entratel ? AlfaMaiuscolo(s.cognomeRagSoc, 60) : Alfa(s.cognomeRagSoc, 60));
        r.campo(276, 40, AlfaMaiuscolo(s.lSedeLegale, 40));
        r.campo(316, 2, AlfaMaiuscolo(s.pSedeLegale, 2));
        r.campo(318, 35, AlfaMaiuscolo(s.iSedeLegale, 35));
        r.campo(353, 5, Cap(s.capSedeLegale));
        r.campo(358, 40, AlfaMaiuscolo(s.lFiscale, 40));
        r.campo(398, 2, AlfaMaiuscolo(s.pFiscale, 2));
        r.campo(400, 35, AlfaMaiuscolo(s.iFiscale, 35));
        r.campo(435, 5, Cap(s.capFiscale));
    }
    r.campo(440, 1, entratel ? Alfa(dati.addebito, 1) : Spazi(1));
    r.campo(441, 14, Spazi(14));
    r.campo(455, 12, entratel ? Alfa(dati.intermediario.telefono, 12) : Spazi(12));
    r.campo(467, 55, entratel ? Alfa(dati.intermediario.email, 55) : Spazi(55));
    r.campo(522, 3, QStringLiteral("001"));
    // ContenutoFileAggiunto reads this counter back from columns 525-527 and raises it with each
    // payment added, so the position must stay the same in both places.
    r.campo(525, 3, QStringLiteral("001"));
    r.campo(528, 100, Spazi(100));
    r.campo(628, 1, entratel && AddebitoIntermediario(dati) ? QStringLiteral("1") : Spazi(1));
    r.campo(629, 1269, Spazi(1269));
    return r.chiudi();
}

QString ScriviRecordM(const AnagraficaTelematica& dati, CanaleTelematico canale, int numeroVersamento,
                      const QString& saldoFinale)
{
    const SoggettoTelematico& c = dati.contribuente;
    const bool pf = c.personaFisica();
    // The postcode alone decides whether the address is written: without it, place, province and
    // street are left blank even when they are filled in.
    const bool domicilio = !c.capFiscale.trimmed().isEmpty();
    Record r;
    r.campo(1, 1, QStringLiteral("M"));
    r.campo(2, 16, Alfa(c.codFis, 16));
    // The V records of this payment carry the same number in the same columns, which ties them to
    // this M.
    r.campo(18, 8, Intero(8, numeroVersamento));
    r.campo(26, 65, Spazi(65));
    r.campo(91, 1, QStringLiteral("E"));
    r.campo(92, 2, QStringLiteral("00"));
    r.campo(94, 16, Spazi(16));
    r.campo(110, 1, QStringLiteral("0"));
    r.campo(111, 45, Spazi(45));
    r.campo(156, 8, Zeri(8));
    r.campo(164, 84, Spazi(84));
    r.campo(248, 5, Zeri(5));
    r.campo(253, 35, Spazi(35));
    r.campo(288, 40, domicilio ? AlfaMaiuscolo(c.lFiscale, 40) : Spazi(40));
    r.campo(328, 2, domicilio ? AlfaMaiuscolo(c.pFiscale, 2) : Spazi(2));
    r.campo(330, 5, domicilio ? Cap(c.capFiscale) : Zeri(5));
    r.campo(335, 35, domicilio ? AlfaMaiuscolo(c.iFiscale, 35) : Spazi(35));
    r.campo(370, 68, Spazi(68));
    r.campo(438, 24, pf ? AlfaMaiuscolo(c.cognomeRagSoc, 24) : Spazi(24));
    r.campo(462, 20, pf ? AlfaMaiuscolo(c.nome, 20) : Spazi(20));
    r.campo(482, 8, pf ? FormattaData(c.ddinas) : Zeri(8));
    r.campo(490, 1, pf ? Alfa(c.sesso, 1) : Spazi(1));
    r.campo(491, 25, pf ? AlfaMaiuscolo(c.ldinas, 25) : Spazi(25));
    r.campo(516, 2, pf ? AlfaMaiuscolo(c.pdinas, 2) : Spazi(2));
    r.campo(518, 55, pf ? Spazi(55) : AlfaMaiuscolo(c.cognomeRagSoc, 55));
    r.campo(573, 2, Alfa(dati.codIdentificativo, 2));
    r.campo(575, 16, Alfa(dati.codFiscoObbligato, 16));
    r.campo(591, 1150, Spazi(1150));
    const bool entratel = canale == CanaleTelematico::Entratel;
    const bool suIntermediario = entratel && AddebitoIntermediario(dati);
    // Blanks inside the IBAN are removed before it is fitted to 27 columns; otherwise an IBAN
    // typed in groups of four would lose its last characters.
    r.campo(1741, 27, Alfa(NormalizzaIban(suIntermediario ? dati.intermediario.iban : c.iban), 27));
    // The code and fiscal code that follow must belong to the account chosen for the IBAN above.
    // They stay blank on Fisconline, name the taxpayer when the taxpayer's account is debited, and
    // name the intermediary otherwise.
    if (!entratel) {
        r.campo(1768, 2, Spazi(2));
        r.campo(1770, 16, Spazi(16));
    } else if (!suIntermediario) {
        r.campo(1768, 2, QStringLiteral("04"));
        r.campo(1770, 16, AlfaMaiuscolo(c.codFis, 16));
    } else {
        r.campo(1768, 2, dati.intermediario.personaFisica() ? QStringLiteral("04") : QStringLiteral("14"));
        r.campo(1770, 16, AlfaMaiuscolo(dati.intermediario.codFis, 16));
    }
    r.campo(1786, 83, Spazi(83));
    r.campo(1869, 4, QStringLiteral("EURO"));
    r.campo(1873, 15, FormattaTesto(saldoFinale, 15, 1));
    r.campo(1888, 10, DataConTrattiniOZeri(dati.dataVersamento));
    return r.chiudi();
}

QString ScriviRecordV(const AnagraficaTelematica& dati, const QVector<RigaTelematica>& righe, int numeroVersamento)
{
    // RecordVersamento slices the lines by four, so a longer list here is a caller's mistake and
    // not something the user can correct.
    if (righe.size() > RigheSezioneIMU)
        throw std::logic_error("more than four lines in one F24 block");
    Record r;
    r.campo(1, 1, QStringLiteral("V"));
    r.campo(2, 16, Alfa(dati.contribuente.codFis, 16));
    r.campo(18, 8, Intero(8, numeroVersamento));
    r.campo(26, 64, Spazi(64));
    r.campo(90, 1, QStringLiteral("A"));
    r.campo(91, 3, Spazi(3));
    r.campo(94, 11, Zeri(11));
    // Each row takes 4+16+4+4+15+15 = 58 columns; six rows from column 105 end at 452, which the
    // campo call at 453 verifies.
    Vuoti(r, {{'B', 4}, {'B', 16}, {'B', 4}, {'Z', 4}, {'Z', 15}, {'Z', 15}}, 6); // Erario
    r.campo(453, 15, Zeri(15));
    r.segue(15, Zeri(15));
    r.segue(1, Spazi(1));
    r.segue(15, Zeri(15));
    Vuoti(r, {{'Z', 4}, {'B', 4}, {'B', 17}, {'Z', 6}, {'Z', 6}, {'Z', 15}, {'Z', 15}}, 4); // INPS
    TotaliVuoti(r);
    Vuoti(r, {{'Z', 2}, {'B', 4}, {'B', 4}, {'Z', 4}, {'Z', 15}, {'Z', 15}}, 4); // Regioni
    TotaliVuoti(r);
    // Returning to a fixed column checks the widths of the three runs above, from column 468 on.
    r.campo(1035, 18, Spazi(18));
    double debito = 0, credito = 0;
    for (int i = 0; i < RigheSezioneIMU; ++i) {
        // Slots beyond the last line get a null pointer, which RigaIMU writes as an empty slot: a
        // block of two lines still fills four.
        const RigaTelematica* riga = i < righe.size() ? &righe[i] : nullptr;
        RigaIMU(r, riga);
        if (riga) {
            debito += riga->importoDebito;
            credito += riga->importoCredito;
        }
    }
    // Rounding must come before the sign test: debits of 0.1 and 0.2 against a credit of 0.3 leave
    // about 5.6e-17, which would mark a zero balance as "P".
    const double saldo = ArrotondaDecimali(debito - credito, 2);
    r.campo(1325, 15, Importo(debito));
    r.campo(1340, 15, Importo(credito));
    r.campo(1355, 1, saldo > 0 ? QStringLiteral("P") : saldo < 0 ? QStringLiteral("N") : Spazi(1));
    r.campo(1356, 15, Importo(saldo));
    Vuoti(r, {{'Z', 5}, {'Z', 8}, {'Z', 2}, {'Z', 6}, {'B', 1}, {'Z', 15}, {'Z', 15}}, 3); // INAIL
    TotaliVuoti(r);
    r.campo(1573, 4, Zeri(4));
    Vuoti(r, {{'B', 5}, {'B', 4}, {'Z', 9}, {'Z', 6}, {'Z', 6}, {'Z', 15}, {'Z', 15}}, 2); // other entities
    TotaliVuoti(r);
    r.campo(1743, 50, Spazi(50));
    // The block's final balance equals the IMU balance because the other sections are written
    // empty.
    r.campo(1793, 15, Importo(saldo));
    r.campo(1808, 8, FormattaData(dati.dataVersamento));
    r.campo(1816, 82, Spazi(82));
    return r.chiudi();
}

QString ScriviRecordZ(int recordV, int recordM)
{
    Record r;
    r.campo(1, 1, QStringLiteral("Z"));
    r.campo(2, 14, Spazi(14));
    // ContenutoFileAggiunto reads both counters back from columns 16 and 25, nine wide; moving
    // them here means moving them there too.
    r.campo(16, 9, Intero(9, recordV));
    r.campo(25, 9, Intero(9, recordM));
    r.campo(34, 1864, Spazi(1864));
    return r.chiudi();
}

// Callers rely on the result being one M plus the V records, and take size() - 1 as the number of
// V.
QStringList RecordVersamento(const AnagraficaTelematica& dati, CanaleTelematico canale,
                             const QVector<RigaTelematica>& righe, int numeroVersamento)
{
    const QString errore = VerificaRighe(righe);
    if (!errore.isEmpty())
        throw ErroreTelematico(errore);
    // Sorting comes before slicing, so lines of one municipality stay next to each other across
    // blocks.
    const QVector<RigaTelematica> ordinate = OrdinaRighe(righe);
    QStringList record;
    record << ScriviRecordM(dati, canale, numeroVersamento, TestoSaldoFinale(SaldoRighe(ordinate)));
    // mid returns a shorter list at the end: six lines give slices of 4 and 2.
    for (qsizetype i = 0; i < ordinate.size(); i += RigheSezioneIMU)
        record << ScriviRecordV(dati, ordinate.mid(i, RigheSezioneIMU), numeroVersamento);
    return record;
}

// ---- Files ----

namespace {

// The length is checked in characters and again in bytes, because readers find records by byte
// offset and one byte too many would displace everything after it.
QByteArray Unisci(const QStringList& record)
{
    QByteArray out;
    out.reserve(record.size() * (LunghezzaRecord + 2));
    for (const auto& r : record) {
        if (r.size() != LunghezzaRecord)
            throw std::logic_error("record of the wrong length");
        const QByteArray b = cp1252::codifica(r);
        if (b.size() != LunghezzaRecord)
            throw std::logic_error("record of the wrong length");
        out += b;
        out += "\r\n";
    }
    return out;
}

// One record with its CR LF: 1900 bytes.
constexpr int LunghezzaRiga = LunghezzaRecord + 2;

// Cuts by position and drops the CR LF without looking at it, so the text must already have passed
// the length and line-ending checks of VerificaFileEsistente.
QList<QByteArray> Righe(const QByteArray& testo)
{
    QList<QByteArray> righe;
    for (qsizetype i = 0; i < testo.size(); i += LunghezzaRiga)
        righe << testo.mid(i, LunghezzaRecord);
    return righe;
}

// Takes a column counted from 1, like Record::campo. A field that is blank or not numeric reads as
// 0.
qint64 NumeroCampo(const QByteArray& riga, int colonna, int larghezza)
{
    bool ok = false;
    const qint64 n = riga.mid(colonna - 1, larghezza).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

QString NomeFileTelematico(const QString& cartella, const QString& codFis)
{
    const QString cf = codFis.trimmed();
    if (!CodiceFiscaleValido(cf))
        throw ErroreTelematico(QStringLiteral("Il codice fiscale \"%1\" non è valido: impossibile dare il nome al file").arg(cf));
    QString c = cartella;
    // Trailing separators go so that just one precedes the name: "dati//" with 12345678901 gives
    // "dati/12345678901.F24". A folder of one character is left as it is.
    while (c.size() > 1 && (c.endsWith(u'/') || c.endsWith(u'\\')))
        c.chop(1);
    return c + u'/' + MaiuscoleAZ(cf) + QStringLiteral(".F24");
}

QByteArray ContenutoFileNuovo(const AnagraficaTelematica& dati, CanaleTelematico canale,
                              const QVector<RigaTelematica>& righe)
{
    QStringList record;
    record << ScriviRecordA(dati, canale);
    const QStringList versamento = RecordVersamento(dati, canale, righe, 1);
    record << versamento;
    // Z comes last because its V count is known only from the payment's records. Six lines give M
    // and two V, so Z holds 2 and 1 and the file has five records, 9500 bytes.
    record << ScriviRecordZ(int(versamento.size() - 1), 1);
    return Unisci(record);
}

QString VerificaFileEsistente(const QByteArray& esistente)
{
    const QString nonValido = QStringLiteral("Il file non è un file flusso pagamenti F24 valido");
    // The size test goes first, so that the loop below always takes whole records.
    if (esistente.isEmpty() || esistente.size() % LunghezzaRiga != 0)
        return nonValido;
    for (qsizetype i = 0; i < esistente.size(); i += LunghezzaRiga) {
        const QByteArray riga = esistente.mid(i, LunghezzaRiga);
        // A break inside a record would mean that its real lines do not match the fixed length,
        // even if the total size happens to fit.
        if (!riga.endsWith("\r\n") || riga.left(LunghezzaRecord).contains('\r') || riga.left(LunghezzaRecord).contains('\n'))
            return nonValido;
    }
    const QList<QByteArray> righe = Righe(esistente);
    // Offset 15 is column 16, where ScriviRecordA writes "F24A0".
    if (righe.size() < 2 || !righe.first().startsWith('A') || righe.first().mid(15, 5) != "F24A0")
        return nonValido;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const bool z = righe[i].startsWith('Z');
        // One comparison refuses two cases: a Z before the end and a last record that is not a Z.
        if (z != (i == righe.size() - 1))
            return nonValido;
        if (i > 0 && righe[i].startsWith('A'))
            return nonValido;
    }
    return {};
}

QByteArray ContenutoFileAggiunto(const QByteArray& esistente, const AnagraficaTelematica& dati,
                                 const QVector<RigaTelematica>& righe)
{
    const QString errore = VerificaFileEsistente(esistente);
    if (!errore.isEmpty())
        throw ErroreTelematico(errore);
    QList<QByteArray> righeFile = Righe(esistente);
    // The old trailer leaves the list, since its totals are about to change; its counters are read
    // first as the starting point for the new one.
    const QByteArray z = righeFile.takeLast();
    const qint64 contaV = NumeroCampo(z, 16, 9);
    const qint64 contaM = NumeroCampo(z, 25, 9);

    // A reference into the list, so the edit below reaches the copy that is written out. The
    // validation guarantees an A is still there after the trailer is taken.
    QByteArray& a = righeFile.first();
    const QString versamenti = FormattaNumero(3, true, true, double(NumeroCampo(a, 525, 3) + 1));
    // 999 + 1 gives "1000", four characters, which would push the rest of the header out of place.
    if (versamenti.size() != 3)
        throw ErroreTelematico(QStringLiteral("Il file contiene già il numero massimo di versamenti"));
    // Offset 524 is column 525. Three bytes replace three, so the record keeps its length.
    a.replace(524, 3, versamenti.toLatin1());

    QByteArray out;
    // Existing records are copied as bytes, without decoding, so earlier payments stay identical.
    for (const auto& r : righeFile) {
        out += r;
        out += "\r\n";
    }
    const QStringList versamento = RecordVersamento(dati, CanaleTelematico::Entratel, righe, int(contaM + 1));
    QStringList coda = versamento;
    // With 5 V and 3 M in the old trailer, a payment of six lines adds two V and one M: it is
    // numbered 4 and the new Z holds 7 and 4.
    coda << ScriviRecordZ(int(contaV + versamento.size() - 1), int(contaM + 1));
    out += Unisci(coda);
    return out;
}

void ScriviFileCompleto(const QString& percorso, const QByteArray& contenuto)
{
    QSaveFile file(percorso);
    // Without the fallback, open fails when no temporary file can be created in the folder,
    // instead of overwriting the target directly.
    file.setDirectWriteFallback(false);
    // The order matters: commit, which does the replacement, runs only after a complete write. On
    // failure the exception destroys the QSaveFile, which discards the temporary file and leaves
    // the old one in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(contenuto) != contenuto.size() || !file.commit())
        throw Errore(QStringLiteral("Impossibile scrivere il file %1").arg(percorso), file.errorString());
}

QString CreaFileFisconline(const QString& cartella, const AnagraficaTelematica& dati,
                           const QVector<RigaTelematica>& righe)
{
    // The file takes the taxpayer's code here and the intermediary's in CreaFileEntratel, matching
    // the party described in the A record. An existing file of that name is replaced.
    const QString nome = NomeFileTelematico(cartella, dati.contribuente.codFis);
    ScriviFileCompleto(nome, ContenutoFileNuovo(dati, CanaleTelematico::Fisconline, righe));
    return nome;
}

QString CreaFileEntratel(const QString& cartella, const AnagraficaTelematica& dati,
                         const QVector<RigaTelematica>& righe)
{
    const QString nome = NomeFileTelematico(cartella, dati.intermediario.codFis);
    ScriviFileCompleto(nome, ContenutoFileNuovo(dati, CanaleTelematico::Entratel, righe));
    return nome;
}

void AggiungiFileEntratel(const QString& file, const AnagraficaTelematica& dati,
                          const QVector<RigaTelematica>& righe)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(QStringLiteral("Impossibile leggere il file %1").arg(file), f.errorString());
    const QByteArray esistente = f.readAll();
    // Closed before the replacement, because Windows does not normally allow renaming over a file
    // that is still open.
    f.close();
    ScriviFileCompleto(file, ContenutoFileAggiunto(esistente, dati, righe));
}

} // namespace vx::f24

/*
 * Turns tax summary rows into the sorted lines of the F24 section and then into the ordered values
 * of each slip. The reading functions copy table rows into plain structures, from which the two
 * builders, one for the current year and one for past years, work without touching a table. Both
 * builders feed a Costruttore, which numbers the lines, drops those without a positive amount and
 * sorts the rest. CompilaPosizioni then takes up to four lines per call, with the caller's index
 * carrying the position from one slip to the next. Amounts are found by composed field names, so
 * the name helpers and the summary's columns must agree.
 */
#include "f24/SezioneIMU.h"

#include "platform/Arrotonda.h"
#include "platform/Formati.h"
#include "platform/Table.h"
#include "tax/CodiciTributo.h"
#include "tax/Ravvedimento.h"

#include <algorithm>
#include <cmath>

namespace vx::f24 {

namespace {

// A property class, known by the two-letter prefix of its summary fields. A divided class yields
// up to two lines per instalment, one for each share.
struct Classe {
    const char* codice; // P
    bool divisa;        // "-COMUNE"/"-STATO" shares
};

// Classes in the order of the lines; the past-year builder takes the first six.
constexpr Classe Classi[] = {
    {"AP", false}, {"FR", false}, {"AF", true}, {"TA", true}, {"AL", true}, {"UP", true}, {"BM", true},
};
// Counts from the start of Classi, so it leaves out BM, the last entry. Reordering the table would
// change which classes a past year covers.
constexpr int ClassiRavvOpe = 6;

QString Quota(const Classe& c, bool statale)
{
    if (!c.divisa)
        return {};
    return statale ? QStringLiteral("-STATO") : QStringLiteral("-COMUNE");
}

// Builds the stem shared by all fields of an amount: class TA, instalment 2 and the State share
// give "TA2-STATO", to which callers add "_NR" or "_SANZINT". An undivided class has no share
// part, as in "AP1".
QString Campo(const Classe& c, const QString& n, bool statale)
{
    return QString::fromLatin1(c.codice) + n + Quota(c, statale);
}

// The tax code of the class and share; empty where there is none.
QString Tributo(const Classe& c, bool statale) { return CodiceTributo(QString::fromLatin1(c.codice), Quota(c, statale)); }

QString CampoImmobili(const Classe& c) { return QString::fromLatin1(c.codice) + QStringLiteral("-IMMOBILI"); }

// The single payment has no instalment number, so its fields are plain names such as "AP" or
// "TA-COMUNE".
QString Suffisso(int tipo)
{
    switch (tipo) {
    case F24Acconto: return QStringLiteral("1");
    case F24Saldo: return QStringLiteral("2");
    default: return {};
    }
}

// Collects lines in three steps: nuova adds one, the caller fills in its amount and flags,
// conferma keeps or drops it. Each nuova needs its conferma before the next one, because conferma
// looks only at the last line.
class Costruttore {
public:
    SezioneIMU risultato;

    LineaIMU& nuova(const ComuneF24& comune, const Classe& c, bool statale, const RigaRiepilogoF24& riga,
                    const QString& anno)
    {
        LineaIMU l;
        // The number grows even for lines dropped later, so it may have gaps, but it stays unique
        // and follows the order of creation.
        l.idUnico = ++m_ultimo;
        l.codiceComune = comune.codice;
        l.codiceTributo = Tributo(c, statale);
        l.anno = anno;
        l.numeroImmobili = int(std::lround(riga.valore(CampoImmobili(c))));
        m_linee.push_back(l);
        // The reference points into the vector and is valid only until the next nuova, or until
        // conferma removes the line.
        return m_linee.back();
    }
    // Lines of 0 or less are dropped (a negative debit is no valid line of an F24).
    void conferma()
    {
        LineaIMU& l = m_linee.back();
        l.importoDebito = l.importo;
        // Written as a negation so that an amount that is not a number is dropped as well.
        if (!(l.importo > 0))
            m_linee.pop_back();
    }
    SezioneIMU fine()
    {
        // The insertion number decides between lines with the same municipality and tax code. In a
        // saldo run the current instalment therefore comes before the late acconto of the same
        // code, as it was added first.
        std::stable_sort(m_linee.begin(), m_linee.end(), [](const LineaIMU& a, const LineaIMU& b) {
            if (a.codiceComune != b.codiceComune)
                return a.codiceComune < b.codiceComune;
            if (a.codiceTributo != b.codiceTributo)
                return a.codiceTributo < b.codiceTributo;
            return a.idUnico < b.idUnico;
        });
        // The lines are moved out, so the builder is not to be used again after this call.
        risultato.linee = std::move(m_linee);
        return std::move(risultato);
    }

private:
    std::vector<LineaIMU> m_linee;
    int m_ultimo = 0;
};

// Whether the line of field F is a late payment, and its amount.
bool Ritardo(const RigaRiepilogoF24& riga, const RigaRavvOpeF24* ravvope, const QString& f)
{
    // Either sanctions and interest are due or something was already paid on this field. Without a
    // late-payment row the answer is always false, so callers may use the row freely after a true
    // result.
    return ravvope && (riga.valore(f + QStringLiteral("_SANZINT")) > 0 || ravvope->versato(f) > 0);
}

double ImportoRitardo(const RigaRiepilogoF24& riga, const RigaRavvOpeF24& ravvope, const QString& f, bool arrotonda)
{
    // Starts from the unrounded "_NR" amount, since rounding takes place once, after the payment
    // already made is subtracted.
    return ImportoRavvedimento(riga.valore(f + QStringLiteral("_NR")), ravvope.versato(f),
                               riga.valore(f + QStringLiteral("_SANZINT")), arrotonda);
}

QString Spazi(int n) { return QString(n, u' '); }

} // namespace

int SezioneIMU::copie() const
{
    if (linee.empty())
        return -1;
    // Adding 3 before the integer division rounds up: 4 lines give 7 / 4 = 1 slip, 5 lines give 8
    // / 4 = 2.
    return int((linee.size() + LineePerModello - 1) / LineePerModello);
}

// A parteNome that isn't empty must end with a blank, because the verb follows it directly.
QString TestoVersamentoMinimo(const QString& parteNome, const QString& comune, double minimo)
{
    return QStringLiteral("Attenzione! L'importo dell'IMU ") + parteNome +
           QStringLiteral("\u00E8 inferiore al minimo previsto dal comune di ") + comune + QStringLiteral(" (\u20AC ") +
           Formati::numero(minimo, 2) + QStringLiteral("). Includerli ugualmente nella stampa?");
}

QString TestoVersamentoMinimoSemplificato(const QString& comune, double minimo)
{
    return QStringLiteral("Attenzione! L'importo dell'IMU \u00E8 inferiore al minimo previsto dal comune di ") + comune +
           QStringLiteral(" (\u20AC ") + Formati::numero(minimo, 2) + QStringLiteral("). Includerlo ugualmente nella stampa?");
}

QString TestoQuotaStataleBeniMerce()
{
    return QStringLiteral("La quota statale dell'IMU dei fabbricati costruiti e destinati alla vendita (beni merce) "
                          "non ha un codice tributo e non \u00E8 stata riportata nel modello F24.");
}

// With 100.40 due, nothing paid and 1.25 of sanctions and interest, the result is 102 when
// arrotonda is set (101.65 rounded) and 101.25 otherwise (100 + 1.25).
double ImportoRavvedimento(double nonArrotondato, double versato, double sanzioniInteressi, bool arrotonda)
{
    if (arrotonda)
        return ArrotondaDecimali(nonArrotondato - versato + sanzioniInteressi, 0);
    return ArrotondaDecimali(nonArrotondato - versato, 0) + sanzioniInteressi;
}

// Goes through the rows once for the instalment of the run and, for the saldo, a second time for
// acconto amounts still to be paid. Rows without a municipality, or with one not found in COMUNI,
// give no lines.
SezioneIMU PreparaSezioneIMU(const DatiSezioneIMU& dati, const ChiediMinimoF24& chiedi)
{
    Costruttore b;
    const QString n = Suffisso(dati.tipo);
    const QString parteNome = dati.silent ? QStringLiteral("per ") + dati.nomeSoggetto + u' ' : QString();

    for (const RigaRiepilogoF24& riga : dati.riepilogo) {
        if (riga.comune.isEmpty())
            continue;
        const auto comune = dati.comuni.constFind(riga.comune);
        if (comune == dati.comuni.cend())
            continue;
        const double totale = riga.valore(QStringLiteral("TOTALE"));
        // Asks only for a total above zero and strictly below the minimum: with a minimum of 12, a
        // total of 8 asks, while 12 or 0 does not. Without a callback the lines are built with no
        // question.
        if (totale > 0 && totale < comune->versamentoMinimo && chiedi &&
            !chiedi(dati.semplificato ? TestoVersamentoMinimoSemplificato(riga.comune, comune->versamentoMinimo)
                                      : TestoVersamentoMinimo(parteNome, riga.comune, comune->versamentoMinimo)))
            continue;
        const auto rv = dati.ravvope.constFind(riga.comune);
        const RigaRavvOpeF24* ravvope = rv == dati.ravvope.cend() ? nullptr : &*rv;

        for (const Classe& c : Classi) {
            // The municipal share comes first, then the State share; an undivided class goes
            // through only once.
            for (bool statale : {false, true}) {
                if (statale && !c.divisa)
                    continue;
                const QString f = Campo(c, n, statale);
                if (!(riga.valore(f) > 0))
                    continue;
                // Tested after the amount, so the flag is raised only when a positive share is
                // really left out, and before nuova, so no line without a code is ever added.
                if (Tributo(c, statale).isEmpty()) {
                    b.risultato.quotaStataleBeniMerce = true;
                    continue;
                }
                LineaIMU& l = b.nuova(*comune, c, statale, riga, QString::fromLatin1(AnnoF24));
                // The single payment always takes the plain amount, even when a late-payment row
                // exists.
                if (dati.tipo != F24Unico && Ritardo(riga, ravvope, f)) {
                    l.importo = ImportoRitardo(riga, *ravvope, f, dati.arrotondaRavvedimento);
                    l.ravvedimento = true;
                } else {
                    l.importo = riga.valore(f);
                }
                // A single payment sets both flags, because it covers the acconto and the saldo
                // together.
                l.acconto = dati.tipo != F24Saldo;
                l.saldo = dati.tipo != F24Acconto;
                if (!c.divisa && c.codice == QLatin1String("AP"))
                    l.detrazione = riga.valore(QStringLiteral("DETABPRINC") + n);
                // Must come last: it copies the final amount into importoDebito and may remove the
                // line, after which l is no longer usable.
                b.conferma();
            }
        }
    }

    if (dati.tipo == F24Saldo) {
        // the late acconto paid with the saldo
        for (const RigaRiepilogoF24& riga : dati.riepilogo) {
            const auto comune = dati.comuni.constFind(riga.comune);
            const auto rv = dati.ravvope.constFind(riga.comune);
            // The end-iterator test on rv has to stand before the access to stampaConSaldo.
            if (riga.comune.isEmpty() || comune == dati.comuni.cend() || rv == dati.ravvope.cend() ||
                !rv->stampaConSaldo)
                continue;
            for (const Classe& c : Classi) {
                for (bool statale : {false, true}) {
                    if (statale && !c.divisa)
                        continue;
                    // The instalment is fixed to 1 here, although the run itself works on the
                    // fields ending in 2.
                    const QString f = Campo(c, QStringLiteral("1"), statale);
                    // An acconto paid in time, with no sanctions and no recorded payment, is
                    // skipped here, so only late amounts join the saldo.
                    if (!(riga.valore(f) > 0) || !Ritardo(riga, &*rv, f))
                        continue;
                    if (Tributo(c, statale).isEmpty()) {
                        b.risultato.quotaStataleBeniMerce = true;
                        continue;
                    }
                    LineaIMU& l = b.nuova(*comune, c, statale, riga, QString::fromLatin1(AnnoF24));
                    l.importo = ImportoRitardo(riga, *rv, f, dati.arrotondaRavvedimento);
                    l.ravvedimento = rv->dataVersamento;
                    l.acconto = true;
                    // The deduction is shown only if nothing was paid yet on this field.
                    if (!c.divisa && c.codice == QLatin1String("AP") && rv->versato(f) == 0)
                        l.detrazione = riga.valore(QStringLiteral("DETABPRINC1"));
                    b.conferma();
                }
            }
        }
    }
    return b.fine();
}

// Builds lines only for fields with sanctions and interest above zero. No question is asked and
// the municipal minimum plays no part.
SezioneIMU PreparaSezioneIMURavvOpe(const RigaRiepilogoF24& riga, const RigaRavvOpeF24* ravvope, const ComuneF24* comune,
                                    int annoAcconto, int annoSaldo, bool arrotondaRavvedimento)
{
    Costruttore b;
    if (!comune || riga.comune.isEmpty())
        return b.fine();
    // The saldo goes first, so it keeps the lower insertion numbers and stays ahead of the acconto
    // under the same municipality and tax code.
    for (int rata : {2, 1}) {
        const QString n = QString::number(rata);
        // The acconto needs the late-payment row. Stopping here also makes the later uses of
        // ravvope for instalment 1 valid.
        if (rata == 1 && !ravvope)
            break;
        for (int i = 0; i < ClassiRavvOpe; ++i) {
            const Classe& c = Classi[i];
            for (bool statale : {false, true}) {
                if (statale && !c.divisa)
                    continue;
                const QString f = Campo(c, n, statale);
                if (!(riga.valore(f + QStringLiteral("_SANZINT")) > 0))
                    continue;
                LineaIMU& l = b.nuova(*comune, c, statale, riga, QString::number(rata == 2 ? annoSaldo : annoAcconto));
                // Sanctions are already known to be positive, so this is false only when there is
                // no late-payment row; the plain amount is then used.
                if (Ritardo(riga, ravvope, f)) {
                    l.importo = ImportoRitardo(riga, *ravvope, f, arrotondaRavvedimento);
                    l.ravvedimento = rata == 2 || ravvope->dataVersamento;
                } else {
                    l.importo = riga.valore(f);
                }
                l.acconto = rata == 1;
                l.saldo = rata == 2;
                // For the saldo the first test is enough, so ravvope, which may be null there, is
                // not read.
                if (!c.divisa && c.codice == QLatin1String("AP") && (rata == 2 || ravvope->versato(f) == 0))
                    l.detrazione = riga.valore(QStringLiteral("DETABPRINC") + n);
                b.conferma();
            }
        }
    }
    return b.fine();
}

// ---- Values of one slip ----

QString EuroF24(double importo)
{
    // Rounds to cents before cutting, so that it agrees with CentesimiF24: 12.999 becomes 13.00
    // and gives "13" and "00", not "12" and "00".
    const double r = ArrotondaDecimali(importo, 2);
    return QString::number(qint64(std::trunc(r)));
}

QString CentesimiF24(double importo)
{
    const QString t = QString::number(ArrotondaDecimali(importo, 2), 'f', 2);
    // The fixed format always has two decimals, so the last two characters are the cents: 7.5
    // gives "7.50" and then "50".
    return t.right(2);
}

namespace {

// Collects the slip's values in order. Each call adds one entry, except importo, which adds two:
// the euros as one text and the cents in two cells.
class Valori {
public:
    std::vector<ValorePosizione> v;
    void testo(const QString& t) { v.push_back({t, 0}); }
    void celle(const QString& t, int n) { v.push_back({t, n}); }
    // Pads on the right, so the text starts in the first cell: "AB" in 4 cells becomes "AB" and
    // two blanks. A longer text is not cut.
    void destra(const QString& t, int n) { celle(t.leftJustified(n, u' '), n); }
    // Pads on the left, so the text ends in the last cell.
    void sinistra(const QString& t, int n) { celle(t.rightJustified(n, u' '), n); }
    void importo(double x)
    {
        testo(EuroF24(x));
        celle(CentesimiF24(x), 2);
    }
};

} // namespace

// Values are matched to the table of positions by order alone, so every path must add the same
// number of entries. A box with nothing to show still gets an empty or blank value; leaving one
// out would shift all that follow.
ValoriModelloF24 CompilaPosizioni(const AnagraficaF24& a, const std::vector<LineaIMU>& linee, size_t& prossima,
                                  SegniF24 segni)
{
    Valori v;
    const QString segno = segni == SegniF24::Modificabile ? QStringLiteral("Yes") : QStringLiteral("X");
    auto marca = [&](bool on) { return on ? segno : QString(); };

    v.testo(a.delega);
    v.testo(a.agenzia);
    v.testo(a.provincia);
    v.destra(a.codiceFiscale, 16);
    v.testo(a.cognome);
    v.testo(a.persona ? a.nome : QString());
    if (a.persona && a.dataNascita.isValid()) {
        // Zero padding keeps one digit per cell: 5 March 1970 gives "05", "03" and "1970".
        v.celle(QStringLiteral("%1").arg(a.dataNascita.day(), 2, 10, QLatin1Char('0')), 2);
        v.celle(QStringLiteral("%1").arg(a.dataNascita.month(), 2, 10, QLatin1Char('0')), 2);
        v.celle(QStringLiteral("%1").arg(a.dataNascita.year(), 4, 10, QLatin1Char('0')), 4);
    } else {
        // Three blank entries stand in for day, month and year, to keep the sequence aligned.
        v.celle(Spazi(2), 2);
        v.celle(Spazi(2), 2);
        v.celle(Spazi(4), 4);
    }
    // an empty SESSO prints no sex box
    QString sesso;
    // Any text other than "MASCHILE", compared without regard to case, counts as F; a firm gets no
    // mark.
    if (a.persona && !a.sesso.trimmed().isEmpty())
        sesso = a.sesso.trimmed().compare(QLatin1String("MASCHILE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("M")
                                                                                                 : QStringLiteral("F");
    v.testo(sesso);
    v.testo(a.persona ? a.luogoNascita : QString());
    v.sinistra(a.persona ? a.provinciaNascita : QString(), 2);
    v.testo(a.comuneDomicilio);
    v.sinistra(a.provinciaDomicilio, 2);
    v.testo(a.indirizzoDomicilio.trimmed());
    v.destra(a.codiceFiscaleCoobbligato, 16);
    v.sinistra(a.codiceCoobbligato, 2);

    double totale = 0;
    double detrazioni = 0;
    for (int g = 0; g < LineePerModello; ++g) {
        if (prossima < linee.size()) {
            // Advances the caller's index, so the next slip starts at the first line not yet
            // printed.
            const LineaIMU& l = linee[prossima++];
            v.destra(l.codiceComune, 4);
            v.testo(l.ravvedimento ? QStringLiteral("X") : QString());
            v.testo(marca(l.variati));
            v.testo(marca(l.acconto));
            v.testo(marca(l.saldo));
            v.testo(QString::number(l.numeroImmobili));
            v.testo(l.codiceTributo);
            v.testo(RateazioneTributo(l.codiceTributo));
            v.testo(l.anno);
            v.importo(l.importo);
            totale += l.importo;
            detrazioni += l.detrazione;
        } else {
            // An unused row adds the same 11 entries as a filled one: the municipality code, nine
            // texts including the euros, and the cents.
            v.celle(Spazi(4), 4);
            for (int i = 0; i < 9; ++i)
                v.testo(QString());
            v.celle(Spazi(2), 2);
        }
    }
    // Rounding the sums removes the small binary errors left by adding amounts with cents.
    totale = ArrotondaDecimali(totale, 2);
    detrazioni = ArrotondaDecimali(detrazioni, 2);
    // A zero deduction leaves its boxes blank, whereas a zero total is written as "0" and "00".
    if (detrazioni != 0) {
        v.importo(detrazioni);
    } else {
        v.testo(QString());
        v.celle(Spazi(2), 2);
    }
    v.importo(totale);
    // The total is written three times, with the sign between the first and the second.
    v.testo(QStringLiteral("+"));
    v.importo(totale);
    v.importo(totale);
    QString iban = a.iban;
    iban.remove(u' ');
    // The first two characters are dropped, so an Italian IBAN of 27 characters fills the 25 cells
    // exactly.
    v.destra(iban.mid(2).toUpper(), 25);
    return {std::move(v.v), totale, detrazioni};
}

QString IntestazioneF24(int tipo, bool ravvOpe)
{
    if (ravvOpe)
        return {};
    switch (tipo) {
    case F24Acconto: return QStringLiteral("SCADENZA DEL 16 GIUGNO 2021");
    case F24Saldo: return QStringLiteral("SCADENZA DEL 16 DICEMBRE 2021");
    default: return {};
    }
}

// The year is written out here and in IntestazioneF24, apart from AnnoF24, so a change of year has
// to touch all three.
QString TitoloF24(int tipo)
{
    switch (tipo) {
    case F24Acconto: return QStringLiteral("F24 - ACCONTO 2021");
    case F24Saldo: return QStringLiteral("F24 - SALDO 2021");
    default: return QStringLiteral("F24 - VERSAMENTO UNICO 2021");
    }
}

// ---- Reading ----

RigaRiepilogoF24 LeggiRigaRiepilogoF24(db::Table& riepilogo)
{
    RigaRiepilogoF24 r;
    r.comune = riepilogo[QStringLiteral("COMUNE")].asString();
    for (int i = 0; i < riepilogo.fieldCount(); ++i) {
        db::Field f = riepilogo.field(i);
        const db::FieldType t = f.type();
        // Skips fields of other types, so texts and dates never enter the map of amounts.
        if (t != db::FieldType::Decimal && t != db::FieldType::Integer && t != db::FieldType::Float)
            continue;
        // A null field is left out, and valore() then returns 0 for it, as it does for an unknown
        // name.
        if (!f.isNull())
            r.valori.insert(f.name(), f.asFloat());
    }
    return r;
}

RigaRavvOpeF24 LeggiRigaRavvOpeF24(db::Table& ravvope)
{
    RigaRavvOpeF24 r;
    for (int i = 0; i < ravvope.fieldCount(); ++i) {
        db::Field f = ravvope.field(i);
        // Keeps the full column name as key, because versato() adds the "_IMPVER" ending itself.
        if (f.name().endsWith(QLatin1String("_IMPVER")) && !f.isNull())
            r.versati.insert(f.name(), f.asFloat());
    }
    r.stampaConSaldo = ravvope[QStringLiteral("STAMPACONSALDO")].asBoolean();
    r.dataVersamento = DataImpostata(ravvope[QStringLiteral("ACCONTO_DDIVER")].asDate());
    return r;
}

QString NomeSoggettoF24(db::Table& soggetti)
{
    // Trimming removes the blank left over when the name is empty, as it may be for a firm.
    return (soggetti[QStringLiteral("COGNOME-RAGSOC")].asString() + u' ' + soggetti[QStringLiteral("NOME")].asString())
        .trimmed();
}

AnagraficaF24 LeggiAnagraficaF24(db::Table& s)
{
    auto t = [&](const char* nome) { return s[QString::fromLatin1(nome)].asString(); };
    AnagraficaF24 a;
    a.delega = t("DELEGA");
    a.agenzia = t("AGENZIA");
    a.provincia = t("PROVINCIA");
    a.codiceFiscale = t("CODFIS");
    a.cognome = t("COGNOME-RAGSOC");
    a.persona = t("NATURA") == QLatin1String("PERSONA FISICA");
    a.nome = t("NOME");
    a.dataNascita = s[QStringLiteral("DDINAS")].asDate();
    // A date that counts as not set becomes a null QDate, which isValid() rejects when the slip is
    // filled, so the date cells stay blank.
    if (!DataImpostata(a.dataNascita))
        a.dataNascita = QDate();
    a.sesso = t("SESSO");
    a.luogoNascita = t("LDINAS");
    a.provinciaNascita = t("PDINAS");
    // A natural person is placed at the residence, anyone else at the registered office. The boxes
    // on the slip are the same, so only the source fields differ.
    if (a.persona) {
        a.comuneDomicilio = t("LDIRES");
        a.provinciaDomicilio = t("PDIRES");
        a.indirizzoDomicilio = (t("IDIRES") + u' ' + t("NCIVICODIRES")).trimmed();
    } else {
        a.comuneDomicilio = t("LSEDELEG");
        a.provinciaDomicilio = t("PSEDELEG");
        a.indirizzoDomicilio = (t("ISEDELEG") + u' ' + t("NCIVICOSEDELEG")).trimmed();
    }
    a.codiceFiscaleCoobbligato = t("CODFISCOOBBLIGATO");
    a.codiceCoobbligato = t("CODIDECOOBBLIGATO");
    a.iban = t("IBAN");
    return a;
}

// Leaves silent, semplificato and nomeSoggetto at their defaults for the caller to fill in. The
// cursors of all three tables may have moved on return.
DatiSezioneIMU LeggiDatiSezioneIMU(db::Table& riepilogo, db::Table& ravvope, db::Table& comuni, qint64 idSoggetto,
                                   int tipo, bool arrotondaRavvedimento)
{
    DatiSezioneIMU d;
    d.tipo = tipo;
    d.arrotondaRavvedimento = arrotondaRavvedimento;
    for (riepilogo.first(); !riepilogo.eof(); riepilogo.next()) {
        if (riepilogo[QStringLiteral("IDSOGGETTO")].asLargeInt() != idSoggetto)
            continue;
        d.riepilogo.push_back(LeggiRigaRiepilogoF24(riepilogo));
    }
    for (const RigaRiepilogoF24& r : d.riepilogo) {
        // Several rows can share a municipality; once it is found in COMUNI, later rows skip both
        // lookups.
        if (r.comune.isEmpty() || d.comuni.contains(r.comune))
            continue;
        // A municipality not found gets no entry, and the builder then skips its rows.
        if (comuni.active() && comuni.findKey({r.comune})) {
            ComuneF24 c;
            c.codice = comuni[QStringLiteral("CODICE")].asString();
            c.versamentoMinimo = comuni[QStringLiteral("VERSAMENTOMINIMO")].asFloat();
            d.comuni.insert(r.comune, c);
        }
        // Here the id is used with its own sign, unlike the past-year lookup, which negates it.
        if (ravvope.active() && PosizionaRavvedimento(ravvope, int(idSoggetto), r.comune))
            d.ravvope.insert(r.comune, LeggiRigaRavvOpeF24(ravvope));
    }
    return d;
}

} // namespace vx::f24

/*
 * Works out sanction and interest for late instalments, first as plain arithmetic on
 * DatiRavvedimento, then as a layer that feeds it from table rows. RicalcolaRavvedimento detaches
 * the field handlers, finds the due dates and calls the table version of CalcolaRavvedimento. That
 * one fills the inputs from RAVVOPE and RIEPILOGO, runs the pure version and writes the results
 * back into RIEPILOGO. Items are tied to fields by the stem built from instalment and item number,
 * so the order of CodiciTributo rules both the array indexes and the field names.
 */
#include "tax/Ravvedimento.h"
#include "tax/CodiciTributo.h"
#include "tax/InteressiLegali.h"

#include "platform/Arrotonda.h"
#include "platform/Formati.h"
#include "platform/Table.h"

#include <algorithm>
#include <string_view>

namespace vx {

namespace {

// The items in processing order are those of the tax-code table.
static_assert(CodiciTributo.size() == size_t(NumeroVociRavvedimento));

// Fixed divisor, in leap years too: 366 days at 1% give 0.01 x 366 / 365, slightly more than 0.01.
constexpr int GiorniAnnoInteressi = 365;

QDate Data(const GiornoCivile& g) { return QDate(g.anno, g.mese, g.giorno); }

// Must ignore case just as the locate options in PosizionaRavvedimento do, or the current row and
// the searched row would be matched by different rules.
bool StessoComune(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

QDate ScadenzaAccontoPredefinita() { return QDate(2021, 6, 16); }
QDate ScadenzaSaldoPredefinita() { return QDate(2021, 12, 16); }

QString StemVoceRavvedimento(int k, int voce)
{
    // at() checks the range, so a wrong item number throws instead of reading past the table.
    const auto& v = CodiciTributo.at(size_t(voce));
    return QString::fromLatin1(v.tipo) + QString::number(k) + QString::fromLatin1(v.quota);
}

QString CodiceTributoVoceRavvedimento(int voce) { return QString::fromLatin1(CodiciTributo.at(size_t(voce)).codice); }

// The string_view makes this a comparison of characters, not of pointers.
bool VoceQuotaStatale(int voce) { return CodiciTributo.at(size_t(voce)).quota == std::string_view("-STATO"); }

double FattoreInteressiLegali(const QDate& scadenza, const QDate& versamento)
{
    if (!scadenza.isValid() || !versamento.isValid() || versamento <= scadenza)
        return 0;
    // days d with scadenza < d <= versamento, split by period
    const qint64 primo = scadenza.toJulianDay() + 1;
    // Exclusive end. Due on the 16th and paid on the 20th, the days run from the 17th up to but
    // excluding the 21st: 4, the same count daysTo gives.
    const qint64 oltreUltimo = versamento.toJulianDay() + 1;
    double fattore = 0;
    for (const auto& p : TabellaInteressiLegali) {
        const qint64 inizio = std::max(primo, Data(p.inizio).toJulianDay());
        // A period whose end has year 0 is still open and runs to the payment day; otherwise its
        // end date is itself excluded from the count. Days outside every period add nothing.
        const qint64 fine = p.fine.anno == 0 ? oltreUltimo : std::min(oltreUltimo, Data(p.fine).toJulianDay());
        if (fine > inizio)
            fattore += (p.aliquota / 100) * double(fine - inizio) / GiorniAnnoInteressi;
    }
    return fattore;
}

double FrazioneSanzione(int giorni, const QDate& scadenza, const QDate& versamento)
{
    if (giorni <= 0)
        return 0;
    // The payment date picks the scale, not the due date. Ten days late costs 0.01 from 2016 on
    // and 0.02 before; beyond 90 days both scales share the same fractions.
    const bool dal2016 = versamento >= QDate(2016, 1, 1);
    if (giorni <= 14)
        return dal2016 ? giorni * 0.1 / 100 : giorni * 0.2 / 100;
    if (giorni <= 30)
        return dal2016 ? 0.015 : 0.03;
    if (giorni <= 90)
        return dal2016 ? 0.0167 : 0.0333;
    // The limits follow the calendar length of the due date's year and of the next one: for a due
    // date in 2019 they are 365 and 365 + 366 = 731 days.
    const int anno = scadenza.daysInYear();
    if (giorni <= anno)
        return 0.0375;
    if (giorni <= anno + QDate(scadenza.year() + 1, 1, 1).daysInYear())
        return 0.0429;
    return 0.05;
}

QString TestoCalcoloRavvedimento(double mancante, double sanzione, double interesse)
{
    // All values are passed to a single arg() call, so each marker is replaced in one pass and %1
    // and %2 can serve twice. The fractions become percentages here: 0.0167 is shown as 1.67 with
    // two decimals, while interest gets three.
    const QString a = Formati::numero(mancante, 2);
    const QString euro = QString::fromUtf8(Formati::SimboloEuro);
    return QStringLiteral(" %1 %2 x %3% + %1 %2 x %4% =")
        .arg(euro, a, Formati::numero(sanzione * 100, 2), Formati::numero(interesse * 100, 3));
}

EsitoRavvedimento CalcolaRavvedimento(const DatiRavvedimento& dati)
{
    EsitoRavvedimento esito;
    const QDate& p = dati.dataRavvedimento;
    // One payment date serves both instalments. With the default due dates, paying on 1 September
    // 2021 is 77 days late for the first and no delay for the second, which is skipped.
    for (int k = 1; k <= 2; ++k) {
        const QDate& d = dati.scadenze[size_t(k - 1)];
        if (!p.isValid() || !d.isValid() || p <= d)
            continue; // no delay
        const int n = int(d.daysTo(p));
        const double legali = FattoreInteressiLegali(d, p);
        // A municipal rate of 0 means none is set. Otherwise it applies flat over the whole delay,
        // without periods: 2.5% for 73 days gives 0.025 x 73 / 365 = 0.005.
        const double comunali =
            dati.aliquotaComunale == 0 ? legali : (dati.aliquotaComunale / 100) * n / GiorniAnnoInteressi;
        const double s = FrazioneSanzione(n, d, p);
        for (int v = 0; v < NumeroVociRavvedimento; ++v) {
            const VoceDaRavvedere& in = dati.voci[size_t(k - 1)][size_t(v)];
            if (!in.attiva)
                continue;
            const double m = in.dovuto - in.versato;
            // Written as a negation so that a NaN is skipped as well as a zero or overpaid amount.
            if (!(m > 0))
                continue;
            // paid with the amount rounded to euros: nothing to correct
            if (ArrotondaDecimali(in.versato, 2) == ArrotondaDecimali(in.dovuto, 0))
                continue;
            const double f = VoceQuotaStatale(v) ? legali : comunali;
            EsitoVoce& out = esito.voci[size_t(k - 1)][size_t(v)];
            out.calcolata = true;
            out.mancante = m;
            out.sanzione = s;
            out.interesse = f;
            // Kept unrounded: 1000 missing with s = 0.015 and f = 0.005 gives 15 + 5 = 20.
            out.sanzioniInteressi = m * s + m * f;
            out.calcolo = TestoCalcoloRavvedimento(m, s, f);
        }
    }
    return esito;
}

bool DataImpostata(const QDate& data) { return data.isValid() && data > QDate(1899, 12, 30); }

// Reads the current row, so the caller must position the table first. Any k other than 1 is taken
// as the balance.
QDate ScadenzaRavvedimento(db::Table& ravvope, int k)
{
    const QDate predefinita = k == 1 ? ScadenzaAccontoPredefinita() : ScadenzaSaldoPredefinita();
    if (!ravvope.active() || ravvope.isEmpty())
        return predefinita;
    const QDate d = ravvope[k == 1 ? QStringLiteral("ACCONTO_DDISCA") : QStringLiteral("SALDO_DDISCA")].asDate();
    return DataImpostata(d) ? d : predefinita;
}

QStringList CampiRicalcoloRavvedimento()
{
    // Two general fields, then 22 paid amounts and 22 flags, named with the same stems the
    // computation reads.
    QStringList campi{QStringLiteral("ACCONTO_DDIVER"), QStringLiteral("ACCONTO_ALIQUOTAINT_2014")};
    for (int k = 1; k <= 2; ++k)
        for (int v = 0; v < NumeroVociRavvedimento; ++v)
            campi << StemVoceRavvedimento(k, v) + QStringLiteral("_IMPVER");
    for (int k = 1; k <= 2; ++k)
        for (int v = 0; v < NumeroVociRavvedimento; ++v)
            campi << StemVoceRavvedimento(k, v) + QStringLiteral("_RAVVOPE");
    return campi;
}

bool PosizionaRavvedimento(db::Table& ravvope, int idSoggetto, const QString& comune)
{
    if (!ravvope.active())
        return false;
    // A null id never passes this shortcut, not even when idSoggetto is 0.
    if (!ravvope.isEmpty() && !ravvope["IDSOGGETTO"].isNull() && ravvope["IDSOGGETTO"].asInteger() == idSoggetto &&
        StessoComune(ravvope["COMUNE"].asString(), comune))
        return true;
    db::LocateOptions opt;
    opt.caseInsensitive = true; // as the primary index
    return ravvope.locate(QStringList{QStringLiteral("IDSOGGETTO"), QStringLiteral("COMUNE")},
                          QVariantList{idSoggetto, comune}, opt);
}

bool AssicuraRigaRavvedimento(db::Table& ravvope, int idSoggetto, const QString& comune)
{
    if (PosizionaRavvedimento(ravvope, idSoggetto, comune))
        return false;
    QStringList tutti;
    for (const auto& f : ravvope.definition().fields)
        tutti << f.name;
    // Covers every field of the table, so the assignments below can't set off a recalculation on a
    // half-filled row.
    db::FieldEventDetach stacca(ravvope, tutti);
    ravvope.append();
    try {
        ravvope["IDSOGGETTO"] = idSoggetto;
        ravvope["COMUNE"] = comune;
        ravvope["STAMPACONSALDO"] = true;
        ravvope["ACCONTO_ALIQUOTAINT_2014"] = 0.0;
        ravvope.post();
    } catch (...) {
        // Drops the unfinished row before passing the error on, so the table isn't left in insert
        // state.
        ravvope.cancel();
        throw;
    }
    return true;
}

void CalcolaRavvedimento(db::Table& ravvope, db::Table& riepilogo, int idSoggetto, const QDate& scadenzaAcconto,
                         const QDate& scadenzaSaldo)
{
    if (!ravvope.active() || !riepilogo.active() || riepilogo.isEmpty())
        return;
    if (!PosizionaRavvedimento(ravvope, idSoggetto, riepilogo["COMUNE"].asString()))
        return;

    DatiRavvedimento dati;
    dati.dataRavvedimento = ravvope["ACCONTO_DDIVER"].asDate();
    dati.scadenze = {scadenzaAcconto, scadenzaSaldo};
    dati.aliquotaComunale = ravvope["ACCONTO_ALIQUOTAINT_2014"].asFloat();
    for (int k = 1; k <= 2; ++k)
        for (int v = 0; v < NumeroVociRavvedimento; ++v) {
            const QString s = StemVoceRavvedimento(k, v);
            VoceDaRavvedere& in = dati.voci[size_t(k - 1)][size_t(v)];
            in.dovuto = riepilogo[s + QStringLiteral("_NR")].asFloat();
            in.versato = ravvope[s + QStringLiteral("_IMPVER")].asFloat();
            in.attiva = ravvope[s + QStringLiteral("_RAVVOPE")].asBoolean();
        }
    const EsitoRavvedimento esito = CalcolaRavvedimento(dati);

    riepilogo.edit(); // stays in insert or edit state when already there
    // Clears all amounts first, so an item that was corrected earlier and is now skipped doesn't
    // keep its old sanction.
    for (int k = 1; k <= 2; ++k)
        for (int v = 0; v < NumeroVociRavvedimento; ++v)
            riepilogo[StemVoceRavvedimento(k, v) + QStringLiteral("_SANZINT")] = 0.0;
    for (int k = 1; k <= 2; ++k)
        for (int v = 0; v < NumeroVociRavvedimento; ++v) {
            const EsitoVoce& out = esito.voci[size_t(k - 1)][size_t(v)];
            if (!out.calcolata)
                continue;
            const QString s = StemVoceRavvedimento(k, v);
            riepilogo[s + QStringLiteral("_SANZINT")] = out.sanzioniInteressi;
            riepilogo[s + QStringLiteral("_SANZINT_CALCOLO")] = out.calcolo;
        }
}

void RicalcolaRavvedimento(db::Table& ravvope, db::Table& riepilogo, int idSoggetto)
{
    if (!ravvope.active())
        return;
    QStringList tutti;
    for (const auto& f : ravvope.definition().fields)
        tutti << f.name;
    // Tied to this scope: the handlers come back on the early return below and on an exception
    // too.
    db::FieldEventDetach stacca(ravvope, tutti);
    if (!riepilogo.active() || riepilogo.isEmpty())
        return;
    // the due dates of the row the engine works on
    QDate acconto = ScadenzaAccontoPredefinita(), saldo = ScadenzaSaldoPredefinita();
    // If no row is found, the default dates stay, but CalcolaRavvedimento then stops without
    // writing. If one is found, its own positioning sees the row already current.
    if (PosizionaRavvedimento(ravvope, idSoggetto, riepilogo["COMUNE"].asString())) {
        acconto = ScadenzaRavvedimento(ravvope, 1);
        saldo = ScadenzaRavvedimento(ravvope, 2);
    }
    CalcolaRavvedimento(ravvope, riepilogo, idSoggetto, acconto, saldo);
}

} // namespace vx

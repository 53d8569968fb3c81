/*
 * Computes one pass of a taxpayer's yearly tax in memory, from the properties of a Passata to its
 * summary rows and warnings. CalcolaPassata takes the properties in order: shares, uses and rates
 * per month, then monthly tax, then the two instalments. A Stato object carries the leftover
 * deduction, the appurtenance counters and the farm-land base from one property to the next, so
 * the order of the properties affects the result. The farm-land reduction waits until the last
 * property has added to that base. The summary rows then get their detail lines, State and
 * municipal shares and rounding, in that sequence.
 */
#include "tax/CalcoloPassata.h"
#include "platform/Arrotonda.h"
#include "platform/Formati.h"
#include "tax/CercaAliquota.h"

#include <algorithm>
#include <cmath>

namespace vx::calcolo {

namespace {

double V(const Num& n)
{
    return n.value_or(0.0);
}

bool Inizia(const QString& s, const char* p)
{
    return s.startsWith(QLatin1String(p));
}

bool Uguale(const QString& s, const char* p)
{
    return s == QLatin1String(p);
}

void Accoda(QString& testo, const QString& riga)
{
    if (!testo.isEmpty())
        testo += QStringLiteral("\r\n");
    testo += riga;
}

// The comparisons with this date are strict, so a period that ends on 16 June itself is not late.
const QDate ScadenzaAcconto(AnnoImposta, 6, 16);
const QDate InizioAnno(AnnoImposta, 1, 1);
const QDate FineAnno(AnnoImposta, 12, 31);

// Cut day of a month: the 15th for a month of 28 or 29 days, the 16th otherwise.
const QDate& DataTaglio(int mese)
{
    // Built once, on first use. Slot 0 holds a null date so that a month number can index the
    // array directly.
    static const std::array<QDate, 13> date = [] {
        std::array<QDate, 13> d{};
        for (int m = 1; m <= 12; ++m)
            d[size_t(m)] = QDate(AnnoImposta, m, QDate(AnnoImposta, m, 1).daysInMonth() <= 29 ? 15 : 16);
        return d;
    }();
    return date[size_t(mese)];
}

// The start counts and the end does not, each measured on the cut day; a null date leaves that
// side open. With a transfer on 16 March the buyer holds March and the seller does not, so the
// month is not counted twice.
bool InPeriodo(const QDate& dal, const QDate& al, const QDate& taglio)
{
    return (dal.isNull() || dal <= taglio) && (al.isNull() || al > taglio);
}

bool Tipo(const Tipi& t, TipoImposta k)
{
    return t[size_t(k)];
}

void Imposta(Tipi& t, TipoImposta k)
{
    t[size_t(k)] = true;
}

// The kind a use row gives its property. A use that only contains one of the words of
// the main residence, building land or farm land without beginning with it gives none.
std::optional<TipoImposta> TipoDellUtilizzo(const QString& uso)
{
    const TipoImposta k = TipoDiUso(uso);
    if (k == TipoImposta::AL
        && (uso.contains(QLatin1String(usi::AbitazionePrincipale)) || uso.contains(QLatin1String(usi::AreeFabbricabili))
            || uso.contains(QLatin1String(usi::TerreniAgricoli))))
        return std::nullopt;
    return k;
}

// A deduction drawn on the month's tax t: what was used, what is left over, and whether
// it all fitted.
struct DetrazioneUsata {
    double usata;
    double avanzo;
    bool bastata;
};

DetrazioneUsata UsaDetrazione(double detrazione, double& t)
{
    if (detrazione <= t) {
        t -= detrazione;
        return {detrazione, 0, true};
    }
    const DetrazioneUsata u{t, detrazione - t, false};
    t = 0;
    return u;
}

// Farm-land brackets: from `da` on, the exempt part is `base` plus `quota` of the excess.
struct Scaglione {
    double da, base, quota;
};
// Each base is the exempt part reached at the end of the bracket before: 6000 + 0.70 * 9500 =
// 12650, then 12650 + 0.50 * 10000 = 17650, then 17650 + 0.25 * 6500 = 19275. Changing a threshold
// or a quota means recomputing the bases after it. From 32000 on the exempt part stays at 19275.
constexpr Scaglione Scaglioni[] = {{0, 0, 1.0}, {6000, 6000, 0.70}, {15500, 12650, 0.50}, {25500, 17650, 0.25}, {32000, 19275, 0.0}};

// State of a pass for the whole taxpayer.
struct Stato {
    bool acconto = true;
    FonteAliquote& fonte;
    const Precisioni& p;
    QStringList categorie; // of the properties in order, for the luxury-dwelling rule
    QString& avvisi;
    QString& erroriAliquote;
    double residuo = 0; // deduction carried from the dwelling to its appurtenances
    // Set by the first dwelling month processed and kept for the properties that follow, so what
    // comes before the dwelling is told apart from what comes after it.
    bool abitazioneTrovata = false;
    bool pertinenzaPrima = false;
    int contatori[3][13] = {}; // C/2, C/6, C/7 per month
    // Sum of the monthly taxable amounts of the farmers' land, scaled up to full ownership. It is
    // complete only after the last property.
    double baseTerreni = 0;
};

// The flag goes into the lookup with the property's present UP mark, and a flag found set
// afterwards is stored. Nothing here clears the mark, so a UP found for one month holds for the
// property in the rest of the pass.
double Aliquota(Stato& s, Immobile& im, int pos, const QString& tipo)
{
    bool up = Tipo(im.tipi, TipoImposta::UP);
    const double a = CercaAliquota(
        s.fonte, im.comune, tipo, s.acconto, im.categoria, up, im.accontoAli2021,
        [&s, pos] { return PertinenzaDiLusso(s.categorie, pos); }, s.erroriAliquote);
    if (up)
        Imposta(im.tipi, TipoImposta::UP);
    return a;
}

// The periods the pass works on: the stored ones, or those of the simplified input.
void Periodi(const Immobile& im, std::vector<Possesso>& possessi, std::vector<Utilizzo>& usi)
{
    if (!im.simpleInput) {
        possessi = im.possessi;
        usi = im.usi;
        return;
    }
    // With a share of zero no period is added, and QuoteMensili then assumes 100% for the whole
    // year.
    if (im.simpleQuota > 0)
        possessi.push_back({im.simpleQuota, InizioAnno, FineAnno});
    // Without a use the list stays empty: the months keep the use given by UsoPredefinito, and
    // PeriodiDiUtilizzo marks the kind from the land register type.
    if (!im.simpleTipo.isEmpty()) {
        Utilizzo u;
        u.uso = im.simpleTipo;
        u.riduzione = im.simpleRiduzione;
        u.dal = InizioAnno;
        u.al = FineAnno;
        if (im.simpleTipo.contains(QLatin1String(usi::AbitazionePrincipale))) {
            // Without an explicit number it is derived from the share, dropping the fraction: 50%
            // gives 2, 33.33% gives 3, 66.67% gives 1.
            if (im.simpleTeste > 0)
                u.teste = double(im.simpleTeste);
            else if (im.simpleQuota > 0)
                u.teste = std::trunc(100.0 / im.simpleQuota);
        }
        usi.push_back(u);
    }
}

// Must run before QuoteMensili, which adds shares to what the month already holds. The second pass
// brings back the stored first-instalment amounts and uses, which LineeDettaglio needs to put the
// amounts paid on the right lines.
void AzzeraImmobile(const Stato& s, Immobile& im)
{
    im.contato = !im.daNonConteggiare;
    im.tipi = {};
    for (int m = 1; m <= 12; ++m) {
        Mese& x = im.mesi[m];
        x = Mese();
        if (!s.acconto) {
            x.acconto = im.accontoPrec[m];
            x.tipoAcc = im.tipoAccPrec[m];
        }
    }
    im.ritardoUltimo = false;
}

// Share held in each month. In the first-instalment pass a row acquired or sold after the
// deadline counts as not sold, and after June repeats June's share.
void QuoteMensili(const Stato& s, Immobile& im, const std::vector<Possesso>& possessi)
{
    if (possessi.empty())
        for (int m = 1; m <= 12; ++m)
            im.mesi[m].quota = s.p.quota(100.0);
    for (const Possesso& r : possessi) {
        // A null QDate sorts before any valid date, so an open start or end does not make the row
        // late.
        const bool ritardo = r.acquisto > ScadenzaAcconto || r.vendita > ScadenzaAcconto;
        // Holds the value of the last row read. PeriodiDiUtilizzo overwrites it when there are use
        // rows, and LineeDettaglio reads the final value.
        im.ritardoUltimo = ritardo;
        const QDate vendita = s.acconto && r.vendita > ScadenzaAcconto ? QDate() : r.vendita;
        for (int m = 1; m <= 12; ++m) {
            if (!InPeriodo(r.acquisto, vendita, DataTaglio(m)))
                continue;
            Mese& x = im.mesi[m];
            // June's share is copied, not added. With 50% held all year and sold on 30 September,
            // the first pass treats the sale as open and gives 50% to July through December too. A
            // purchase on 1 September with nothing held in June leaves its months without a share.
            if (s.acconto && ritardo && m > 6)
                x.quota = im.mesi[6].quota;
            else
                x.quota = s.p.quota(V(x.quota) + r.quota);
        }
    }
}

// Exempt land (by location, or a professional farmer's): no rate, and not counted.
void RegolaTerreni(const Stato& s, Immobile& im, Mese& x, int esenzione)
{
    // Code 1 exempts the parcel by itself, code 2 only together with terrenoZA, and terrenoImp
    // exempts whatever the code. Callers run this after storing the month's rate, since it
    // overwrites that rate. A single exempt month takes the whole property out of the count, which
    // ContaImmobile can restore for building land.
    if (Uguale(im.catasto, "NCT") && (esenzione == 1 || (esenzione == 2 && im.terrenoZA) || im.terrenoImp)) {
        x.aliquota = s.p.aliquota(0.0);
        im.contato = false;
    }
}

// For codes 0, 1 and 2 this is the exact opposite of the location test in RegolaTerreni: it holds
// when the place alone does not exempt the parcel.
bool TerrenoDelColtivatore(const Immobile& im, int esenzione)
{
    return esenzione == 0 || (esenzione == 2 && !im.terrenoZA);
}

// The use and rates of every month held before the use rows are applied.
void UsoPredefinito(Stato& s, Immobile& im, int pos)
{
    const bool nct = Uguale(im.catasto, "NCT");
    const int esenzione = nct ? EsenzioneTerreniAgricoli(s.fonte, im.comune, QString::fromLatin1(usi::TerreniAgricoli)) : 0;
    for (int m = 1; m <= 12; ++m) {
        Mese& x = im.mesi[m];
        if (V(x.quota) <= 0)
            continue;
        if (!nct)
            x.tipo = QString::fromLatin1(usi::AltriFabbricati);
        else if (im.terrenoImp && TerrenoDelColtivatore(im, esenzione))
            x.tipo = QString::fromLatin1(usi::TerreniAgricoliIap);
        else
            x.tipo = QString::fromLatin1(usi::TerreniAgricoli);
        // The lookup also runs for months that a use row replaces later, and a UP mark it sets is
        // not taken back.
        x.aliquota = s.p.aliquota(Aliquota(s, im, pos, x.tipo));
        x.detrazioni = s.p.detrazioni(CercaDetrazione(s.fonte, im.comune, x.tipo, s.acconto));
        RegolaTerreni(s, im, x, esenzione);
    }
}

// The use rows over the months held; a later row overwrites an earlier one.
void PeriodiDiUtilizzo(Stato& s, Immobile& im, int pos, const std::vector<Utilizzo>& usi)
{
    const bool nct = Uguale(im.catasto, "NCT");
    if (usi.empty())
        Imposta(im.tipi, nct ? TipoImposta::TA : TipoImposta::AL);
    for (const Utilizzo& u : usi) {
        const bool ritardo = u.dal > ScadenzaAcconto || u.al > ScadenzaAcconto;
        im.ritardoUltimo = ritardo;
        const QDate al = s.acconto && u.al > ScadenzaAcconto ? QDate() : u.al;
        for (int m = 1; m <= 12; ++m) {
            Mese& x = im.mesi[m];
            if (V(x.quota) <= 0 || !InPeriodo(u.dal, al, DataTaglio(m)))
                continue;
            // A use that starts after the deadline does not touch June, so in the first pass its
            // months from July on repeat what June already has: a use from 1 September leaves
            // September to December with June's use and rate. No kind is marked on this path, so
            // ContaImmobile may meet a property without one.
            if (s.acconto && ritardo && m > 6) {
                const Mese& giugno = im.mesi[6];
                x.tipo = giugno.tipo;
                x.aliquota = giugno.aliquota;
                x.detrazioni = giugno.detrazioni;
                x.riduzione = giugno.riduzione;
                x.teste = giugno.teste;
            } else {
                int esenzione;
                if (nct && Uguale(u.uso, usi::TerreniAgricoli) && im.terrenoImp) {
                    esenzione = EsenzioneTerreniAgricoli(s.fonte, im.comune, x.tipo);
                    // If the place already exempts the parcel, the month keeps the use it had
                    // before this row.
                    if (TerrenoDelColtivatore(im, esenzione))
                        x.tipo = QString::fromLatin1(usi::TerreniAgricoliIap);
                } else {
                    x.tipo = u.uso;
                    esenzione = EsenzioneTerreniAgricoli(s.fonte, im.comune, u.uso);
                }
                if (const auto k = TipoDellUtilizzo(u.uso))
                    Imposta(im.tipi, *k);
                x.aliquota = s.p.aliquota(Aliquota(s, im, pos, x.tipo));
                x.detrazioni = s.p.detrazioni(CercaDetrazione(s.fonte, im.comune, x.tipo, s.acconto));
                RegolaTerreni(s, im, x, esenzione);
                // The number matters only as a divisor of the deduction, so a month without a
                // deduction may keep an earlier value.
                if (V(x.detrazioni) > 0)
                    x.teste = s.p.teste(u.teste);
                x.riduzione = s.p.riduzione(u.riduzione);
            }
            // Remembers the use on which the first instalment was computed. It stays empty in
            // months that no use row covers, and LineeDettaglio then falls back to the month's own
            // use.
            if (s.acconto)
                x.tipoAcc = x.tipo;
        }
    }
}

// Main-residence rules of a month: the dwelling's deduction, the residue its
// appurtenances draw on, the appurtenance counters and warnings. Adjusts the month's tax
// t; returns the deduction used (0 when none).
double DetrazioneAbitazione(Stato& s, Immobile& im, Mese& x, int m, bool& porzione, double& t)
{
    const bool catA = im.categoria.startsWith(QLatin1Char('A'));
    if (catA && porzione && !s.abitazioneTrovata) {
        // a joined unit with no dwelling before it becomes the dwelling
        porzione = false;
        // The caller's local flag is turned off for the remaining months too, while im.porzione
        // keeps its input value; this field reports the change.
        im.porzioneSpenta = true;
    }
    if (catA && !porzione) {
        s.abitazioneTrovata = true;
        double dm = V(x.detrazioni);
        // The yearly deduction is divided by teste and then by twelve: 200 with 2 gives 8.33 a
        // month. A zero or missing number skips the first division.
        if (V(x.teste) > 0)
            dm /= V(x.teste);
        dm /= 12.0;
        if (dm <= 0)
            return 0;
        const DetrazioneUsata u = UsaDetrazione(dm, t);
        x.detUsate = s.p.detUsate(u.usata);
        // Leftovers add up over the months, and a month whose deduction fits resets them. With 200
        // a year and a tax of 10 a month, 6.67 is left each month and 80 after December; a later
        // C/6 taxed 5 a month draws 60 of it and leaves 20.
        s.residuo = u.bastata ? 0 : s.residuo + u.avanzo;
        return V(x.detUsate);
    }
    // Reached by properties outside category A, and by a joined unit that follows a dwelling.
    // Neither uses the month's own deduction, just the residue.
    const bool c2 = im.categoria == QLatin1String("C/2"), c6 = im.categoria == QLatin1String("C/6"),
               c7 = im.categoria == QLatin1String("C/7");
    if (!Uguale(x.tipo, usi::AbitazionePrincipaleCoop)) {
        if (c2)
            ++s.contatori[0][m];
        else if (c6)
            ++s.contatori[1][m];
        else if (c7)
            ++s.contatori[2][m];
    }
    // The search in the text keeps this warning to one per pass, so it names the first unexpected
    // category met.
    if (!c2 && !c6 && !c7 && !porzione && !s.avvisi.contains(QLatin1String("immobile di categoria")))
        Accoda(s.avvisi, QStringLiteral("- immobile di categoria ") + im.categoria
                             + QStringLiteral(" indicato come pertinenza dell'abitazione principale"));
    if (!s.abitazioneTrovata)
        s.pertinenzaPrima = true;
    if (s.residuo <= 0)
        return 0;
    const DetrazioneUsata u = UsaDetrazione(s.residuo, t);
    x.detUsate = s.p.detUsate(u.usata);
    s.residuo = u.avanzo;
    return V(x.detUsate);
}

struct Somme {
    double netta = 0, detrazioni = 0, imponibile = 0;
};

// Taxable amount, gross and net tax of every month.
Somme ImpostaMensile(Stato& s, Immobile& im, int mesiPrimoSemestre)
{
    Somme somme;
    bool porzione = im.porzione;
    for (int m = 1; m <= 12; ++m) {
        Mese& x = im.mesi[m];
        // In the second pass the stored first instalment survives for a month no longer held, so
        // that LineeDettaglio can still assign it.
        if (V(x.quota) <= 0) {
            x.netta = s.p.netta(0.0);
            if (s.acconto)
                x.acconto = s.p.acconto(0.0);
            continue;
        }
        x.detUsate = s.p.detUsate(0.0);
        x.imponibile = s.p.imponibile(im.valore * V(x.quota) / 100.0 / 12.0);
        x.imponibile = s.p.imponibile(V(x.imponibile) - V(x.riduzione) * V(x.imponibile) / 100.0);
        // Dividing by the share brings the amount back to full ownership, so co-owners fall in the
        // same bracket: 500 a month at 50% counts as 1000. The share is above zero here.
        if (Uguale(x.tipo, usi::TerreniAgricoliIap))
            s.baseTerreni += V(x.imponibile) * 100.0 / V(x.quota);
        somme.imponibile += V(x.imponibile);
        x.lorda = s.p.lorda(V(x.aliquota) * V(x.imponibile) / 100.0);
        double t = V(x.lorda);
        // Passes t by reference: the deduction is already taken off it when the net tax is stored
        // below.
        if (Inizia(x.tipo, usi::AbitazionePrincipale))
            somme.detrazioni += DetrazioneAbitazione(s, im, x, m, porzione, t);
        x.netta = s.p.netta(t);
        if (!s.acconto && mesiPrimoSemestre == 0)
            x.acconto = s.p.acconto(0.0);
        if (s.acconto)
            x.acconto = s.p.acconto(t / 2.0);
        // Adds the unrounded tax, so the yearly sum is not the sum of twelve rounded months.
        somme.netta += t;
    }
    return somme;
}

// "A" when every month from the first one held has the same parameters, else "M".
void ModalitaDiCalcolo(Immobile& im)
{
    int primo = 0;
    for (int m = 1; m <= 12 && !primo; ++m)
        if (V(im.mesi[m].quota) != 0)
            primo = m;
    bool costante = primo > 0;
    for (int m = primo + 1; costante && m <= 12; ++m) {
        const Mese& a = im.mesi[primo];
        const Mese& b = im.mesi[m];
        costante = a.tipo == b.tipo && V(a.quota) == V(b.quota) && V(a.detrazioni) == V(b.detrazioni) && V(a.aliquota) == V(b.aliquota)
            && V(a.riduzione) == V(b.riduzione);
    }
    if (costante) {
        im.modalita = Modalita::Annuale;
        im.tipo = im.mesi[primo].tipo;
        return;
    }
    // The property still gets a use of its own when its months share a single one; with mixed uses
    // it is left empty. TotaliImmobili relies on this to recognise farmers' parcels.
    im.modalita = Modalita::Mensile;
    QString comune;
    bool diversi = false;
    for (int m = 1; m <= 12; ++m) {
        const QString& t = im.mesi[m].tipo;
        if (t.isEmpty())
            continue;
        if (comune.isEmpty())
            comune = t;
        else if (t != comune)
            diversi = true;
    }
    im.tipo = diversi ? QString() : comune;
}

// The two instalments and the deductions used of the property.
void Rate(const Stato& s, Immobile& im, const Somme& somme)
{
    const Precisioni& p = s.p;
    im.imponibile = p.imponibileAnno(somme.imponibile);
    if (s.acconto) {
        im.imposta1 = p.imposta1(somme.netta / 2.0);
        im.imposta2 = p.imposta2(0.0);
        im.imposta = p.imposta(somme.netta);
        // The exempt half has to be saved and subtracted before imposta1 is cleared. A net tax of
        // 300 gives esente1 150, imposta 150 and imposta1 0.
        if (im.esenteAcconto) {
            im.esente1 = p.esente1(im.imposta1);
            im.imposta = p.imposta(somme.netta - im.imposta1);
            im.imposta1 = p.imposta1(0.0);
        } else {
            im.esente1 = p.esente1(0.0);
        }
        im.detPrimo = p.detPrimo(somme.detrazioni / 2.0);
        im.detSecondo = p.detSecondo(0.0);
        im.detUsate = p.detUsateAnno(somme.detrazioni);
        return;
    }
    // The second pass does not recompute the first instalment: it takes over the stored figures
    // and puts every difference on the second.
    im.imposta1 = im.imposta1Prec;
    im.esente1 = im.esente1Prec;
    im.detPrimo = im.detPrimoPrec;
    im.imposta = p.imposta(somme.netta);
    if (im.esenteAcconto)
        im.imposta = p.imposta(somme.netta - im.esente1);
    // Can be negative: 150 due in June and only 100 for the year after a sale give -50, which ends
    // in the refund notice if it is still negative in the totals by kind.
    im.imposta2 = p.imposta2(im.imposta - im.imposta1);
    // With the second instalment exempt, the year is reduced to what the first one charged, or to
    // nothing when both are exempt.
    if (im.esenteSaldo) {
        im.imposta = im.esenteAcconto ? p.imposta(0.0) : p.imposta(im.imposta1);
        im.imposta2 = p.imposta2(0.0);
    }
    im.detUsate = p.detUsateAnno(somme.detrazioni);
    im.detSecondo = p.detSecondo(im.detUsate - im.detPrimo);
}

// The steps depend on each other: shares decide which months get a use, uses bring rates and
// deductions, and the monthly tax needs both. The mode and the instalments come last because they
// compare or sum the finished months.
void CalcolaImmobile(Stato& s, Immobile& im, int pos)
{
    std::vector<Possesso> possessi;
    std::vector<Utilizzo> usi;
    Periodi(im, possessi, usi);
    AzzeraImmobile(s, im);
    QuoteMensili(s, im, possessi);
    UsoPredefinito(s, im, pos);
    PeriodiDiUtilizzo(s, im, pos, usi);

    int mesiPrimoSemestre = 0;
    for (int m = 1; m <= 6; ++m)
        if (V(im.mesi[m].quota) > 0)
            ++mesiPrimoSemestre;
    im.imposta = 0;
    im.detUsate = 0;
    if (s.acconto && mesiPrimoSemestre == 0) {
        // nothing held in January to June: no first instalment, nothing carried to the
        // second pass
        im.imposta = im.imposta1 = im.imposta2 = im.esente1 = 0;
        im.detPrimo = im.detSecondo = im.imponibile = 0;
        im.mesi[1].detrazioni = 0.0; // DETRAZIONI1, January's column, also read as the yearly one
        im.modalita = Modalita::Esclusa;
        return;
    }
    const Somme somme = ImpostaMensile(s, im, mesiPrimoSemestre);
    ModalitaDiCalcolo(im);
    Rate(s, im, somme);
}

// The taxpayer's summary row of the property's municipality, and the property's counts.
void ContaImmobile(Passata& p, QHash<QString, int>& rigaDi, Immobile& im, int pos)
{
    // The map holds positions in p.righe, not references, since adding a row may move the others
    // in memory.
    auto it = rigaDi.constFind(im.comune);
    if (it == rigaDi.constEnd()) {
        RigaRiepilogo r;
        r.comune = im.comune;
        p.righe.push_back(std::move(r));
        it = rigaDi.insert(im.comune, int(p.righe.size()) - 1);
    }
    RigaRiepilogo& r = p.righe[size_t(*it)];
    r.immobili.push_back(pos);
    if (std::none_of(im.tipi.begin(), im.tipi.end(), [](bool b) { return b; }))
        Imposta(im.tipi, TipoImposta::AL);
    // Building land counts again even if RegolaTerreni had dropped it; the user's daNonConteggiare
    // still wins.
    if (Tipo(im.tipi, TipoImposta::AF) && !im.daNonConteggiare)
        im.contato = true;
    // A property with several kinds is counted once under each of them.
    if (im.contato)
        for (size_t k = 0; k < im.tipi.size(); ++k)
            if (im.tipi[k])
                ++r.conteggi[k];
}

// Farm-land reduction of the farmers' parcels, then the properties' sums per municipality.
void TotaliImmobili(const Stato& s, Passata& p, const QHash<QString, int>& rigaDi)
{
    const Precisioni& pr = s.p;
    const double e = s.baseTerreni > 0 ? QuotaEsenteTerreni(s.baseTerreni) : 0;
    for (auto& im : p.immobili) {
        // The mode is tested too because an excluded property leaves CalcolaImmobile before its
        // use is set, so tipo may hold an older value.
        if (im.tipo == QLatin1String(usi::TerreniAgricoliIap) && im.modalita != Modalita::Esclusa) {
            double x = im.imposta;
            // The exempt part of the taxpayer's whole base lowers each parcel in the same
            // proportion. With a base of 16000 the exempt part is 12900, so 3100/16000 of the tax
            // remains: 19.38 out of 100.
            if (s.baseTerreni > 0)
                x = (s.baseTerreni - e) / s.baseTerreni * im.imposta;
            if (s.acconto) {
                // an exempt first instalment stays exempt
                im.imposta1 = pr.imposta1(im.esenteAcconto ? 0.0 : x / 2.0);
                im.imposta2 = pr.imposta2(0.0);
                im.imposta = pr.imposta(x);
            } else {
                im.imposta = pr.imposta(x);
                im.imposta2 = pr.imposta2(im.imposta - im.imposta1);
                if (im.esenteSaldo) {
                    im.imposta = im.imposta1;
                    im.imposta2 = pr.imposta2(0.0);
                }
            }
        }
        // ContaImmobile must have run for this property: an unknown municipality would silently
        // give position 0.
        RigaRiepilogo& r = p.righe[size_t(rigaDi.value(im.comune))];
        r.totale1 = pr.riepilogo2(r.totale1 + im.imposta1);
        r.totale2 = pr.riepilogo2(r.totale2 + im.imposta2);
        r.totale = pr.riepilogo2(r.totale + im.imposta);
        r.det1 = pr.riepilogo4(r.det1 + im.detPrimo);
        r.det2 = pr.riepilogo4(r.det2 + im.detSecondo);
        r.det = pr.riepilogo4(r.det + im.detUsate);
    }
}

// Whole cents let the splits below add up exactly to the amount they divide.
qint64 Centesimi(double euro)
{
    return std::llround(euro * 100.0);
}

// Detail lines of a summary row by use. A property in mode "M" spreads its yearly figures
// (exemptions and farm-land reduction included) over the uses of its months.
void LineeDettaglio(const Stato& s, const Passata& p, RigaRiepilogo& r)
{
    const Precisione& pd = s.p.dettaglio;
    for (int i : r.immobili) {
        const Immobile& im = p.immobili[size_t(i)];
        if (im.modalita == Modalita::Esclusa)
            continue;
        if (im.modalita == Modalita::Annuale) {
            if (im.tipo.isEmpty())
                continue;
            // The reference is valid until the next call of linea, which may enlarge the vector.
            Linea& l = r.linee[size_t(r.linea(im.tipo))];
            l.acconto = pd(l.acconto + im.imposta1);
            l.saldo = pd(l.saldo + im.imposta2);
            l.totale = pd(l.totale + im.imposta);
            continue;
        }
        std::vector<int> toccate;
        std::vector<double> accontoMesi, nettaMesi;
        // Returns a position in the three parallel vectors, not a line number, and adds the line
        // to them when it is new to this property.
        auto parte = [&](int linea) {
            auto it = std::find(toccate.begin(), toccate.end(), linea);
            if (it != toccate.end())
                return size_t(it - toccate.begin());
            toccate.push_back(linea);
            accontoMesi.push_back(0);
            nettaMesi.push_back(0);
            return toccate.size() - 1;
        };
        for (int m = 1; m <= 12; ++m) {
            const Mese& x = im.mesi[m];
            const double acc = V(x.acconto), netta = V(x.netta);
            if (!x.tipo.isEmpty()) {
                const size_t k = parte(r.linea(x.tipo));
                nettaMesi[k] += netta;
                // If the use changed after the first instalment, that month's instalment goes to
                // the line of its old use, provided the row already has such a line; otherwise it
                // stays with the current use.
                if (!x.tipoAcc.isEmpty() && x.tipoAcc != x.tipo && im.ritardoUltimo && r.lineaDi.contains(x.tipoAcc))
                    accontoMesi[parte(r.lineaDi.value(x.tipoAcc))] += acc;
                else
                    accontoMesi[k] += acc;
            } else if (acc > 0) {
                // A month no longer held has no use but may carry a stored first instalment, which
                // goes to June's use.
                const size_t k = parte(r.linea(im.mesi[6].tipo));
                accontoMesi[k] += acc;
                nettaMesi[k] += netta;
            }
        }
        // Amounts without any month behind them still need a line. Its weights are zero, so
        // Ripartisci gives it the whole amount.
        if (toccate.empty()) {
            if (im.imposta == 0 && im.imposta1 == 0 && im.imposta2 == 0)
                continue;
            const QString d = !im.tipo.isEmpty() ? im.tipo
                                                 : QString::fromLatin1(Uguale(im.catasto, "NCT") ? usi::TerreniAgricoli : usi::AltriFabbricati);
            parte(r.linea(d));
        }
        std::vector<double> pesoTotale(toccate.size());
        for (size_t k = 0; k < toccate.size(); ++k)
            pesoTotale[k] = im.esenteAcconto ? nettaMesi[k] - accontoMesi[k] : nettaMesi[k];
        const std::vector<qint64> acc = Ripartisci(Centesimi(im.imposta1), accontoMesi);
        std::vector<qint64> tot;
        // Reusing the first split makes the second instalment exactly zero on each line.
        if (!s.acconto && im.esenteSaldo && Centesimi(im.imposta) == Centesimi(im.imposta1))
            tot = acc;
        else
            tot = Ripartisci(Centesimi(im.imposta), im.esenteSaldo && !s.acconto ? accontoMesi : pesoTotale);
        for (size_t k = 0; k < toccate.size(); ++k) {
            Linea& l = r.linee[size_t(toccate[k])];
            // The second instalment is a difference and not a third split, so the lines sum to the
            // total minus the first instalment, to the cent.
            const qint64 sal = s.acconto ? 0 : tot[k] - acc[k];
            l.acconto = pd(l.acconto + double(acc[k]) / 100.0);
            l.saldo = pd(l.saldo + double(sal) / 100.0);
            l.totale = pd(l.totale + double(tot[k]) / 100.0);
        }
    }
}

// State and municipal shares of every line, in index order (description, then creation),
// and the row's totals by kind.
void QuoteETipi(const Stato& s, RigaRiepilogo& r)
{
    const Precisione& pd = s.p.dettaglio;
    const Precisione& p2 = s.p.riepilogo2;
    // The totals are rounded after each addition, so the order in which the lines are added is
    // part of the result.
    std::vector<int> ordine(r.linee.size());
    for (size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = int(i);
    std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) { return r.linee[size_t(a)].descrizione < r.linee[size_t(b)].descrizione; });
    for (int i : ordine) {
        Linea& l = r.linee[size_t(i)];
        double q = CalcolaQuotaStatale(s.fonte, r.comune, l.descrizione, true);
        l.accontoStato = pd(l.acconto * q);
        // Only the State share is computed from the rate; the municipal one is the remainder, so
        // the two give back the line.
        l.accontoComune = pd(l.acconto - l.accontoStato);
        if (!s.acconto) {
            q = CalcolaQuotaStatale(s.fonte, r.comune, l.descrizione, false);
            if (l.accontoStato <= 0) {
                l.saldoComune = pd(l.saldo * (1 - q));
                l.saldoStato = pd(l.saldo - l.saldoComune);
            } else {
                // The State share is settled on the year: with 150 of 300 paid first, 75 of it to
                // the State, and a share of 0.6, the State is due 180 - 75 = 105 and the
                // municipality 45. A negative result becomes 0 and the municipality takes the
                // whole second instalment.
                l.saldoStato = pd(l.totale * q - l.accontoStato);
                if (l.saldoStato < 0)
                    l.saldoStato = 0;
                l.saldoComune = pd(l.saldo - l.saldoStato);
            }
            l.totaleComune = pd(l.accontoComune + l.saldoComune);
            l.totaleStato = pd(l.accontoStato + l.saldoStato);
        }

        r.totale1Comune = p2(r.totale1Comune + l.accontoComune);
        r.totale1Stato = p2(r.totale1Stato + l.accontoStato);
        r.totale2Comune = p2(r.totale2Comune + l.saldoComune);
        r.totale2Stato = p2(r.totale2Stato + l.saldoStato);
        r.totaleComune = p2(r.totaleComune + l.accontoComune + l.saldoComune);
        r.totaleStato = p2(r.totaleStato + l.accontoStato + l.saldoStato);

        TipoImposta k = TipoDiUso(l.descrizione);
        // a line whose rate carries the State share is a productive one, unless its use
        // says main residence, rural, or goods for sale
        if (q > 0 && k != TipoImposta::AP && k != TipoImposta::FR && k != TipoImposta::BM)
            k = TipoImposta::UP;
        // Index 0 of the amounts is the municipal share, index 1 the State share. For kinds
        // without a State share, the State amounts enter just the row totals above.
        Importi& a = r.tipi[size_t(k)];
        a.k1[0] = p2(a.k1[0] + l.accontoComune);
        a.k2[0] = p2(a.k2[0] + l.saldoComune);
        a.k[0] = p2(a.k[0] + l.accontoComune + l.saldoComune);
        if (TipoConQuotaStatale(k)) {
            a.k1[1] = p2(a.k1[1] + l.accontoStato);
            a.k2[1] = p2(a.k2[1] + l.saldoStato);
            a.k[1] = p2(a.k[1] + l.accontoStato + l.saldoStato);
        }
    }
}

// Negative second instalments become a refund notice; the kind amounts are rounded to
// whole euros, each on its own.
void RimborsiEArrotondamenti(RigaRiepilogo& r)
{
    auto rimborso = [&](double importo) {
        if (r.avviso.isEmpty())
            r.avviso = QStringLiteral("* Importi da rimborsare: ");
        r.avviso += QStringLiteral(" \u20AC ") + Formati::formatta(std::fabs(importo), FormatoNumero::Numero, 18, 2);
    };
    for (TipoImposta k : TipiImposta) {
        Importi& a = r.tipi[size_t(k)];
        const int quote = TipoConQuotaStatale(k) ? 2 : 1;
        // nr1 and nr2 keep the amounts before rounding to whole euros; nr2 is copied after
        // negative values have been set to 0.
        for (int b = 0; b < quote; ++b)
            r.nr1[int(k)][b] = a.k1[b];
        for (int b = 0; b < quote; ++b) {
            if (a.k2[b] < 0) {
                rimborso(a.k2[b]);
                a.k2[b] = 0;
            }
            r.nr2[int(k)][b] = a.k2[b];
        }
        for (int b = 0; b < quote; ++b) {
            a.k1[b] = ArrotondaDecimali(a.k1[b], 0);
            a.k2[b] = ArrotondaDecimali(a.k2[b], 0);
            // The total is rounded from its own sum, so it may differ from the two instalments:
            // 10.40 and 10.40 become 10 and 10, while 20.80 becomes 21.
            a.k[b] = ArrotondaDecimali(a.k[b], 0);
        }
    }
}

void Avvisi(const Stato& s)
{
    if (s.pertinenzaPrima)
        Accoda(s.avvisi, QStringLiteral("- una o più pertinenze sono state indicate prima dell'abitazione principale"));
    const char* categorie[3] = {"C/2", "C/6", "C/7"};
    for (int k = 0; k < 3; ++k) {
        bool piu = false;
        // Two appurtenances of the same category raise the warning only if they share a month; one
        // replacing the other during the year does not.
        for (int m = 1; m <= 12; ++m)
            piu = piu || s.contatori[k][m] > 1;
        if (piu)
            Accoda(s.avvisi, QStringLiteral("- sono state indicate più pertinenze con categoria ") + QLatin1String(categorie[k]));
    }
}

} // namespace

QString CodiceModalita(Modalita m)
{
    switch (m) {
    case Modalita::Annuale:
        return QStringLiteral("A");
    case Modalita::Esclusa:
        return QStringLiteral("X");
    case Modalita::Mensile:
        break;
    }
    return QStringLiteral("M");
}

// The first match wins. AL is also the answer for a use that is not recognised, which is why
// TipoDellUtilizzo looks again at the text when it gets AL.
TipoImposta TipoDiUso(const QString& uso)
{
    if (Inizia(uso, usi::AbitazionePrincipale))
        return TipoImposta::AP;
    if (Uguale(uso, usi::FabbricatiRurali))
        return TipoImposta::FR;
    if (SonoBeniMerce(uso))
        return TipoImposta::BM;
    if (Uguale(uso, usi::CategoriaD))
        return TipoImposta::UP;
    if (Inizia(uso, usi::AreeFabbricabili))
        return TipoImposta::AF;
    if (Inizia(uso, usi::TerreniAgricoli))
        return TipoImposta::TA;
    return TipoImposta::AL;
}

// Shares out cents in proportion to the weights so that the parts sum exactly to cent. Parts are
// rounded down and the missing cents go to the largest remainders, the earlier part first on a
// tie: 100 over three equal weights gives 34, 33, 33, and -100 gives -33, -33, -34.
std::vector<qint64> Ripartisci(qint64 cent, const std::vector<double>& pesi)
{
    std::vector<qint64> parti(pesi.size(), 0);
    if (pesi.empty() || cent == 0)
        return parti;
    double somma = 0;
    for (double p : pesi)
        somma += p;
    // Weights that cancel out cannot be divided by, so the first part takes the whole amount.
    if (std::fabs(somma) < 1e-9) {
        parti[0] = cent;
        return parti;
    }
    std::vector<double> resti(pesi.size());
    qint64 assegnati = 0;
    for (size_t i = 0; i < pesi.size(); ++i) {
        const double x = double(cent) * pesi[i] / somma;
        // The small addition keeps a product such as 28.9999999999 from losing a cent to
        // floating-point error.
        parti[i] = qint64(std::floor(x + 1e-9));
        resti[i] = x - double(parti[i]);
        assegnati += parti[i];
    }
    qint64 resto = cent - assegnati;
    std::vector<size_t> ordine(pesi.size());
    for (size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = i;
    std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return resti[a] > resti[b]; });
    // Wraps around the parts until nothing is left, and takes cents away if too many were
    // assigned.
    for (size_t k = 0; resto != 0 && !ordine.empty(); k = (k + 1) % ordine.size()) {
        parti[ordine[k]] += resto > 0 ? 1 : -1;
        resto += resto > 0 ? -1 : 1;
    }
    return parti;
}

// Picks the last bracket whose start is reached, so the table must stay in ascending order. A base
// of 20000 gives 12650 + 0.50 * 4500 = 14900.
double QuotaEsenteTerreni(double base)
{
    const Scaglione* s = &Scaglioni[0];
    for (const Scaglione& x : Scaglioni)
        if (base >= x.da)
            s = &x;
    return s->base + s->quota * (base - s->da);
}

// Reduces a value to what its column type holds: decimals are rounded to the scale, integers lose
// their fraction (2.9 becomes 2), other types pass unchanged. The zero test also turns a negative
// zero into a plain one.
double Precisione::operator()(double v) const
{
    switch (tipo) {
    case db::FieldType::Decimal:
        return v == 0 ? 0.0 : ArrotondaDecimali(v, scala);
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        return double(qint64(v));
    default:
        return v;
    }
}

// Finds the line of a use or appends it. Callers keep the index, which stays right while the
// vector grows.
int RigaRiepilogo::linea(const QString& d)
{
    auto it = lineaDi.constFind(d);
    if (it != lineaDi.constEnd())
        return *it;
    Linea l;
    l.descrizione = d;
    linee.push_back(l);
    lineaDi.insert(d, int(linee.size()) - 1);
    return int(linee.size()) - 1;
}

void CalcolaPassata(Passata& p, FonteAliquote& aliquote, const Precisioni& precisioni)
{
    p.righe.clear();
    p.avvisi.clear();
    p.erroriAliquote.clear();
    // The initialisers follow the field order of Stato. The two texts are references into p, so
    // warnings added during the pass land there directly.
    Stato s{p.acconto, aliquote, precisioni, {}, p.avvisi, p.erroriAliquote};
    // The list is completed before the first property is computed, because the luxury check
    // receives the whole of it with a position.
    for (const Immobile& im : p.immobili)
        s.categorie << im.categoria;
    QHash<QString, int> rigaDi;
    for (int i = 0; i < int(p.immobili.size()); ++i) {
        Immobile& im = p.immobili[size_t(i)];
        CalcolaImmobile(s, im, i);
        ContaImmobile(p, rigaDi, im, i);
    }
    TotaliImmobili(s, p, rigaDi);
    // rows in index order: municipality name
    std::vector<int> ordine(p.righe.size());
    for (size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = int(i);
    // Sorts positions only: p.righe keeps the order in which the municipalities were met, which
    // the positions in rigaDi refer to.
    std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) { return p.righe[size_t(a)].comune < p.righe[size_t(b)].comune; });
    for (int i : ordine) {
        RigaRiepilogo& r = p.righe[size_t(i)];
        LineeDettaglio(s, p, r);
        QuoteETipi(s, r);
        RimborsiEArrotondamenti(r);
    }
    Avvisi(s);
    if (!p.erroriAliquote.isEmpty())
        Accoda(p.avvisi, QStringLiteral("- ") + p.erroriAliquote);
}

} // namespace vx::calcolo

#include "tax/CalcoloIMU.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Arrotonda.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Formati.h"
#include "platform/Table.h"
#include "tax/CercaAliquota.h"
#include "tax/Riepilogo.h"
#include "tax/TabelleRistrette.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace vx {

namespace {

using Num = std::optional<double>;

double V(const Num& n)
{
    return n.value_or(0.0);
}

QVariant Q(const Num& n)
{
    return n ? QVariant(*n) : QVariant();
}

QVariant Q(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

const QDate ScadenzaAcconto(2021, 6, 16);

// Cut day of a month: the 15th for a month of 28 or 29 days, the 16th otherwise.
QDate DataTaglio(int mese)
{
    static const std::array<QDate, 13> date = [] {
        std::array<QDate, 13> d{};
        for (int m = 1; m <= 12; ++m)
            d[size_t(m)] = QDate(2021, m, QDate(2021, m, 1).daysInMonth() <= 29 ? 15 : 16);
        return d;
    }();
    return date[size_t(mese)];
}

bool InPeriodo(const QDate& dal, const QDate& al, const QDate& taglio)
{
    return (dal.isNull() || dal <= taglio) && (al.isNull() || al > taglio);
}

bool Inizia(const QString& s, const char* p)
{
    return s.startsWith(QLatin1String(p));
}

bool Uguale(const QString& s, const char* p)
{
    return s == QLatin1String(p);
}

// The value a column holds once written (decimal columns keep their scale).
struct Precisione {
    db::FieldType tipo = db::FieldType::Float;
    int scala = 0;
    double operator()(double v) const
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
    Num operator()(const Num& v) const { return v ? Num((*this)(*v)) : Num(); }
};

Precisione PrecisioneDi(db::Table& t, const QString& campo)
{
    const auto f = t.fieldByName(campo);
    return {f.type(), f.scale()};
}

// Splits an amount in cents over parts in proportion to weights; the cents left by the
// rounding go to the largest remainders, so the parts add up exactly. With no weight the
// whole amount goes to the first part.
std::vector<qint64> Ripartisci(qint64 cent, const std::vector<double>& pesi)
{
    std::vector<qint64> parti(pesi.size(), 0);
    if (pesi.empty() || cent == 0)
        return parti;
    double somma = 0;
    for (double p : pesi)
        somma += p;
    if (std::fabs(somma) < 1e-9) {
        parti[0] = cent;
        return parti;
    }
    std::vector<double> resti(pesi.size());
    qint64 assegnati = 0;
    for (size_t i = 0; i < pesi.size(); ++i) {
        const double x = double(cent) * pesi[i] / somma;
        parti[i] = qint64(std::floor(x + 1e-9));
        resti[i] = x - double(parti[i]);
        assegnati += parti[i];
    }
    qint64 resto = cent - assegnati;
    std::vector<size_t> ordine(pesi.size());
    for (size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = i;
    std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return resti[a] > resti[b]; });
    for (size_t k = 0; resto != 0 && !ordine.empty(); k = (k + 1) % ordine.size()) {
        parti[ordine[k]] += resto > 0 ? 1 : -1;
        resto += resto > 0 ? -1 : 1;
    }
    return parti;
}

qint64 Centesimi(double euro)
{
    return std::llround(euro * 100.0);
}

// Columns of IMMOBILI read or written by the computation.
struct CampiImmobili {
    int id, comune, catasto, categoria, valore, terrenoImp, terrenoZA, accontoAli2021, porzione, daNonConteggiare,
        esenteAcconto, esenteSaldo, simpleInput, simpleQuota, simpleTipo, simpleTeste, simpleRiduzione;
    int tipo, modalita, quota, aliquota, detrazioni, riduzione, imponibile, numeroTeste, imposta, imposta1, imposta2,
        impostaEsente1, detUsate, detUsatePrimo, detUsateSecondo;
    std::array<int, 13> quotaM{}, aliquotaM{}, detrazioniM{}, riduzioneM{}, imponibileM{}, lordaM{}, detUsateM{}, nettaM{},
        accontoM{}, testeM{}, tipoM{}, tipoAccM{};
    Precisione pQuota, pAliquota, pDetrazioni, pRiduzione, pImponibile, pLorda, pDetUsate, pNetta, pAcconto, pTeste;
    Precisione pImponibileAnno, pImposta, pImposta1, pImposta2, pEsente1, pDetUsateAnno, pDetPrimo, pDetSecondo;

    void leggi(db::Table& t)
    {
        const auto& def = t.definition();
        QHash<QString, int> indice;
        for (int i = 0; i < def.fields.size(); ++i)
            indice.insert(def.fields[i].name.toUpper(), i);
        auto n = [&](const QString& nome) {
            const int i = indice.value(nome, -1);
            if (i < 0)
                throw ErroreDatabase(QStringLiteral("Campo %1 non trovato nella tabella IMMOBILI").arg(nome));
            return i;
        };
        id = n("IDUNICO");
        comune = n("COMUNE");
        catasto = n("CATASTO");
        categoria = n("CATEGORIA");
        valore = n("VALORE");
        terrenoImp = n("TERRENOIMPAGRICOLO");
        terrenoZA = n("TERRENOZA");
        accontoAli2021 = n("ACCONTOALI2021");
        porzione = n("PORZIONEABPRINC");
        daNonConteggiare = n("DANONCONTEGGIARE");
        esenteAcconto = n("ESENTEACCONTO2021");
        esenteSaldo = n("ESENTESALDO2021");
        simpleInput = n("SIMPLEINPUT");
        simpleQuota = n("SIMPLEQUOTA");
        simpleTipo = n("SIMPLETIPO");
        simpleTeste = n("SIMPLENUMEROTESTE");
        simpleRiduzione = n("SIMPLERIDUZIONEPERC");
        tipo = n("TIPO");
        modalita = n("MODALITACALCOLO");
        quota = n("QUOTA");
        aliquota = n("ALIQUOTA");
        detrazioni = n("DETRAZIONI");
        riduzione = n("RIDUZIONEPERC");
        imponibile = n("IMPONIBILE");
        numeroTeste = n("NUMEROTESTE");
        imposta = n("IMPOSTA");
        imposta1 = n("IMPOSTA1");
        imposta2 = n("IMPOSTA2");
        impostaEsente1 = n("IMPOSTAESENTE1");
        detUsate = n("DETRAZIONIUTILIZZATE");
        detUsatePrimo = n("DETRAZIONIUTILIZZATEPRIMO");
        detUsateSecondo = n("DETRAZIONIUTILIZZATESECONDO");
        for (int m = 1; m <= 12; ++m) {
            const QString s = QString::number(m);
            quotaM[m] = n("QUOTA" + s);
            aliquotaM[m] = n("ALIQUOTA" + s);
            detrazioniM[m] = n("DETRAZIONI" + s);
            riduzioneM[m] = n("RIDUZIONEPERC" + s);
            imponibileM[m] = n("IMPONIBILE" + s);
            lordaM[m] = n("IMPOSTALORDA" + s);
            detUsateM[m] = n("DETRAZIONIUTILIZZATE" + s);
            nettaM[m] = n("IMPOSTANETTA" + s);
            accontoM[m] = n("ACCONTO" + s);
            testeM[m] = n("NUMEROTESTE" + s);
            tipoM[m] = n("TIPO" + s);
            tipoAccM[m] = n("TIPOACC" + s);
        }
        auto p = [&](int i) { return Precisione{def.fields[i].type, def.fields[i].scale}; };
        pQuota = p(quotaM[1]);
        pAliquota = p(aliquotaM[1]);
        pDetrazioni = p(detrazioniM[1]);
        pRiduzione = p(riduzioneM[1]);
        pImponibile = p(imponibileM[1]);
        pLorda = p(lordaM[1]);
        pDetUsate = p(detUsateM[1]);
        pNetta = p(nettaM[1]);
        pAcconto = p(accontoM[1]);
        pTeste = p(testeM[1]);
        pImponibileAnno = p(imponibile);
        pImposta = p(imposta);
        pImposta1 = p(imposta1);
        pImposta2 = p(imposta2);
        pEsente1 = p(impostaEsente1);
        pDetUsateAnno = p(detUsate);
        pDetPrimo = p(detUsatePrimo);
        pDetSecondo = p(detUsateSecondo);
    }
};

struct Possesso {
    double quota = 0;
    QDate acquisto, vendita;
};

struct Utilizzo {
    QString uso;
    QDate dal, al;
    Num riduzione, teste;
};

struct Mese {
    Num quota, aliquota, detrazioni, riduzione, imponibile, lorda, detUsate, netta, acconto, teste;
    QString tipo, tipoAcc;
};

// Kind flags of a property.
enum Flag { fAP, fFR, fTA, fAF, fAL, fUP, fBM, NumFlag };
constexpr TipoImposta TipoDiFlag[NumFlag] = {TipoImposta::AP, TipoImposta::FR, TipoImposta::TA, TipoImposta::AF,
                                             TipoImposta::AL, TipoImposta::UP, TipoImposta::BM};

// One property of the taxpayer through a pass.
struct Immobile {
    qint64 id = 0;
    qint64 riga = 0; // bookmark
    QString comune, catasto, categoria;
    double valore = 0;
    bool terrenoImp = false, terrenoZA = false, accontoAli2021 = false, porzione = false, daNonConteggiare = false,
         esenteAcconto = false, esenteSaldo = false, simpleInput = false;
    double simpleQuota = 0, simpleRiduzione = 0;
    QString simpleTipo;
    int simpleTeste = 0;
    // left by the last first-instalment pass
    std::array<Num, 13> accontoPrec{};
    std::array<QString, 13> tipoAccPrec{};
    double imposta1Prec = 0, esente1Prec = 0, detPrimoPrec = 0;

    // results
    std::array<Mese, 13> mesi{};
    bool contato = true;
    bool flag[NumFlag] = {};
    bool ritardoUltimo = false; // late flag of the last period row examined
    bool porzioneSpenta = false;
    QString tipo, modalita;
    double imposta = 0, imposta1 = 0, imposta2 = 0, esente1 = 0;
    double detUsate = 0, detPrimo = 0, detSecondo = 0, imponibile = 0;
};

struct Linea {
    QString descrizione;
    double acconto = 0, accontoComune = 0, accontoStato = 0;
    double saldo = 0, saldoComune = 0, saldoStato = 0;
    double totale = 0, totaleComune = 0, totaleStato = 0;
};

struct Importi {
    double k1[2] = {}, k2[2] = {}, k[2] = {}; // [0] municipality, [1] State
};

struct RigaRiepilogo {
    QString comune;
    qint64 idunico = 0;
    int conteggi[NumFlag] = {};
    double totale = 0, totale1 = 0, totale2 = 0, det = 0, det1 = 0, det2 = 0;
    double totaleComune = 0, totaleStato = 0, totale1Comune = 0, totale1Stato = 0, totale2Comune = 0, totale2Stato = 0;
    std::vector<int> immobili;
    std::vector<Linea> linee;
    QHash<QString, int> lineaDi;
    Importi tipi[7]; // by TipoImposta
    double nr1[7][2] = {}, nr2[7][2] = {};
    QString avviso;

    int linea(const QString& d)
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
};

// Exempt part of the farm-land base.
double QuotaEsenteTerreni(double t)
{
    if (t < 6000)
        return t;
    if (t < 15500)
        return 6000 + 0.70 * (t - 6000);
    if (t < 25500)
        return 12650 + 0.50 * (t - 15500);
    if (t < 32000)
        return 17650 + 0.25 * (t - 25500);
    return 19275;
}

void Accoda(QString& testo, const QString& riga)
{
    if (!testo.isEmpty())
        testo += QStringLiteral("\r\n");
    testo += riga;
}

} // namespace

// Columns of RIEPILOGO and DETTAGLIORIEPILOGO written by the computation.
struct CampiRiepilogo {
    int idSoggetto, comune, totale, totale1, totale2, det, det1, det2, totaleComune, totaleStato, totale1Comune, totale1Stato,
        totale2Comune, totale2Stato, avviso;
    int immobili[NumFlag];
    int k[7][2], k1[7][2], k2[7][2], nr1[7][2], nr2[7][2]; // by TipoImposta and beneficiary (-1: none)
    int dIdRiepilogo, dDescrizione, dAcconto, dAccontoComune, dAccontoStato, dSaldo, dSaldoComune, dSaldoStato, dTotale,
        dTotaleComune, dTotaleStato;

    void leggi(db::Table& r, db::Table& d)
    {
        auto n = [](db::Table& t, const QString& nome) { return t.fieldByName(nome).index(); };
        idSoggetto = n(r, "IDSOGGETTO");
        comune = n(r, "COMUNE");
        totale = n(r, "TOTALE");
        totale1 = n(r, "TOTALE1");
        totale2 = n(r, "TOTALE2");
        det = n(r, "DETABPRINC");
        det1 = n(r, "DETABPRINC1");
        det2 = n(r, "DETABPRINC2");
        totaleComune = n(r, "TOTALE-COMUNE");
        totaleStato = n(r, "TOTALE-STATO");
        totale1Comune = n(r, "TOTALE1-COMUNE");
        totale1Stato = n(r, "TOTALE1-STATO");
        totale2Comune = n(r, "TOTALE2-COMUNE");
        totale2Stato = n(r, "TOTALE2-STATO");
        avviso = n(r, "AVVISORIMBORSO");
        for (int f = 0; f < NumFlag; ++f)
            immobili[f] = n(r, NomeCampoImmobili(TipoDiFlag[f]));
        const Beneficiario ben[2] = {Beneficiario::Comune, Beneficiario::Stato};
        for (TipoImposta t : TipiImposta) {
            const int i = int(t);
            for (int b = 0; b < 2; ++b) {
                const bool c = b == 0 || TipoConQuotaStatale(t);
                k[i][b] = c ? n(r, NomeCampoRiepilogo(t, 0, ben[b])) : -1;
                k1[i][b] = c ? n(r, NomeCampoRiepilogo(t, 1, ben[b])) : -1;
                k2[i][b] = c ? n(r, NomeCampoRiepilogo(t, 2, ben[b])) : -1;
                nr1[i][b] = c ? n(r, NomeCampoRiepilogo(t, 1, ben[b], "_NR")) : -1;
                nr2[i][b] = c ? n(r, NomeCampoRiepilogo(t, 2, ben[b], "_NR")) : -1;
            }
        }
        dIdRiepilogo = n(d, "IDRIEPILOGO");
        dDescrizione = n(d, "DESCRIZIONE");
        dAcconto = n(d, "ACCONTO");
        dAccontoComune = n(d, "ACCONTO-COMUNE");
        dAccontoStato = n(d, "ACCONTO-STATO");
        dSaldo = n(d, "SALDO");
        dSaldoComune = n(d, "SALDO-COMUNE");
        dSaldoStato = n(d, "SALDO-STATO");
        dTotale = n(d, "TOTALE");
        dTotaleComune = n(d, "TOTALE-COMUNE");
        dTotaleStato = n(d, "TOTALE-STATO");
    }
};

struct CalcoloIMU2021::Impl {
    CalcoloIMU2021& pub;
    std::unique_ptr<db::Table> immobiliPropria, riepilogoPropria, dettaglioPropria;
    db::Table* immobili = nullptr;
    db::Table* riepilogo = nullptr;
    db::Table* dettaglio = nullptr;
    db::Table provenienza, utilizzo;
    FonteAliquote fonte;
    CampiImmobili ci{};
    CampiRiepilogo cr{};
    qint64 idSoggetto = 0;

    // pass state
    bool acconto = true;
    QString avvisi;
    double residuo = 0;
    bool abitazioneTrovata = false;
    bool pertinenzaPrima = false;
    int contatori[3][13] = {}; // C/2, C/6, C/7 per month
    double baseTerreni = 0;
    std::vector<Immobile> elenco;
    QStringList categorie;
    std::vector<RigaRiepilogo> righe;
    QHash<QString, int> rigaDi;

    Precisione pDett, pRiep2, pRiep4;

    Impl(CalcoloIMU2021& p, const Tabelle& est) : pub(p), fonte(SystemPath)
    {
        AssicuraTabelleRiepilogo();
        const QString memoria = QString::fromLatin1(db::Database::Memory);
        auto apri = [](std::unique_ptr<db::Table>& propria, db::Table* esterna, const QString& cartella, const char* nome) {
            if (esterna) {
                if (!esterna->active())
                    ApriTabella(*esterna, cartella, QString(), QString::fromLatin1(nome));
                return esterna;
            }
            propria = std::make_unique<db::Table>();
            ApriPerIntervalli(*propria, cartella, QString::fromLatin1(nome));
            return propria.get();
        };
        immobili = apri(immobiliPropria, est.immobili, DataPath, "IMMOBILI");
        riepilogo = apri(riepilogoPropria, est.riepilogo, memoria, NomeTabellaRiepilogo);
        dettaglio = apri(dettaglioPropria, est.dettaglio, memoria, NomeTabellaDettaglioRiepilogo);
        ApriPerIntervalli(provenienza, DataPath, QStringLiteral("PROVENIENZA"));
        ApriPerIntervalli(utilizzo, DataPath, QStringLiteral("UTILIZZO"));
        ci.leggi(*immobili);
        cr.leggi(*riepilogo, *dettaglio);
        pDett = PrecisioneDi(*dettaglio, QStringLiteral("ACCONTO"));
        pRiep2 = PrecisioneDi(*riepilogo, QStringLiteral("TOTALE"));
        pRiep4 = PrecisioneDi(*riepilogo, QStringLiteral("DETABPRINC"));
    }

    QString Passo(bool lAcconto);
    void Prepara();
    void LeggiImmobili();
    void CalcolaImmobile(int i);
    void ScriviImmobile(const Immobile& im, bool soloAnnuali);
    void TotaliImmobili();
    void LineeDettaglio(RigaRiepilogo& r);
    void QuoteETipi(RigaRiepilogo& r);
    void RimborsiEArrotondamenti(RigaRiepilogo& r);
    void ScriviRiepilogo();
    void Avvisi();
    double Aliquota(Immobile& im, int pos, const QString& tipo);
};

// ---- preparation ----

void CalcoloIMU2021::Impl::Prepara()
{
    // post pending edits of the tables the pass works on
    for (db::Table* t : {immobili, riepilogo, dettaglio})
        t->checkBrowseMode();
    // the taxpayer's summary rows and their detail lines go
    riepilogo->setRange({idSoggetto}, {idSoggetto});
    while (!riepilogo->isEmpty()) {
        riepilogo->first();
        const qint64 r = riepilogo->fieldByName(QStringLiteral("IDUNICO")).asLargeInt();
        dettaglio->setRange({r}, {r});
        while (!dettaglio->isEmpty()) {
            dettaglio->first();
            dettaglio->deleteRecord();
        }
        riepilogo->deleteRecord();
    }
    residuo = 0;
    abitazioneTrovata = false;
    pertinenzaPrima = false;
    for (auto& c : contatori)
        std::fill(std::begin(c), std::end(c), 0);
    baseTerreni = 0;
    elenco.clear();
    categorie.clear();
    righe.clear();
    rigaDi.clear();
}

void CalcoloIMU2021::Impl::LeggiImmobili()
{
    db::Table& t = *immobili;
    t.setRange({idSoggetto}, {idSoggetto});
    for (t.first(); !t.eof(); t.next()) {
        Immobile im;
        auto f = [&](int i) { return t.field(i); };
        im.riga = t.bookmark();
        im.id = f(ci.id).asLargeInt();
        im.comune = f(ci.comune).asString();
        im.catasto = f(ci.catasto).asString();
        im.categoria = f(ci.categoria).asString();
        im.valore = f(ci.valore).asFloat();
        im.terrenoImp = f(ci.terrenoImp).asBoolean();
        im.terrenoZA = f(ci.terrenoZA).asBoolean();
        im.accontoAli2021 = f(ci.accontoAli2021).asBoolean();
        im.porzione = f(ci.porzione).asBoolean();
        im.daNonConteggiare = f(ci.daNonConteggiare).asBoolean();
        im.esenteAcconto = f(ci.esenteAcconto).asBoolean();
        im.esenteSaldo = f(ci.esenteSaldo).asBoolean();
        im.simpleInput = f(ci.simpleInput).asBoolean();
        im.simpleQuota = f(ci.simpleQuota).asFloat();
        im.simpleTipo = f(ci.simpleTipo).asString();
        im.simpleTeste = f(ci.simpleTeste).asInteger();
        im.simpleRiduzione = f(ci.simpleRiduzione).asFloat();
        if (!acconto) {
            for (int m = 1; m <= 12; ++m) {
                const auto a = f(ci.accontoM[m]);
                im.accontoPrec[m] = a.isNull() ? Num() : Num(a.asFloat());
                im.tipoAccPrec[m] = f(ci.tipoAccM[m]).asString();
            }
            im.imposta1Prec = f(ci.imposta1).asFloat();
            im.esente1Prec = f(ci.impostaEsente1).asFloat();
            im.detPrimoPrec = f(ci.detUsatePrimo).asFloat();
        }
        categorie << im.categoria;
        elenco.push_back(std::move(im));
    }
}

double CalcoloIMU2021::Impl::Aliquota(Immobile& im, int pos, const QString& tipo)
{
    return CercaAliquota(
        fonte, im.comune, tipo, acconto, im.categoria, im.flag[fUP], im.accontoAli2021,
        [this, pos] { return PertinenzaDiLusso(categorie, pos); }, pub.cErroriPerAliquoteMancanti);
}

// ---- one property: monthly parameters, tax, instalments ----

void CalcoloIMU2021::Impl::CalcolaImmobile(int pos)
{
    Immobile& im = elenco[size_t(pos)];
    const bool nct = Uguale(im.catasto, "NCT");
    const CampiImmobili& c = ci;

    // periods
    std::vector<Possesso> possessi;
    std::vector<Utilizzo> usi;
    if (im.simpleInput) {
        const QDate inizio(2021, 1, 1), fine(2021, 12, 31);
        if (im.simpleQuota > 0)
            possessi.push_back({im.simpleQuota, inizio, fine});
        if (!im.simpleTipo.isEmpty()) {
            Utilizzo u;
            u.uso = im.simpleTipo;
            u.riduzione = im.simpleRiduzione;
            u.dal = inizio;
            u.al = fine;
            if (im.simpleTipo.contains(QLatin1String(usi::AbitazionePrincipale))) {
                if (im.simpleTeste > 0)
                    u.teste = double(im.simpleTeste);
                else if (im.simpleQuota > 0)
                    u.teste = std::trunc(100.0 / im.simpleQuota);
            }
            usi.push_back(u);
        }
    } else {
        provenienza.setRange({im.id}, {im.id});
        const auto fQ = provenienza.fieldByName(QStringLiteral("QUOTA")), fA = provenienza.fieldByName(QStringLiteral("DDIACQ")),
                   fV = provenienza.fieldByName(QStringLiteral("DDIVEN"));
        for (provenienza.first(); !provenienza.eof(); provenienza.next())
            possessi.push_back({fQ.asFloat(), fA.asDate(), fV.asDate()});
        utilizzo.setRange({im.id}, {im.id});
        const auto fU = utilizzo.fieldByName(QStringLiteral("UTILIZZO")), fD = utilizzo.fieldByName(QStringLiteral("UTILIZZODAL")),
                   fL = utilizzo.fieldByName(QStringLiteral("UTILIZZOAL")), fR = utilizzo.fieldByName(QStringLiteral("RIDUZIONEPERC")),
                   fT = utilizzo.fieldByName(QStringLiteral("NUMEROTESTE"));
        for (utilizzo.first(); !utilizzo.eof(); utilizzo.next()) {
            Utilizzo u;
            u.uso = fU.asString();
            u.dal = fD.asDate();
            u.al = fL.asDate();
            if (!fR.isNull())
                u.riduzione = fR.asFloat();
            if (!fT.isNull())
                u.teste = double(fT.asLargeInt());
            usi.push_back(u);
        }
    }

    // reset
    im.contato = !im.daNonConteggiare;
    std::fill(std::begin(im.flag), std::end(im.flag), false);
    for (int m = 1; m <= 12; ++m) {
        Mese& x = im.mesi[m];
        x = Mese();
        if (!acconto) {
            x.acconto = im.accontoPrec[m];
            x.tipoAcc = im.tipoAccPrec[m];
        }
    }
    im.ritardoUltimo = false;

    // shares held
    if (possessi.empty()) {
        for (int m = 1; m <= 12; ++m)
            im.mesi[m].quota = c.pQuota(100.0);
    }
    for (const Possesso& p : possessi) {
        const bool ritardo = p.acquisto > ScadenzaAcconto || p.vendita > ScadenzaAcconto;
        im.ritardoUltimo = ritardo;
        const QDate vendita = acconto && p.vendita > ScadenzaAcconto ? QDate() : p.vendita;
        for (int m = 1; m <= 12; ++m) {
            if (!InPeriodo(p.acquisto, vendita, DataTaglio(m)))
                continue;
            Mese& x = im.mesi[m];
            if (acconto && ritardo && m > 6)
                x.quota = im.mesi[6].quota;
            else
                x.quota = c.pQuota(V(x.quota) + p.quota);
        }
    }

    // default use and rates
    const int esenzioneComune = nct ? EsenzioneTerreniAgricoli(fonte, im.comune, QString::fromLatin1(usi::TerreniAgricoli)) : 0;
    auto regolaTerreni = [&](Mese& x, int s) {
        if (nct && (s == 1 || (s == 2 && im.terrenoZA) || im.terrenoImp)) {
            x.aliquota = c.pAliquota(0.0);
            im.contato = false;
        }
    };
    for (int m = 1; m <= 12; ++m) {
        Mese& x = im.mesi[m];
        if (V(x.quota) <= 0)
            continue;
        const int s = esenzioneComune;
        if (!nct)
            x.tipo = QString::fromLatin1(usi::AltriFabbricati);
        else if (im.terrenoImp && (s == 0 || (s == 2 && !im.terrenoZA)))
            x.tipo = QString::fromLatin1(usi::TerreniAgricoliIap);
        else
            x.tipo = QString::fromLatin1(usi::TerreniAgricoli);
        x.aliquota = c.pAliquota(Aliquota(im, pos, x.tipo));
        x.detrazioni = c.pDetrazioni(CercaDetrazione(fonte, im.comune, x.tipo, acconto));
        regolaTerreni(x, s);
    }

    if (usi.empty())
        im.flag[nct ? fTA : fAL] = true;

    // use periods
    for (const Utilizzo& u : usi) {
        const bool ritardo = u.dal > ScadenzaAcconto || u.al > ScadenzaAcconto;
        im.ritardoUltimo = ritardo;
        const QDate al = acconto && u.al > ScadenzaAcconto ? QDate() : u.al;
        for (int m = 1; m <= 12; ++m) {
            Mese& x = im.mesi[m];
            if (V(x.quota) <= 0 || !InPeriodo(u.dal, al, DataTaglio(m)))
                continue;
            if (acconto && ritardo && m > 6) {
                const Mese& giugno = im.mesi[6];
                x.tipo = giugno.tipo;
                x.aliquota = giugno.aliquota;
                x.detrazioni = giugno.detrazioni;
                x.riduzione = giugno.riduzione;
                x.teste = giugno.teste;
            } else {
                int s;
                if (nct && Uguale(u.uso, usi::TerreniAgricoli) && im.terrenoImp) {
                    s = EsenzioneTerreniAgricoli(fonte, im.comune, x.tipo);
                    if (s == 0 || (s == 2 && !im.terrenoZA))
                        x.tipo = QString::fromLatin1(usi::TerreniAgricoliIap);
                } else {
                    x.tipo = u.uso;
                    s = EsenzioneTerreniAgricoli(fonte, im.comune, u.uso);
                }
                const QString& uso = u.uso;
                if (Inizia(uso, usi::AbitazionePrincipale))
                    im.flag[fAP] = true;
                if (Uguale(uso, usi::FabbricatiRurali))
                    im.flag[fFR] = true;
                if (Inizia(uso, usi::AreeFabbricabili))
                    im.flag[fAF] = true;
                if (!uso.contains(QLatin1String(usi::AbitazionePrincipale)) && !uso.contains(QLatin1String(usi::AreeFabbricabili))
                    && !uso.contains(QLatin1String(usi::TerreniAgricoli)) && !Uguale(uso, usi::FabbricatiRurali)
                    && !Uguale(uso, usi::CategoriaD))
                    im.flag[SonoBeniMerce(uso) ? fBM : fAL] = true;
                if (Uguale(uso, usi::CategoriaD))
                    im.flag[fUP] = true;
                if (Inizia(uso, usi::TerreniAgricoli))
                    im.flag[fTA] = true;
                x.aliquota = c.pAliquota(Aliquota(im, pos, x.tipo));
                x.detrazioni = c.pDetrazioni(CercaDetrazione(fonte, im.comune, x.tipo, acconto));
                regolaTerreni(x, s);
                if (V(x.detrazioni) > 0)
                    x.teste = c.pTeste(u.teste);
                x.riduzione = c.pRiduzione(u.riduzione);
            }
            if (acconto)
                x.tipoAcc = x.tipo;
        }
    }

    // tax of the months
    double sommaNetta = 0, sommaDetrazioni = 0, sommaImponibile = 0;
    int h = 0;
    for (int m = 1; m <= 6; ++m)
        if (V(im.mesi[m].quota) > 0)
            ++h;
    im.imposta = 0;
    im.detUsate = 0;
    if (acconto && h == 0) {
        // nothing held in January to June: no first instalment, nothing carried to the
        // second pass
        im.imposta = im.imposta1 = im.imposta2 = im.esente1 = 0;
        im.detPrimo = im.detSecondo = im.imponibile = 0;
        im.mesi[1].detrazioni = 0.0; // DETRAZIONI1, January's column, also read as the yearly one
        im.modalita = QStringLiteral("X");
        return;
    }
    bool porzione = im.porzione;
    for (int m = 1; m <= 12; ++m) {
        Mese& x = im.mesi[m];
        if (V(x.quota) <= 0) {
            x.netta = c.pNetta(0.0);
            if (acconto)
                x.acconto = c.pAcconto(0.0);
            continue;
        }
        x.detUsate = c.pDetUsate(0.0);
        x.imponibile = c.pImponibile(im.valore * V(x.quota) / 100.0 / 12.0);
        x.imponibile = c.pImponibile(V(x.imponibile) - V(x.riduzione) * V(x.imponibile) / 100.0);
        if (Uguale(x.tipo, usi::TerreniAgricoliIap))
            baseTerreni += V(x.imponibile) * 100.0 / V(x.quota);
        sommaImponibile += V(x.imponibile);
        x.lorda = c.pLorda(V(x.aliquota) * V(x.imponibile) / 100.0);
        double t = V(x.lorda);
        if (Inizia(x.tipo, usi::AbitazionePrincipale)) {
            const bool catA = im.categoria.startsWith(QLatin1Char('A'));
            if (catA && porzione && !abitazioneTrovata) {
                porzione = false;
                im.porzioneSpenta = true;
            }
            if (catA && !porzione) {
                abitazioneTrovata = true;
                double dm = V(x.detrazioni);
                if (V(x.teste) > 0)
                    dm /= V(x.teste);
                dm /= 12.0;
                if (dm > 0) {
                    if (dm <= t) {
                        t -= dm;
                        x.detUsate = c.pDetUsate(dm);
                        residuo = 0;
                    } else {
                        x.detUsate = c.pDetUsate(t);
                        residuo += dm - t;
                        t = 0;
                    }
                    sommaDetrazioni += V(x.detUsate);
                }
            } else {
                if (!Uguale(x.tipo, usi::AbitazionePrincipaleCoop)) {
                    if (im.categoria == QLatin1String("C/2"))
                        ++contatori[0][m];
                    else if (im.categoria == QLatin1String("C/6"))
                        ++contatori[1][m];
                    else if (im.categoria == QLatin1String("C/7"))
                        ++contatori[2][m];
                }
                if (im.categoria != QLatin1String("C/2") && im.categoria != QLatin1String("C/6") && im.categoria != QLatin1String("C/7")
                    && !porzione && !avvisi.contains(QLatin1String("immobile di categoria")))
                    Accoda(avvisi, QStringLiteral("- immobile di categoria ") + im.categoria
                                       + QStringLiteral(" indicato come pertinenza dell'abitazione principale"));
                if (!abitazioneTrovata)
                    pertinenzaPrima = true;
                if (residuo > 0) {
                    if (residuo <= t) {
                        t -= residuo;
                        x.detUsate = c.pDetUsate(residuo);
                        residuo = 0;
                    } else {
                        residuo -= t;
                        x.detUsate = c.pDetUsate(t);
                        t = 0;
                    }
                    sommaDetrazioni += V(x.detUsate);
                }
            }
        }
        x.netta = c.pNetta(t);
        if (!acconto && h == 0)
            x.acconto = c.pAcconto(0.0);
        if (acconto)
            x.acconto = c.pAcconto(t / 2.0);
        sommaNetta += t;
    }

    // calculation mode
    int primo = 0;
    for (int m = 1; m <= 12 && !primo; ++m)
        if (V(im.mesi[m].quota) != 0)
            primo = m;
    bool costante = primo > 0;
    for (int m = primo + 1; costante && m <= 12; ++m) {
        const Mese& a = im.mesi[primo];
        const Mese& b = im.mesi[m];
        costante = a.tipo == b.tipo && V(a.quota) == V(b.quota) && V(a.detrazioni) == V(b.detrazioni)
            && V(a.aliquota) == V(b.aliquota) && V(a.riduzione) == V(b.riduzione);
    }
    if (costante)
        im.modalita = QStringLiteral("A");
    else {
        im.modalita = QStringLiteral("M");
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
    if (costante)
        im.tipo = im.mesi[primo].tipo;

    im.imponibile = c.pImponibileAnno(sommaImponibile);
    if (acconto) {
        im.imposta1 = c.pImposta1(sommaNetta / 2.0);
        im.imposta2 = c.pImposta2(0.0);
        im.imposta = c.pImposta(sommaNetta);
        if (im.esenteAcconto) {
            im.esente1 = c.pEsente1(im.imposta1);
            im.imposta = c.pImposta(sommaNetta - im.imposta1);
            im.imposta1 = c.pImposta1(0.0);
        } else {
            im.esente1 = c.pEsente1(0.0);
        }
        im.detPrimo = c.pDetPrimo(sommaDetrazioni / 2.0);
        im.detSecondo = c.pDetSecondo(0.0);
        im.detUsate = c.pDetUsateAnno(sommaDetrazioni);
    } else {
        im.imposta1 = im.imposta1Prec;
        im.esente1 = im.esente1Prec;
        im.detPrimo = im.detPrimoPrec;
        im.imposta = c.pImposta(sommaNetta);
        if (im.esenteAcconto)
            im.imposta = c.pImposta(sommaNetta - im.esente1);
        im.imposta2 = c.pImposta2(im.imposta - im.imposta1);
        if (im.esenteSaldo) {
            im.imposta = im.esenteAcconto ? c.pImposta(0.0) : c.pImposta(im.imposta1);
            im.imposta2 = c.pImposta2(0.0);
        }
        im.detUsate = c.pDetUsateAnno(sommaDetrazioni);
        im.detSecondo = c.pDetSecondo(im.detUsate - im.detPrimo);
    }
}

// Whether a column already holds a value (values as the column stores them).
bool Uguale(const QVariant& attuale, const QVariant& nuovo)
{
    if (attuale.isNull() || nuovo.isNull())
        return attuale.isNull() == nuovo.isNull();
    switch (nuovo.typeId()) {
    case QMetaType::Double:
        return attuale.toDouble() == nuovo.toDouble();
    case QMetaType::QString:
        return attuale.toString() == nuovo.toString();
    case QMetaType::Bool:
        return attuale.toBool() == nuovo.toBool();
    default:
        return attuale.toLongLong() == nuovo.toLongLong();
    }
}

void CalcoloIMU2021::Impl::ScriviImmobile(const Immobile& im, bool soloAnnuali)
{
    db::Table& t = *immobili;
    const CampiImmobili& c = ci;
    if (t.bookmark() != im.riga)
        t.gotoBookmark(im.riga);
    // only the columns whose value changes are written (a recomputation of unchanged data
    // writes nothing)
    std::vector<std::pair<int, QVariant>> modifiche;
    modifiche.reserve(160);
    auto w = [&](int i, const QVariant& v) {
        if (!Uguale(t.field(i).value(), v))
            modifiche.emplace_back(i, v);
    };
    if (!soloAnnuali) {
        for (int m = 1; m <= 12; ++m) {
            const Mese& x = im.mesi[m];
            w(c.quotaM[m], Q(x.quota));
            w(c.tipoM[m], Q(x.tipo));
            w(c.aliquotaM[m], Q(x.aliquota));
            w(c.detrazioniM[m], Q(x.detrazioni));
            w(c.riduzioneM[m], Q(x.riduzione));
            w(c.testeM[m], x.teste ? QVariant(qint64(*x.teste)) : QVariant());
            w(c.imponibileM[m], Q(x.imponibile));
            w(c.lordaM[m], Q(x.lorda));
            w(c.detUsateM[m], Q(x.detUsate));
            w(c.nettaM[m], Q(x.netta));
            if (acconto) {
                w(c.accontoM[m], Q(x.acconto));
                w(c.tipoAccM[m], Q(x.tipoAcc));
            } else if (x.acconto != im.accontoPrec[m]) {
                w(c.accontoM[m], Q(x.acconto));
            }
        }
        if (im.porzioneSpenta)
            w(c.porzione, false);
        w(c.modalita, im.modalita);
        w(c.detUsate, im.detUsate);
        w(c.imponibile, im.imponibile);
        if (im.modalita == QLatin1String("X")) {
            w(c.detrazioni, 0.0);
        } else if (im.modalita == QLatin1String("A")) {
            const Mese& p = *std::find_if(im.mesi.begin() + 1, im.mesi.end(), [](const Mese& x) { return V(x.quota) != 0; });
            w(c.tipo, Q(im.tipo));
            w(c.quota, Q(p.quota));
            w(c.detrazioni, Q(p.detrazioni));
            w(c.aliquota, Q(p.aliquota));
            w(c.riduzione, Q(p.riduzione));
            w(c.numeroTeste, V(p.teste) > 0 ? QVariant(qint64(*p.teste)) : QVariant(0));
        } else {
            w(c.tipo, Q(im.tipo));
            w(c.quota, 0.0);
            w(c.detrazioni, 0.0);
            w(c.aliquota, 0.0);
            w(c.riduzione, 0.0);
        }
        w(c.detUsatePrimo, im.detPrimo);
        w(c.detUsateSecondo, im.detSecondo);
        w(c.impostaEsente1, im.esente1);
    }
    w(c.imposta, im.imposta);
    w(c.imposta1, im.imposta1);
    w(c.imposta2, im.imposta2);
    if (modifiche.empty())
        return;
    t.edit();
    for (const auto& [i, v] : modifiche)
        t.field(i).setValue(v);
    t.post();
}

// ---- after the last property ----

void CalcoloIMU2021::Impl::TotaliImmobili()
{
    const double e = baseTerreni > 0 ? QuotaEsenteTerreni(baseTerreni) : 0;
    for (auto& im : elenco) {
        if (im.tipo == QLatin1String(usi::TerreniAgricoliIap) && im.modalita != QLatin1String("X")) {
            double x = im.imposta;
            if (baseTerreni > 0)
                x = (baseTerreni - e) / baseTerreni * im.imposta;
            if (acconto) {
                // an exempt first instalment stays exempt
                im.imposta1 = ci.pImposta1(im.esenteAcconto ? 0.0 : x / 2.0);
                im.imposta2 = ci.pImposta2(0.0);
                im.imposta = ci.pImposta(x);
            } else {
                im.imposta = ci.pImposta(x);
                im.imposta2 = ci.pImposta2(im.imposta - im.imposta1);
                if (im.esenteSaldo) {
                    im.imposta = im.imposta1;
                    im.imposta2 = ci.pImposta2(0.0);
                }
            }
            ScriviImmobile(im, true);
        }
        RigaRiepilogo& r = righe[size_t(rigaDi.value(im.comune))];
        r.totale1 = pRiep2(r.totale1 + im.imposta1);
        r.totale2 = pRiep2(r.totale2 + im.imposta2);
        r.totale = pRiep2(r.totale + im.imposta);
        r.det1 = pRiep4(r.det1 + im.detPrimo);
        r.det2 = pRiep4(r.det2 + im.detSecondo);
        r.det = pRiep4(r.det + im.detUsate);
    }
}

void CalcoloIMU2021::Impl::LineeDettaglio(RigaRiepilogo& r)
{
    for (int i : r.immobili) {
        const Immobile& im = elenco[size_t(i)];
        if (im.modalita == QLatin1String("X"))
            continue;
        if (im.modalita == QLatin1String("A")) {
            if (im.tipo.isEmpty())
                continue;
            Linea& l = r.linee[size_t(r.linea(im.tipo))];
            l.acconto = pDett(l.acconto + im.imposta1);
            l.saldo = pDett(l.saldo + im.imposta2);
            l.totale = pDett(l.totale + im.imposta);
            continue;
        }
        // monthly parameters: the months' amounts give the shape over the uses, the
        // property's yearly figures (exemptions and farm-land reduction included) the sums
        std::vector<int> toccate;
        std::vector<double> accontoMesi, nettaMesi;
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
                if (!x.tipoAcc.isEmpty() && x.tipoAcc != x.tipo && im.ritardoUltimo && r.lineaDi.contains(x.tipoAcc))
                    accontoMesi[parte(r.lineaDi.value(x.tipoAcc))] += acc;
                else
                    accontoMesi[k] += acc;
            } else if (acc > 0) {
                const size_t k = parte(r.linea(im.mesi[6].tipo));
                accontoMesi[k] += acc;
                nettaMesi[k] += netta;
            }
        }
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
        if (!acconto && im.esenteSaldo && Centesimi(im.imposta) == Centesimi(im.imposta1))
            tot = acc;
        else
            tot = Ripartisci(Centesimi(im.imposta), im.esenteSaldo && !acconto ? accontoMesi : pesoTotale);
        for (size_t k = 0; k < toccate.size(); ++k) {
            Linea& l = r.linee[size_t(toccate[k])];
            const qint64 sal = acconto ? 0 : tot[k] - acc[k];
            l.acconto = pDett(l.acconto + double(acc[k]) / 100.0);
            l.saldo = pDett(l.saldo + double(sal) / 100.0);
            l.totale = pDett(l.totale + double(tot[k]) / 100.0);
        }
    }
}

void CalcoloIMU2021::Impl::QuoteETipi(RigaRiepilogo& r)
{
    // lines in index order (description, then creation)
    std::vector<int> ordine(r.linee.size());
    for (size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = int(i);
    std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) { return r.linee[size_t(a)].descrizione < r.linee[size_t(b)].descrizione; });
    for (int i : ordine) {
        Linea& l = r.linee[size_t(i)];
        double q = CalcolaQuotaStatale(fonte, r.comune, l.descrizione, true);
        l.accontoStato = pDett(l.acconto * q);
        l.accontoComune = pDett(l.acconto - l.accontoStato);
        if (!acconto) {
            q = CalcolaQuotaStatale(fonte, r.comune, l.descrizione, false);
            if (l.accontoStato <= 0) {
                l.saldoComune = pDett(l.saldo * (1 - q));
                l.saldoStato = pDett(l.saldo - l.saldoComune);
            } else {
                l.saldoStato = pDett(l.totale * q - l.accontoStato);
                if (l.saldoStato < 0)
                    l.saldoStato = 0;
                l.saldoComune = pDett(l.saldo - l.saldoStato);
            }
            l.totaleComune = pDett(l.accontoComune + l.saldoComune);
            l.totaleStato = pDett(l.accontoStato + l.saldoStato);
        }

        r.totale1Comune = pRiep2(r.totale1Comune + l.accontoComune);
        r.totale1Stato = pRiep2(r.totale1Stato + l.accontoStato);
        r.totale2Comune = pRiep2(r.totale2Comune + l.saldoComune);
        r.totale2Stato = pRiep2(r.totale2Stato + l.saldoStato);
        r.totaleComune = pRiep2(r.totaleComune + l.accontoComune + l.saldoComune);
        r.totaleStato = pRiep2(r.totaleStato + l.accontoStato + l.saldoStato);

        const QString& d = l.descrizione;
        TipoImposta k;
        if (Inizia(d, usi::AbitazionePrincipale))
            k = TipoImposta::AP;
        else if (Uguale(d, usi::FabbricatiRurali))
            k = TipoImposta::FR;
        else {
            k = TipoImposta::AL;
            if (Inizia(d, usi::TerreniAgricoli))
                k = TipoImposta::TA;
            if (Inizia(d, usi::AreeFabbricabili))
                k = TipoImposta::AF;
            if (Uguale(d, usi::CategoriaD) || q > 0)
                k = TipoImposta::UP;
            if (SonoBeniMerce(d))
                k = TipoImposta::BM;
        }
        Importi& a = r.tipi[int(k)];
        a.k1[0] = pRiep2(a.k1[0] + l.accontoComune);
        a.k2[0] = pRiep2(a.k2[0] + l.saldoComune);
        a.k[0] = pRiep2(a.k[0] + l.accontoComune + l.saldoComune);
        if (TipoConQuotaStatale(k)) {
            a.k1[1] = pRiep2(a.k1[1] + l.accontoStato);
            a.k2[1] = pRiep2(a.k2[1] + l.saldoStato);
            a.k[1] = pRiep2(a.k[1] + l.accontoStato + l.saldoStato);
        }
    }
}

void CalcoloIMU2021::Impl::RimborsiEArrotondamenti(RigaRiepilogo& r)
{
    auto rimborso = [&](double importo) {
        if (r.avviso.isEmpty())
            r.avviso = QStringLiteral("* Importi da rimborsare: ");
        r.avviso += QStringLiteral(" \u20AC ") + Formati::formatta(std::fabs(importo), FormatoNumero::Numero, 18, 2);
    };
    for (TipoImposta k : TipiImposta) {
        Importi& a = r.tipi[int(k)];
        const int quote = TipoConQuotaStatale(k) ? 2 : 1;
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
            a.k[b] = ArrotondaDecimali(a.k[b], 0);
        }
    }
}

void CalcoloIMU2021::Impl::ScriviRiepilogo()
{
    db::Table& t = *riepilogo;
    db::Table& dt = *dettaglio;
    const CampiRiepilogo& c = cr;
    auto w = [](db::Table& tab, int i, const QVariant& v) { tab.field(i).setValue(v); };
    for (RigaRiepilogo& r : righe) {
        t.append();
        w(t, c.idSoggetto, idSoggetto);
        w(t, c.comune, Q(r.comune));
        for (int f = 0; f < NumFlag; ++f)
            if (r.conteggi[f] > 0)
                w(t, c.immobili[f], r.conteggi[f]);
        w(t, c.totale, r.totale);
        w(t, c.totale1, r.totale1);
        w(t, c.totale2, r.totale2);
        w(t, c.det, r.det);
        w(t, c.det1, r.det1);
        w(t, c.det2, r.det2);
        w(t, c.totaleComune, r.totaleComune);
        w(t, c.totaleStato, r.totaleStato);
        w(t, c.totale1Comune, r.totale1Comune);
        w(t, c.totale1Stato, r.totale1Stato);
        w(t, c.totale2Comune, r.totale2Comune);
        w(t, c.totale2Stato, r.totale2Stato);
        for (TipoImposta k : TipiImposta) {
            const int i = int(k);
            const Importi& a = r.tipi[i];
            const int quote = TipoConQuotaStatale(k) ? 2 : 1;
            for (int b = 0; b < quote; ++b) {
                w(t, c.k[i][b], a.k[b]);
                w(t, c.k1[i][b], a.k1[b]);
                w(t, c.k2[i][b], a.k2[b]);
                w(t, c.nr1[i][b], r.nr1[i][b]);
                w(t, c.nr2[i][b], r.nr2[i][b]);
            }
        }
        w(t, c.avviso, Q(r.avviso));
        t.post();
        r.idunico = t.lastAutoInc();
        for (const Linea& l : r.linee) {
            dt.append();
            w(dt, c.dIdRiepilogo, r.idunico);
            w(dt, c.dDescrizione, Q(l.descrizione));
            w(dt, c.dAcconto, l.acconto);
            w(dt, c.dAccontoComune, l.accontoComune);
            w(dt, c.dAccontoStato, l.accontoStato);
            w(dt, c.dSaldo, l.saldo);
            w(dt, c.dTotale, l.totale);
            if (!acconto) {
                w(dt, c.dSaldoComune, l.saldoComune);
                w(dt, c.dSaldoStato, l.saldoStato);
                w(dt, c.dTotaleComune, l.totaleComune);
                w(dt, c.dTotaleStato, l.totaleStato);
            }
            dt.post();
        }
    }
    if (pub.RicalcolaRavvedimento) {
        // rows in index order
        std::vector<const RigaRiepilogo*> ordine;
        for (const auto& r : righe)
            ordine.push_back(&r);
        std::stable_sort(ordine.begin(), ordine.end(), [](const RigaRiepilogo* a, const RigaRiepilogo* b) { return a->comune < b->comune; });
        for (const RigaRiepilogo* r : ordine) {
            if (!t.locate(QStringLiteral("IDUNICO"), r->idunico))
                continue;
            pub.RicalcolaRavvedimento(t, idSoggetto);
            t.checkBrowseMode();
        }
    }
}

void CalcoloIMU2021::Impl::Avvisi()
{
    if (pertinenzaPrima)
        Accoda(avvisi, QStringLiteral("- una o più pertinenze sono state indicate prima dell'abitazione principale"));
    const char* categorie[3] = {"C/2", "C/6", "C/7"};
    for (int k = 0; k < 3; ++k) {
        bool piu = false;
        for (int m = 1; m <= 12; ++m)
            piu = piu || contatori[k][m] > 1;
        if (piu)
            Accoda(avvisi, QStringLiteral("- sono state indicate più pertinenze con categoria ") + QLatin1String(categorie[k]));
    }
}

QString CalcoloIMU2021::Impl::Passo(bool lAcconto)
{
    acconto = lAcconto;
    pub.cErroriPerAliquoteMancanti.clear();
    avvisi.clear();
    if (idSoggetto > 0) {
        fonte.svuota();
        db::Transaction scrittura({immobili->database(), riepilogo->database(), dettaglio->database()});
        const qint64 segno = immobili->bookmark();
        db::ControlsDisabled fermaImmobili(*immobili);
        db::ControlsDisabled fermaRiepilogo(*riepilogo);
        auto pulizia = [&] {
            if (!immobili->isEmpty() && immobili->bookmarkValid(segno))
                immobili->gotoBookmark(segno);
            riepilogo->first();
            // the caller's detail table is left without a range; the private one keeps
            // it (nobody reads it, and dropping it reads every taxpayer's lines again)
            if (!dettaglioPropria)
                dettaglio->cancelRange();
        };
        try {
            Prepara();
            LeggiImmobili();
            for (int i = 0; i < int(elenco.size()); ++i) {
                CalcolaImmobile(i);
                Immobile& im = elenco[size_t(i)];
                ScriviImmobile(im, false);
                // counts of the municipality's row
                auto it = rigaDi.constFind(im.comune);
                if (it == rigaDi.constEnd()) {
                    RigaRiepilogo r;
                    r.comune = im.comune;
                    righe.push_back(std::move(r));
                    it = rigaDi.insert(im.comune, int(righe.size()) - 1);
                }
                RigaRiepilogo& r = righe[size_t(*it)];
                r.immobili.push_back(i);
                if (std::none_of(std::begin(im.flag), std::end(im.flag), [](bool b) { return b; }))
                    im.flag[fAL] = true;
                if (im.flag[fAF] && !im.daNonConteggiare)
                    im.contato = true;
                if (im.contato)
                    for (int f = 0; f < NumFlag; ++f)
                        if (im.flag[f])
                            ++r.conteggi[f];
            }
            TotaliImmobili();
            // rows in index order: municipality name
            std::vector<int> ordine(righe.size());
            for (size_t i = 0; i < ordine.size(); ++i)
                ordine[i] = int(i);
            std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) { return righe[size_t(a)].comune < righe[size_t(b)].comune; });
            for (int i : ordine) {
                LineeDettaglio(righe[size_t(i)]);
                QuoteETipi(righe[size_t(i)]);
                RimborsiEArrotondamenti(righe[size_t(i)]);
            }
            ScriviRiepilogo();
            Avvisi();
        } catch (...) {
            try {
                pulizia();
            } catch (...) {
            }
            scrittura.commit(); // what was written before the error stays
            throw;
        }
        pulizia();
        scrittura.commit();
    }
    if (!pub.cErroriPerAliquoteMancanti.isEmpty())
        Accoda(avvisi, QStringLiteral("- ") + pub.cErroriPerAliquoteMancanti);
    return avvisi;
}

// ---- public ----

CalcoloIMU2021::CalcoloIMU2021() : CalcoloIMU2021(Tabelle{}) {}

CalcoloIMU2021::CalcoloIMU2021(const Tabelle& esterne) : d(std::make_unique<Impl>(*this, esterne)) {}

CalcoloIMU2021::~CalcoloIMU2021() = default;

void CalcoloIMU2021::ImpostaSoggetto(qint64 idSoggetto)
{
    d->idSoggetto = idSoggetto;
}

qint64 CalcoloIMU2021::Soggetto() const
{
    return d->idSoggetto;
}

QString CalcoloIMU2021::CalcolaIMU2021(bool lAcconto)
{
    return d->Passo(lAcconto);
}

db::Table& CalcoloIMU2021::Immobili()
{
    return *d->immobili;
}

db::Table& CalcoloIMU2021::Riepilogo()
{
    return *d->riepilogo;
}

db::Table& CalcoloIMU2021::Dettaglio()
{
    return *d->dettaglio;
}

} // namespace vx

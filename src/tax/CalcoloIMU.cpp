/*
 * Computes a taxpayer's tax in two passes, deposit and then balance, and stores the results. A
 * pass reads the properties with their ownership and use periods, gives them to CalcolaPassata,
 * writes back the property columns that changed and rebuilds the summary and detail rows, all
 * inside one transaction over the data and memory databases. The balance pass reads the deposit
 * figures back from the property rows, so the deposit pass has to come first. Statements are
 * prepared once and take the taxpayer as a parameter; CalcolaSoggetti reuses them to run both
 * passes for many taxpayers, a block per transaction.
 */
#include "tax/CalcoloIMU.h"
#include "platform/Arrotonda.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Sqlite.h"
#include "platform/Table.h"
#include "tax/CalcoloPassata.h"
#include "tax/CercaAliquota.h"
#include "tax/Riepilogo.h"

#include <QDate>
#include <algorithm>
#include <unordered_map>

namespace vx {

using namespace calcolo;

namespace {

// A column value as stored: null, integer, real or text.
struct Valore {
    // The tag says which of the members below holds the value; the others keep their defaults. A
    // null therefore has i at 0, which the readers of numbers rely on.
    enum class Tipo { Nullo, Intero, Reale, Testo } tipo = Tipo::Nullo;
    qint64 i = 0;
    double r = 0;
    QString t;

    static Valore Di(double v)
    {
        Valore x;
        x.tipo = Tipo::Reale;
        x.r = v;
        return x;
    }
    // An unset number becomes a null, which stays distinct from a stored 0.
    static Valore Di(const Num& v) { return v ? Di(*v) : Valore(); }
    static Valore Intero(qint64 v)
    {
        Valore x;
        x.tipo = Tipo::Intero;
        x.i = v;
        return x;
    }
    static Valore Di(const QString& v) // an empty text is stored as null
    {
        Valore x;
        if (!v.isEmpty()) {
            x.tipo = Tipo::Testo;
            x.t = v;
        }
        return x;
    }
    bool nullo() const { return tipo == Tipo::Nullo; }
    // The right operand's type decides how the two are compared, so the stored value goes on the
    // left and the new one on the right. A stored integer 3 equals a new real 3.0, and null equals
    // nothing but null. Reals are compared exactly: a new value with more decimals than its column
    // keeps would count as changed at each pass.
    bool operator==(const Valore& o) const
    {
        if (nullo() || o.nullo())
            return nullo() == o.nullo();
        switch (o.tipo) {
        case Tipo::Reale:
            return (tipo == Tipo::Reale ? r : double(i)) == o.r;
        case Tipo::Testo:
            return t == o.t;
        default:
            return (tipo == Tipo::Reale ? qint64(r) : i) == o.i;
        }
    }
};

// A column of a table as its catalog describes it.
struct Colonna {
    QString nome;
    db::FieldType tipo = db::FieldType::String;
    int scala = 0;
};

Colonna ColonnaDi(const db::TableDef& def, const QString& nome)
{
    const db::FieldDef* f = def.field(nome);
    // A missing column raises an error here instead of leaving a column description with default
    // type and scale, which would give wrong rounding later.
    if (!f)
        throw ErroreDatabase(QStringLiteral("Campo %1 non trovato nella tabella %2").arg(nome, def.name));
    return {f->name, f->type, f->scale};
}

Precisione PrecisioneDi(const db::TableDef& def, const QString& nome)
{
    const Colonna c = ColonnaDi(def, nome);
    return {c.tipo, c.scala};
}

bool Testo(db::FieldType t)
{
    return t == db::FieldType::String || t == db::FieldType::Memo;
}

// The value as read from a column of this type.
Valore Leggi(const db::Statement& st, int i, db::FieldType tipo)
{
    // Null is tested first, so that it is not taken for a 0 or an empty text.
    if (st.columnNull(i))
        return {};
    switch (tipo) {
    case db::FieldType::Float:
    case db::FieldType::Decimal:
        return Valore::Di(st.columnDouble(i));
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        return Valore::Intero(st.columnInt(i));
    case db::FieldType::Boolean:
        // Any non-zero value is read as 1, so a stored flag compares equal to the 0 or 1 that a
        // pass writes.
        return Valore::Intero(st.columnInt(i) != 0 ? 1 : 0);
    default: {
        Valore v;
        v.tipo = Valore::Tipo::Testo;
        v.t = st.columnText(i);
        return v;
    }
    }
}

// Binds a value as the table layer stores it in a column of this type (decimals rounded
// to their scale).
void Lega(db::Statement& st, int i, const Colonna& c, const Valore& v)
{
    sqlite3_stmt* h = st.handle();
    // Each branch leaves its result in rc, and the one test at the end turns a failure into an
    // exception. The parameter number i counts from 1, as SQLite does.
    int rc = SQLITE_OK;
    if (v.nullo()) {
        rc = sqlite3_bind_null(h, i);
    } else {
        switch (c.tipo) {
        case db::FieldType::Float:
        case db::FieldType::Decimal: {
            const double d = v.tipo == Valore::Tipo::Reale ? v.r : double(v.i);
            rc = sqlite3_bind_double(h, i, c.tipo == db::FieldType::Decimal ? ArrotondaDecimali(d, c.scala) : d);
            break;
        }
        case db::FieldType::Integer:
        case db::FieldType::AutoInc:
            // A real is cut towards zero for an integer column: 3.9 is stored as 3.
            rc = sqlite3_bind_int64(h, i, v.tipo == Valore::Tipo::Reale ? qint64(v.r) : v.i);
            break;
        case db::FieldType::Boolean:
            rc = sqlite3_bind_int64(h, i, (v.tipo == Valore::Tipo::Reale ? v.r != 0 : v.i != 0) ? 1 : 0);
            break;
        default: {
            const QByteArray b = v.t.toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text. The byte array is gone
            // at the end of this case, before the statement runs.
            rc = sqlite3_bind_text(h, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        db::throwSqlite(sqlite3_db_handle(h), rc, QStringLiteral("bind"));
}

// ORDER BY of an index, as the table layer orders it.
QString Ordine(const db::TableDef& def, const db::IndexDef& ix, const QString& alias = {})
{
    // For an index on A and B with the alias p, the parts are p. and the quoted A, p. and the
    // quoted B, then p.rowid.
    QStringList parti;
    const QString pre = alias.isEmpty() ? QString() : alias + '.';
    for (const QString& c : ix.fields) {
        const db::FieldDef* f = def.field(c);
        QString p = pre + db::quoteId(f ? f->name : c);
        // The collation is added to text fields alone, and only when the index ignores case;
        // numbers and dates need none.
        if (ix.caseInsensitive && f && Testo(f->type))
            p += QStringLiteral(" COLLATE NOCASE");
        parti << p;
    }
    // The rowid settles the order of rows with equal keys, so repeated reads see them in the same
    // sequence.
    parti << pre + QStringLiteral("rowid");
    return parti.join(QStringLiteral(", "));
}

QDate Data(const db::Statement& st, int i)
{
    // Null, like text that is not an ISO date, gives an invalid QDate.
    return st.columnNull(i) ? QDate() : QDate::fromString(st.columnText(i), Qt::ISODate);
}

// IMMOBILI columns the computation writes, in the order of the statement that reads their
// current values.
enum Mensile { mQuota, mTipo, mAliquota, mDetrazioni, mRiduzione, mTeste, mImponibile, mLorda, mDetUsate, mNetta, mAcconto, mTipoAcc, NumMensili };
// Stems of the monthly columns, in the order of Mensile; the month number is appended, so QUOTA
// gives QUOTA1 to QUOTA12. A new entry has to take the same place in the enum and here, or values
// land in the wrong column.
const char* const NomiMensili[NumMensili] = {"QUOTA",       "TIPO",         "ALIQUOTA",   "DETRAZIONI",
                                             "RIDUZIONEPERC", "NUMEROTESTE", "IMPONIBILE", "IMPOSTALORDA",
                                             "DETRAZIONIUTILIZZATE", "IMPOSTANETTA", "ACCONTO", "TIPOACC"};
enum Annuale {
    aPorzione,
    aModalita,
    aDetUsate,
    aImponibile,
    aDetrazioni,
    aTipo,
    aQuota,
    aAliquota,
    aRiduzione,
    aTeste,
    aDetPrimo,
    aDetSecondo,
    aEsente1,
    aImposta,
    aImposta1,
    aImposta2,
    NumAnnuali
};
// Same order as Annuale, used as they stand. Several names are also monthly stems: IMPONIBILE is
// the year's column, IMPONIBILE1 the first month's.
const char* const NomiAnnuali[NumAnnuali] = {"PORZIONEABPRINC", "MODALITACALCOLO", "DETRAZIONIUTILIZZATE", "IMPONIBILE",
                                             "DETRAZIONI",      "TIPO",            "QUOTA",                "ALIQUOTA",
                                             "RIDUZIONEPERC",   "NUMEROTESTE",     "DETRAZIONIUTILIZZATEPRIMO",
                                             "DETRAZIONIUTILIZZATESECONDO", "IMPOSTAESENTE1", "IMPOSTA", "IMPOSTA1", "IMPOSTA2"};
// Twelve months of 12 columns and 16 yearly ones make 160 slots. Current values, new values and
// column descriptions all use this one numbering.
constexpr int NumUscite = 12 * NumMensili + NumAnnuali;

int Uscita(int mese, Mensile c)
{
    // Months count from 1. The rate of March is slot (3 - 1) * 12 + 2 = 26.
    return (mese - 1) * NumMensili + c;
}

int Uscita(Annuale c)
{
    // Yearly columns follow the 144 monthly slots, so aImposta, number 13 in its enum, is slot
    // 157.
    return 12 * NumMensili + c;
}

// Input columns of IMMOBILI, after the rowid.
const char* const NomiIngressi[] = {"COMUNE", "CATASTO", "CATEGORIA", "VALORE", "TERRENOIMPAGRICOLO", "TERRENOZA", "ACCONTOALI2021",
                                    "PORZIONEABPRINC", "DANONCONTEGGIARE", "ESENTEACCONTO2021", "ESENTESALDO2021", "SIMPLEINPUT",
                                    "SIMPLEQUOTA", "SIMPLETIPO", "SIMPLENUMEROTESTE", "SIMPLERIDUZIONEPERC"};
constexpr int NumIngressi = int(std::size(NomiIngressi));

// The new values of a property's columns; a column left null-and-unset is not written.
struct Scrittura {
    // The two arrays go together by slot. A null value with its flag set stores NULL; a flag left
    // false keeps what the column holds.
    std::array<Valore, NumUscite> valori{};
    std::array<bool, NumUscite> scritta{};
    void operator()(int i, const Valore& v)
    {
        valori[size_t(i)] = v;
        scritta[size_t(i)] = true;
    }
};

// What a pass writes for a property, as the columns' values.
Scrittura ValoriImmobile(const Immobile& im, bool acconto)
{
    Scrittura w;
    for (int m = 1; m <= 12; ++m) {
        // Months are addressed 1 to 12, and element 0 of the array is passed over.
        const Mese& x = im.mesi[m];
        w(Uscita(m, mQuota), Valore::Di(x.quota));
        w(Uscita(m, mTipo), Valore::Di(x.tipo));
        w(Uscita(m, mAliquota), Valore::Di(x.aliquota));
        w(Uscita(m, mDetrazioni), Valore::Di(x.detrazioni));
        w(Uscita(m, mRiduzione), Valore::Di(x.riduzione));
        w(Uscita(m, mTeste), x.teste ? Valore::Intero(qint64(*x.teste)) : Valore());
        w(Uscita(m, mImponibile), Valore::Di(x.imponibile));
        w(Uscita(m, mLorda), Valore::Di(x.lorda));
        w(Uscita(m, mDetUsate), Valore::Di(x.detUsate));
        w(Uscita(m, mNetta), Valore::Di(x.netta));
        // The deposit pass owns ACCONTO and TIPOACC and writes both. The balance pass leaves
        // TIPOACC alone and touches ACCONTO only in the months where the computation ended with a
        // figure other than the one it had read.
        if (acconto) {
            w(Uscita(m, mAcconto), Valore::Di(x.acconto));
            w(Uscita(m, mTipoAcc), Valore::Di(x.tipoAcc));
        } else if (x.acconto != im.accontoPrec[m]) {
            w(Uscita(m, mAcconto), Valore::Di(x.acconto));
        }
    }
    // The flag can be switched off here but not on. PORZIONEABPRINC is also an input, so the next
    // pass reads the 0 stored by this one.
    if (im.porzioneSpenta)
        w(Uscita(aPorzione), Valore::Intero(0));
    w(Uscita(aModalita), Valore::Di(CodiceModalita(im.modalita)));
    w(Uscita(aDetUsate), Valore::Di(im.detUsate));
    w(Uscita(aImponibile), Valore::Di(im.imponibile));
    // The mode decides which yearly columns get a value. An excluded property has its deduction
    // set to 0, while its yearly TIPO, QUOTA, ALIQUOTA, RIDUZIONEPERC and NUMEROTESTE keep their
    // contents.
    switch (im.modalita) {
    case Modalita::Esclusa:
        w(Uscita(aDetrazioni), Valore::Di(0.0));
        break;
    case Modalita::Annuale: {
        // The first month with a non-zero share stands for the whole year: with shares 0, 0, 50
        // from January on, March is taken. This mode requires at least one such month, because the
        // result of the search is used without a test.
        const Mese& p = *std::find_if(im.mesi.begin() + 1, im.mesi.end(), [](const Mese& x) { return x.quota.value_or(0.0) != 0; });
        w(Uscita(aTipo), Valore::Di(im.tipo));
        w(Uscita(aQuota), Valore::Di(p.quota));
        w(Uscita(aDetrazioni), Valore::Di(p.detrazioni));
        w(Uscita(aAliquota), Valore::Di(p.aliquota));
        w(Uscita(aRiduzione), Valore::Di(p.riduzione));
        // An unset or non-positive head count is stored as 0 here, whereas the monthly columns
        // store null for an unset one.
        w(Uscita(aTeste), Valore::Intero(p.teste.value_or(0.0) > 0 ? qint64(*p.teste) : 0));
        break;
    }
    case Modalita::Mensile:
        w(Uscita(aTipo), Valore::Di(im.tipo));
        // With figures that belong to single months, the yearly ones are zeroed so that values of
        // an earlier yearly computation do not remain. NUMEROTESTE is not among them.
        w(Uscita(aQuota), Valore::Di(0.0));
        w(Uscita(aDetrazioni), Valore::Di(0.0));
        w(Uscita(aAliquota), Valore::Di(0.0));
        w(Uscita(aRiduzione), Valore::Di(0.0));
        break;
    }
    w(Uscita(aDetPrimo), Valore::Di(im.detPrimo));
    w(Uscita(aDetSecondo), Valore::Di(im.detSecondo));
    w(Uscita(aEsente1), Valore::Di(im.esente1));
    w(Uscita(aImposta), Valore::Di(im.imposta));
    w(Uscita(aImposta1), Valore::Di(im.imposta1));
    w(Uscita(aImposta2), Valore::Di(im.imposta2));
    return w;
}

// A property as read, with the current values of the columns the pass writes.
struct Letto {
    // Letto and Immobile are kept in two vectors filled together: the same index means the same
    // property.
    qint64 rowid = 0;
    std::array<Valore, NumUscite> attuali{};
};

// RIEPILOGO columns written by the computation, in the order of the INSERT.
struct ColonneRiepilogo {
    // The integers below are positions in this vector. The INSERT lists its columns in the same
    // order, so a position plus 1 is also the parameter number.
    std::vector<Colonna> colonne;
    int idSoggetto, comune, totale, totale1, totale2, det, det1, det2, totaleComune, totaleStato, totale1Comune, totale1Stato,
        totale2Comune, totale2Stato, avviso;
    std::array<int, 7> immobili{};
    // The first index is the tax type's value, the second the beneficiary: 0 for Comune, 1 for
    // Stato.
    int k[7][2], k1[7][2], k2[7][2], nr1[7][2], nr2[7][2]; // -1: no such field

    void leggi(const db::TableDef& def)
    {
        // Appends the column and returns its position, so the order of the calls is the order of
        // the INSERT: IDSOGGETTO gets 0, COMUNE 1, TOTALE 2.
        auto n = [&](const QString& nome) {
            colonne.push_back(ColonnaDi(def, nome));
            return int(colonne.size()) - 1;
        };
        idSoggetto = n("IDSOGGETTO");
        comune = n("COMUNE");
        totale = n("TOTALE");
        totale1 = n("TOTALE1");
        totale2 = n("TOTALE2");
        det = n("DETABPRINC");
        det1 = n("DETABPRINC1");
        det2 = n("DETABPRINC2");
        totaleComune = n("TOTALE-COMUNE");
        totaleStato = n("TOTALE-STATO");
        totale1Comune = n("TOTALE1-COMUNE");
        totale1Stato = n("TOTALE1-STATO");
        totale2Comune = n("TOTALE2-COMUNE");
        totale2Stato = n("TOTALE2-STATO");
        avviso = n("AVVISORIMBORSO");
        for (TipoImposta t : TipiImposta)
            immobili[size_t(t)] = n(NomeCampoImmobili(t));
        const Beneficiario ben[2] = {Beneficiario::Comune, Beneficiario::Stato};
        for (TipoImposta t : TipiImposta) {
            const int i = int(t);
            for (int b = 0; b < 2; ++b) {
                // The Comune columns exist for each type, the Stato ones only for types with a
                // state share. ScriviRiepilogo applies the same condition before it uses these
                // positions, which keeps -1 from serving as an index.
                const bool c = b == 0 || TipoConQuotaStatale(t);
                k[i][b] = c ? n(NomeCampoRiepilogo(t, 0, ben[b])) : -1;
                k1[i][b] = c ? n(NomeCampoRiepilogo(t, 1, ben[b])) : -1;
                k2[i][b] = c ? n(NomeCampoRiepilogo(t, 2, ben[b])) : -1;
                nr1[i][b] = c ? n(NomeCampoRiepilogo(t, 1, ben[b], "_NR")) : -1;
                nr2[i][b] = c ? n(NomeCampoRiepilogo(t, 2, ben[b], "_NR")) : -1;
            }
        }
    }
};

enum Dettaglio { dIdRiepilogo, dDescrizione, dAcconto, dAccontoComune, dAccontoStato, dSaldo, dSaldoComune, dSaldoStato, dTotale, dTotaleComune, dTotaleStato, NumDettaglio };
// The entries match Dettaglio one by one; ScriviRiepilogo uses the enum directly as a position in
// the row.
const char* const NomiDettaglio[NumDettaglio] = {"IDRIEPILOGO", "DESCRIZIONE", "ACCONTO", "ACCONTO-COMUNE", "ACCONTO-STATO", "SALDO",
                                                 "SALDO-COMUNE", "SALDO-STATO", "TOTALE", "TOTALE-COMUNE", "TOTALE-STATO"};

QString Inserimento(const QString& tabella, const std::vector<Colonna>& colonne)
{
    // Each column gets a plain question mark, which SQLite numbers from 1 from left to right.
    // Binding therefore has to follow the order of the vector.
    QStringList nomi, segni;
    for (const Colonna& c : colonne) {
        nomi << db::quoteId(c.nome);
        segni << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::quoteId(tabella), nomi.join(", "), segni.join(", "));
}

} // namespace

struct CalcoloIMU2021::Impl {
    Archivio archivio;
    // Cursors lent by the caller. They are used through pointers and not owned, so they have to
    // outlive this object; a missing one is replaced by a cursor opened here when it is asked for.
    Tabelle esterne;
    RicalcoloRavvedimento* ravvedimento = nullptr;
    qint64 idSoggetto = 0;
    QString erroriAliquote;

    std::unique_ptr<db::Table> immobiliPropria, riepilogoPropria, dettaglioPropria;
    FonteAliquote fonte;

    // prepared on the first pass
    bool pronto = false;
    // Declared ahead of the statements so that it is destroyed after them: members go in reverse
    // order, and the databases stay held until the statements prepared on them are gone.
    std::shared_ptr<db::Database> dati, memoria;
    Precisioni precisioni;
    std::array<Colonna, NumUscite> uscite;
    ColonneRiepilogo colRiepilogo;
    std::vector<Colonna> colDettaglio;
    db::Statement selImmobili, selPossessi, selUsi, cancDettaglio, cancRiepilogo, insRiepilogo, insDettaglio;
    std::unordered_map<std::string, db::Statement> aggiornamenti; // UPDATEs by the set of columns
    // True while CalcolaSoggetti runs. Passo then skips the check of the rate source and the
    // repositioning of the caller's cursors for each taxpayer.
    bool inBlocco = false;

    Impl(const Archivio& a, const Tabelle& e, RicalcoloRavvedimento* r) : archivio(a), esterne(e), ravvedimento(r), fonte(a)
    {
        // Comes before anything else, since Prepara looks up the definitions of the summary tables
        // and prepares statements on them.
        AssicuraTabelleRiepilogo();
    }

    void Prepara();
    QString Passo(bool acconto);
    std::vector<Letto> LeggiImmobili(Passata& p);
    void ScriviImmobili(const Passata& p, const std::vector<Letto>& letti);
    void ScriviRiepilogo(const Passata& p, std::vector<qint64>& id);
    void Ravvedimento(const Passata& p, const std::vector<qint64>& id);
    void Posiziona();

    db::Table& Propria(std::unique_ptr<db::Table>& t, Cartella c, const char* nome)
    {
        // Opened at the first request and kept for the later ones.
        if (!t) {
            t = std::make_unique<db::Table>();
            archivio.apri(*t, c, QString::fromLatin1(nome));
        }
        return *t;
    }
    db::Table& Immobili() { return esterne.immobili ? *esterne.immobili : Propria(immobiliPropria, Cartella::Dati, "IMMOBILI"); }
    db::Table& Riepilogo()
    {
        return esterne.riepilogo ? *esterne.riepilogo : Propria(riepilogoPropria, Cartella::Memoria, NomeTabellaRiepilogo);
    }
    db::Table& Dettaglio()
    {
        return esterne.dettaglio ? *esterne.dettaglio : Propria(dettaglioPropria, Cartella::Memoria, NomeTabellaDettaglioRiepilogo);
    }
};

void CalcoloIMU2021::Impl::Prepara()
{
    // The statements take the taxpayer as a parameter, so a change of idSoggetto needs no new
    // preparation. The row order is settled here too: a caller that changes the index of its
    // cursor after the first pass does not change the order of the computation.
    if (pronto)
        return;
    dati = archivio.dati();
    memoria = archivio.memoria();
    sqlite3* hd = dati->handle();
    sqlite3* hm = memoria->handle();
    if (!hd)
        throw ErroreDatabase(QStringLiteral("La banca dati della cartella %1 non esiste").arg(archivio.percorso(Cartella::Dati)));
    const db::TableDef im = dati->tableDef(QStringLiteral("IMMOBILI"));
    const db::TableDef pr = dati->tableDef(QStringLiteral("PROVENIENZA"));
    const db::TableDef ut = dati->tableDef(QStringLiteral("UTILIZZO"));
    const db::TableDef ri = memoria->tableDef(QString::fromLatin1(NomeTabellaRiepilogo));
    const db::TableDef de = memoria->tableDef(QString::fromLatin1(NomeTabellaDettaglioRiepilogo));

    Precisioni& p = precisioni;
    // The column of month 1 gives type and scale for all twelve months, so the monthly columns of
    // one stem are expected to share them.
    auto pm = [&](const char* nome) { return PrecisioneDi(im, QString::fromLatin1(nome) + '1'); };
    auto pa = [&](const char* nome) { return PrecisioneDi(im, QString::fromLatin1(nome)); };
    p.quota = pm("QUOTA");
    p.aliquota = pm("ALIQUOTA");
    p.detrazioni = pm("DETRAZIONI");
    p.riduzione = pm("RIDUZIONEPERC");
    p.imponibile = pm("IMPONIBILE");
    p.lorda = pm("IMPOSTALORDA");
    p.detUsate = pm("DETRAZIONIUTILIZZATE");
    p.netta = pm("IMPOSTANETTA");
    p.acconto = pm("ACCONTO");
    p.teste = pm("NUMEROTESTE");
    p.imponibileAnno = pa("IMPONIBILE");
    p.imposta = pa("IMPOSTA");
    p.imposta1 = pa("IMPOSTA1");
    p.imposta2 = pa("IMPOSTA2");
    p.esente1 = pa("IMPOSTAESENTE1");
    p.detUsateAnno = pa("DETRAZIONIUTILIZZATE");
    p.detPrimo = pa("DETRAZIONIUTILIZZATEPRIMO");
    p.detSecondo = pa("DETRAZIONIUTILIZZATESECONDO");
    p.dettaglio = PrecisioneDi(de, QStringLiteral("ACCONTO"));
    p.riepilogo2 = PrecisioneDi(ri, QStringLiteral("TOTALE"));
    p.riepilogo4 = PrecisioneDi(ri, QStringLiteral("DETABPRINC"));

    // the properties in the order of the caller's cursor (its current index), else the primary one
    const db::IndexDef* ix = &im.indexes.front();
    // The cursor's index is recognised by its list of fields, and the first definition with the
    // same list wins. Without a match, or with a closed cursor, the first index of the table
    // remains.
    if (esterne.immobili && esterne.immobili->active()) {
        const QStringList campi = esterne.immobili->indexFields();
        for (const db::IndexDef& x : im.indexes)
            if (x.fields == campi) {
                ix = &x;
                break;
            }
    }
    // LeggiImmobili reads by position, so the order here is binding: the rowid is column 0, the 16
    // inputs are columns 1 to 16, and the outputs start at 17 in slot order.
    QStringList colonne{QStringLiteral("rowid")};
    for (const char* n : NomiIngressi)
        colonne << db::quoteId(ColonnaDi(im, QString::fromLatin1(n)).nome);
    for (int m = 1; m <= 12; ++m)
        for (int c = 0; c < NumMensili; ++c)
            uscite[size_t(Uscita(m, Mensile(c)))] = ColonnaDi(im, QString::fromLatin1(NomiMensili[c]) + QString::number(m));
    for (int c = 0; c < NumAnnuali; ++c)
        uscite[size_t(Uscita(Annuale(c)))] = ColonnaDi(im, QString::fromLatin1(NomiAnnuali[c]));
    for (const Colonna& c : uscite)
        colonne << db::quoteId(c.nome);
    selImmobili = db::Statement(hd, QStringLiteral("SELECT %1 FROM IMMOBILI WHERE IDSOGGETTO = ?1 ORDER BY %2").arg(colonne.join(", "), Ordine(im, *ix)));
    // period rows of every property of the taxpayer, each property's in its primary order
    selPossessi = db::Statement(hd, QStringLiteral("SELECT p.IDIMMOBILE, p.QUOTA, p.DDIACQ, p.DDIVEN FROM PROVENIENZA p "
                                                   "WHERE p.IDIMMOBILE IN (SELECT IDUNICO FROM IMMOBILI WHERE IDSOGGETTO = ?1) ORDER BY %1")
                                        .arg(Ordine(pr, pr.indexes.front(), QStringLiteral("p"))));
    selUsi = db::Statement(hd, QStringLiteral("SELECT u.IDIMMOBILE, u.UTILIZZO, u.UTILIZZODAL, u.UTILIZZOAL, u.RIDUZIONEPERC, u.NUMEROTESTE "
                                              "FROM UTILIZZO u WHERE u.IDIMMOBILE IN (SELECT IDUNICO FROM IMMOBILI WHERE IDSOGGETTO = ?1) "
                                              "ORDER BY %1")
                                   .arg(Ordine(ut, ut.indexes.front(), QStringLiteral("u"))));

    colRiepilogo.leggi(ri);
    for (const char* n : NomiDettaglio)
        colDettaglio.push_back(ColonnaDi(de, QString::fromLatin1(n)));
    // Detail rows are found through their summary rows, so this statement has to run before the
    // one that deletes the summaries.
    cancDettaglio = db::Statement(hm, QStringLiteral("DELETE FROM DETTAGLIORIEPILOGO WHERE IDRIEPILOGO IN "
                                                     "(SELECT IDUNICO FROM RIEPILOGO WHERE IDSOGGETTO = ?1)"));
    cancRiepilogo = db::Statement(hm, QStringLiteral("DELETE FROM RIEPILOGO WHERE IDSOGGETTO = ?1"));
    insRiepilogo = db::Statement(hm, Inserimento(ri.name, colRiepilogo.colonne));
    insDettaglio = db::Statement(hm, Inserimento(de.name, colDettaglio));
    pronto = true;
}

std::vector<Letto> CalcoloIMU2021::Impl::LeggiImmobili(Passata& p)
{
    std::vector<Letto> letti;
    // Leads from a property's rowid to its index in p.immobili. The period rows are selected by
    // IDUNICO but looked up by rowid, so the two have to be the same number.
    std::unordered_map<qint64, size_t> posizione;
    db::Statement& st = selImmobili;
    st.reset();
    st.bind(1, idSoggetto);
    auto testo = [&](int i) { return st.columnNull(i) ? QString() : st.columnText(i); };
    while (st.step()) {
        Immobile im;
        Letto l;
        l.rowid = st.columnInt(0);
        // Each read moves on by one column, so these lines have to keep the order of NomiIngressi.
        // After the last of them c is 17, the first output column.
        int c = 1;
        im.comune = testo(c++);
        im.catasto = testo(c++);
        im.categoria = testo(c++);
        im.valore = st.columnDouble(c++);
        im.terrenoImp = st.columnInt(c++) != 0;
        im.terrenoZA = st.columnInt(c++) != 0;
        im.accontoAli2021 = st.columnInt(c++) != 0;
        im.porzione = st.columnInt(c++) != 0;
        im.daNonConteggiare = st.columnInt(c++) != 0;
        im.esenteAcconto = st.columnInt(c++) != 0;
        im.esenteSaldo = st.columnInt(c++) != 0;
        im.simpleInput = st.columnInt(c++) != 0;
        im.simpleQuota = st.columnDouble(c++);
        im.simpleTipo = testo(c++);
        im.simpleTeste = int(st.columnInt(c++));
        im.simpleRiduzione = st.columnDouble(c++);
        for (int u = 0; u < NumUscite; ++u)
            l.attuali[size_t(u)] = Leggi(st, c + u, uscite[size_t(u)].tipo);
        // Only the balance pass needs what the deposit pass stored. It is taken now, because
        // ScriviImmobili later overwrites some of the same columns.
        if (!p.acconto) {
            for (int m = 1; m <= 12; ++m) {
                const Valore& a = l.attuali[size_t(Uscita(m, mAcconto))];
                // A null deposit stays unset and is not turned into 0, so the later comparison can
                // tell the two apart.
                im.accontoPrec[m] = a.nullo() ? Num() : Num(a.tipo == Valore::Tipo::Reale ? a.r : double(a.i));
                im.tipoAccPrec[m] = l.attuali[size_t(Uscita(m, mTipoAcc))].t;
            }
            // A null gives 0 here, since its integer member is 0.
            auto reale = [&](Annuale x) {
                const Valore& v = l.attuali[size_t(Uscita(x))];
                return v.tipo == Valore::Tipo::Reale ? v.r : double(v.i);
            };
            im.imposta1Prec = reale(aImposta1);
            im.esente1Prec = reale(aEsente1);
            im.detPrimoPrec = reale(aDetPrimo);
        }
        posizione.emplace(l.rowid, p.immobili.size());
        p.immobili.push_back(std::move(im));
        letti.push_back(std::move(l));
    }
    // Ends the read, so that the query is no longer open on IMMOBILI when the same table is
    // updated.
    st.reset();
    if (p.immobili.empty())
        return letti;

    db::Statement& sp = selPossessi;
    sp.reset();
    sp.bind(1, idSoggetto);
    while (sp.step()) {
        auto it = posizione.find(sp.columnInt(0));
        // The dates may be invalid when the row has none; the row is added all the same.
        if (it != posizione.end())
            p.immobili[it->second].possessi.push_back({sp.columnDouble(1), Data(sp, 2), Data(sp, 3)});
    }
    sp.reset();
    db::Statement& su = selUsi;
    su.reset();
    su.bind(1, idSoggetto);
    while (su.step()) {
        auto it = posizione.find(su.columnInt(0));
        if (it == posizione.end())
            continue;
        Utilizzo u;
        u.uso = su.columnNull(1) ? QString() : su.columnText(1);
        u.dal = Data(su, 2);
        u.al = Data(su, 3);
        // Reduction and head count stay unset when the column is null, so the computation can tell
        // a missing value from a 0.
        if (!su.columnNull(4))
            u.riduzione = su.columnDouble(4);
        if (!su.columnNull(5))
            u.teste = double(su.columnInt(5));
        p.immobili[it->second].usi.push_back(u);
    }
    su.reset();
    return letti;
}

void CalcoloIMU2021::Impl::ScriviImmobili(const Passata& p, const std::vector<Letto>& letti)
{
    std::vector<int> cambiate;
    for (size_t i = 0; i < p.immobili.size(); ++i) {
        const Scrittura w = ValoriImmobile(p.immobili[i], p.acconto);
        const Letto& l = letti[i];
        // only the columns whose value changes are written (a recomputation of unchanged
        // data writes nothing)
        cambiate.clear();
        // The key lists the changed slots, for example "26,157,". The comma after each number
        // keeps slots 1 and 2 ("1,2,") distinct from slot 12 ("12,").
        std::string chiave;
        for (int u = 0; u < NumUscite; ++u) {
            // The stored value stands on the left, as the comparison takes its type from the
            // right.
            if (w.scritta[size_t(u)] && !(l.attuali[size_t(u)] == w.valori[size_t(u)])) {
                cambiate.push_back(u);
                chiave += std::to_string(u) + ',';
            }
        }
        if (cambiate.empty())
            continue;
        auto it = aggiornamenti.find(chiave);
        if (it == aggiornamenti.end()) {
            // Bounds the number of prepared statements when many combinations occur. The cache is
            // emptied before the new statement goes in, so the iterator used below stays valid.
            if (aggiornamenti.size() > 256)
                aggiornamenti.clear();
            QStringList set;
            for (int u : cambiate)
                set << db::quoteId(uscite[size_t(u)].nome) + QStringLiteral(" = ?");
            it = aggiornamenti
                     .emplace(chiave, db::Statement(dati->handle(), QStringLiteral("UPDATE IMMOBILI SET %1 WHERE rowid = ?").arg(set.join(", "))))
                     .first;
        }
        db::Statement& st = it->second;
        st.reset();
        // The changed columns take parameters 1 to n in the order of the SET list, and the rowid
        // takes n + 1.
        int b = 1;
        for (int u : cambiate)
            Lega(st, b++, uscite[size_t(u)], w.valori[size_t(u)]);
        sqlite3_bind_int64(st.handle(), b, l.rowid);
        st.exec();
        st.reset();
        // The UPDATE goes around db::Table, so the database is told which row changed.
        dati->notifyChange(QStringLiteral("IMMOBILI"), l.rowid, int(db::Table::Change::Update), nullptr);
    }
}

void CalcoloIMU2021::Impl::ScriviRiepilogo(const Passata& p, std::vector<qint64>& id)
{
    // The old rows of the taxpayer are removed entirely and not compared, details first while
    // their summary rows can still be found. With no rows in p.righe the taxpayer ends up with an
    // empty summary.
    cancDettaglio.reset();
    cancDettaglio.bind(1, idSoggetto);
    cancDettaglio.exec();
    cancDettaglio.reset();
    cancRiepilogo.reset();
    cancRiepilogo.bind(1, idSoggetto);
    cancRiepilogo.exec();
    cancRiepilogo.reset();

    const ColonneRiepilogo& c = colRiepilogo;
    std::vector<Valore> v(c.colonne.size());
    std::vector<Valore> vd(colDettaglio.size());
    id.clear();
    for (const RigaRiepilogo& r : p.righe) {
        // The vector is reused from row to row; clearing it stops values of the previous
        // municipality from staying in columns that this row does not set.
        std::fill(v.begin(), v.end(), Valore());
        v[size_t(c.idSoggetto)] = Valore::Intero(idSoggetto);
        v[size_t(c.comune)] = Valore::Di(r.comune);
        // A count of 0 is left null.
        for (TipoImposta k : TipiImposta)
            if (r.conteggi[size_t(k)] > 0)
                v[size_t(c.immobili[size_t(k)])] = Valore::Intero(r.conteggi[size_t(k)]);
        v[size_t(c.totale)] = Valore::Di(r.totale);
        v[size_t(c.totale1)] = Valore::Di(r.totale1);
        v[size_t(c.totale2)] = Valore::Di(r.totale2);
        v[size_t(c.det)] = Valore::Di(r.det);
        v[size_t(c.det1)] = Valore::Di(r.det1);
        v[size_t(c.det2)] = Valore::Di(r.det2);
        v[size_t(c.totaleComune)] = Valore::Di(r.totaleComune);
        v[size_t(c.totaleStato)] = Valore::Di(r.totaleStato);
        v[size_t(c.totale1Comune)] = Valore::Di(r.totale1Comune);
        v[size_t(c.totale1Stato)] = Valore::Di(r.totale1Stato);
        v[size_t(c.totale2Comune)] = Valore::Di(r.totale2Comune);
        v[size_t(c.totale2Stato)] = Valore::Di(r.totale2Stato);
        for (TipoImposta k : TipiImposta) {
            const int i = int(k);
            const Importi& a = r.tipi[size_t(i)];
            // A type without a state share has no second set of columns, and its positions there
            // are -1.
            const int quote = TipoConQuotaStatale(k) ? 2 : 1;
            for (int b = 0; b < quote; ++b) {
                v[size_t(c.k[i][b])] = Valore::Di(a.k[b]);
                v[size_t(c.k1[i][b])] = Valore::Di(a.k1[b]);
                v[size_t(c.k2[i][b])] = Valore::Di(a.k2[b]);
                v[size_t(c.nr1[i][b])] = Valore::Di(r.nr1[i][b]);
                v[size_t(c.nr2[i][b])] = Valore::Di(r.nr2[i][b]);
            }
        }
        v[size_t(c.avviso)] = Valore::Di(r.avviso);
        insRiepilogo.reset();
        for (size_t i = 0; i < v.size(); ++i)
            Lega(insRiepilogo, int(i) + 1, c.colonne[i], v[i]);
        insRiepilogo.exec();
        insRiepilogo.reset();
        // Read before the detail rows go in, because their INSERTs on the same connection replace
        // the last rowid. It links the details to this row and lets Ravvedimento find it again.
        const qint64 riga = sqlite3_last_insert_rowid(memoria->handle());
        id.push_back(riga);
        for (const Linea& l : r.linee) {
            std::fill(vd.begin(), vd.end(), Valore());
            vd[dIdRiepilogo] = Valore::Intero(riga);
            vd[dDescrizione] = Valore::Di(l.descrizione);
            vd[dAcconto] = Valore::Di(l.acconto);
            vd[dAccontoComune] = Valore::Di(l.accontoComune);
            vd[dAccontoStato] = Valore::Di(l.accontoStato);
            vd[dSaldo] = Valore::Di(l.saldo);
            vd[dTotale] = Valore::Di(l.totale);
            // In the deposit pass the Comune and Stato parts of balance and total stay null,
            // although the overall balance and total are written.
            if (!p.acconto) {
                vd[dSaldoComune] = Valore::Di(l.saldoComune);
                vd[dSaldoStato] = Valore::Di(l.saldoStato);
                vd[dTotaleComune] = Valore::Di(l.totaleComune);
                vd[dTotaleStato] = Valore::Di(l.totaleStato);
            }
            insDettaglio.reset();
            for (size_t i = 0; i < vd.size(); ++i)
                Lega(insDettaglio, int(i) + 1, colDettaglio[i], vd[i]);
            insDettaglio.exec();
            insDettaglio.reset();
        }
    }
    // the cursors on the summary tables read them again
    memoria->notifyChange(QString::fromLatin1(NomeTabellaRiepilogo), 0, int(db::Table::Change::Delete), nullptr);
    memoria->notifyChange(QString::fromLatin1(NomeTabellaDettaglioRiepilogo), 0, int(db::Table::Change::Delete), nullptr);
}

void CalcoloIMU2021::Impl::Ravvedimento(const Passata& p, const std::vector<qint64>& id)
{
    // Without a recalculation object or summary rows there is nothing to visit, and the cursor's
    // range is left untouched.
    if (!ravvedimento || p.righe.empty())
        return;
    db::Table& t = Riepilogo();
    // Limits the search to this taxpayer's rows, which asks for an index led by the taxpayer's id.
    t.setRange({idSoggetto}, {idSoggetto});
    // rows in index order
    std::vector<size_t> ordine(p.righe.size());
    for (size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = i;
    // Positions are sorted instead of the rows, so that id[i] still belongs to righe[i].
    // Municipalities B, A, A give the order 1, 2, 0: the sort is stable and rows of the same
    // municipality keep their order of insertion.
    std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return p.righe[a].comune < p.righe[b].comune; });
    for (size_t i : ordine) {
        if (!t.locate(QStringLiteral("IDUNICO"), id[i]))
            continue;
        ravvedimento->RicalcolaRavvedimento(t, idSoggetto);
        // Posts an edit that the recalculation may have left open on the row, before the cursor
        // moves on.
        t.checkBrowseMode();
    }
}

void CalcoloIMU2021::Impl::Posiziona()
{
    // Deals with the caller's cursors alone. The summary cursor opened here gets its range when
    // the public Riepilogo is called.
    if (esterne.riepilogo) {
        esterne.riepilogo->setRange({idSoggetto}, {idSoggetto});
        esterne.riepilogo->first();
    }
    if (esterne.dettaglio)
        esterne.dettaglio->cancelRange();
}

QString CalcoloIMU2021::Impl::Passo(bool acconto)
{
    // Cleared before the early return, so that a call without a taxpayer does not leave the
    // messages of an earlier pass.
    erroriAliquote.clear();
    if (idSoggetto <= 0)
        return {};
    Prepara();
    // In a block CalcolaSoggetti has made this check once, ahead of its first transaction.
    if (!inBlocco)
        fonte.verifica();
    // pending edits of the caller's cursors go first
    for (db::Table* t : {esterne.immobili, esterne.riepilogo, esterne.dettaglio})
        if (t && t->active())
            t->checkBrowseMode();
    Passata p;
    p.acconto = acconto;
    try {
        // Both databases are covered together, so property figures and summaries are committed by
        // the same call. An exception leaves this scope without reaching the commit.
        db::Transaction tx(std::vector<std::shared_ptr<db::Database>>{dati, memoria});
        const std::vector<Letto> letti = LeggiImmobili(p);
        // The rates of each property's municipality are requested before the computation, which
        // then takes them from the same source.
        for (const Immobile& im : p.immobili)
            fonte.carica(im.comune);
        CalcolaPassata(p, fonte, precisioni);
        erroriAliquote = p.erroriAliquote;
        std::vector<qint64> id;
        {
            // Holds the observers of the lent cursors still during the writes. They are optional
            // because a missing or closed cursor is left out, and the inner scope releases them
            // before the commit.
            std::optional<db::ControlsDisabled> fermaImmobili, fermaRiepilogo;
            if (esterne.immobili && esterne.immobili->active())
                fermaImmobili.emplace(*esterne.immobili);
            if (esterne.riepilogo && esterne.riepilogo->active())
                fermaRiepilogo.emplace(*esterne.riepilogo);
            ScriviImmobili(p, letti);
            ScriviRiepilogo(p, id);
            // Needs the ids collected by ScriviRiepilogo, so it has to come after it.
            Ravvedimento(p, id);
        }
        tx.commit();
    } catch (...) {
        // The caller's cursors are positioned after a failure too. An error raised by that is
        // dropped, so the one that stopped the pass is the one rethrown.
        if (!inBlocco) {
            try {
                Posiziona();
            } catch (...) {
            }
        }
        throw;
    }
    if (!inBlocco)
        Posiziona();
    return p.avvisi;
}

// ---- public ----

CalcoloIMU2021::CalcoloIMU2021(const Archivio& archivio) : CalcoloIMU2021(archivio, Tabelle{}) {}

CalcoloIMU2021::CalcoloIMU2021(const Archivio& archivio, const Tabelle& esterne, RicalcoloRavvedimento* ravvedimento)
    : d(std::make_unique<Impl>(archivio, esterne, ravvedimento))
{
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
CalcoloIMU2021::~CalcoloIMU2021() = default;

void CalcoloIMU2021::ImpostaSoggetto(qint64 idSoggetto)
{
    // Nothing is computed or moved yet: the new taxpayer counts from the next pass.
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

int CalcoloIMU2021::CalcolaSoggetti(const std::vector<qint64>& soggetti, int blocco, const std::function<bool(int)>& prosegui)
{
    // Has to precede the loop, whose transactions use the two databases opened by it.
    d->Prepara();
    d->fonte.verifica();
    // With a block of 0 the inner loop would do no work and the outer one would not end. Five
    // taxpayers in blocks of 2 make transactions of 2, 2 and 1.
    blocco = std::max(blocco, 1);
    const qint64 prima = d->idSoggetto;
    int fatti = 0;
    bool fermo = false;
    d->inBlocco = true;
    try {
        while (!fermo && fatti < int(soggetti.size())) {
            db::Transaction tx(std::vector<std::shared_ptr<db::Database>>{d->dati, d->memoria});
            int nelBlocco = 0;
            while (!fermo && nelBlocco < blocco && fatti + nelBlocco < int(soggetti.size())) {
                d->idSoggetto = soggetti[size_t(fatti + nelBlocco)];
                // Deposit first: the balance pass reads the ACCONTO columns that this one writes.
                d->Passo(true);
                d->Passo(false);
                ++nelBlocco;
                // The callback hears of each finished taxpayer, including those of the block still
                // open. When it returns false the current block is committed as far as it got; an
                // empty callback means no stop.
                fermo = prosegui && !prosegui(fatti + nelBlocco);
            }
            tx.commit();
            // Added after the commit, so the returned number covers committed taxpayers only.
            fatti += nelBlocco;
        }
    } catch (...) {
        // Blocks committed earlier remain, and the open one is left without a commit. The flag and
        // the previous taxpayer are restored, so single passes work as before.
        d->inBlocco = false;
        d->idSoggetto = prima;
        throw;
    }
    d->inBlocco = false;
    d->idSoggetto = prima;
    return fatti;
}

const QString& CalcoloIMU2021::cErroriPerAliquoteMancanti() const
{
    // Holds the messages of the latest pass alone; the returned reference shows the new text once
    // another pass has run.
    return d->erroriAliquote;
}

void CalcoloIMU2021::ImpostaRavvedimento(RicalcoloRavvedimento* ravvedimento)
{
    // The object is not owned and has to live as long as passes may use it; null switches the step
    // off.
    d->ravvedimento = ravvedimento;
}

db::Table& CalcoloIMU2021::Immobili()
{
    return d->Immobili();
}

db::Table& CalcoloIMU2021::Riepilogo()
{
    db::Table& t = d->Riepilogo();
    // The cursor opened here is placed on the current taxpayer at each call, and so also follows
    // ImpostaSoggetto. A lent cursor is returned where it stands.
    if (!d->esterne.riepilogo) {
        t.setRange({d->idSoggetto}, {d->idSoggetto});
        t.first();
    }
    return t;
}

db::Table& CalcoloIMU2021::Dettaglio()
{
    // Returned without a range, so the details of a summary row have to be selected by the user of
    // the cursor.
    return d->Dettaglio();
}

} // namespace vx

/*
 * Builds the payment summary of one or more taxpayers in three stages: read the data, draw the
 * pages, hand the document to the print routine. LettoreRiepilogo gathers a taxpayer's properties
 * and summary sections from the archive and from its in-memory database into plain structures.
 * DisegnoRiepilogo draws those structures without touching a table, one run of pages per
 * municipality section. The summary rows must already be in the in-memory tables when a taxpayer
 * is read, which is why the multi-taxpayer print calls its calculation callback just before each
 * reading.
 */
#include "reports/RiepilogoVersamenti.h"

#include "core/Archivio.h"
#include "core/Documenti.h"
#include "core/ProgressBar.h"
#include "core/Routines.h"
#include "platform/Errors.h"
#include "platform/Formati.h"
#include "platform/Orologio.h"
#include "platform/Table.h"
#include "data/Schemi.h"
#include "platform/Sqlite.h"
#include "reports/TestiRiepilogo.h"
#include "tax/Riepilogo.h"

#include <QRegularExpression>

namespace vx {

using namespace report;

// ---- reading ----

namespace {

QString S(db::Table& t, const char* campo)
{
    return t.fieldByName(QString::fromLatin1(campo)).asString();
}

// A date up to 30 December 1899 counts as not set, just like an invalid one.
bool DataValida(const QDate& d)
{
    return d.isValid() && d > QDate(1899, 12, 30);
}

} // namespace

// The taxpayers' rows read with prepared statements of their own (properties, summary
// rows and their detail: many fields, many rows), the single rows through cursors.
class LettoreRiepilogo {
public:
    // The column lists built here fix the positions from which the reading methods take their
    // values, so a change in a field array has to be matched where the columns are read. The
    // properties come from the data archive, the summary and its detail from the in-memory
    // database.
    explicit LettoreRiepilogo(const Archivio& archivio)
    {
        archivio.apri(m_soggetti, Cartella::Dati, QStringLiteral("SOGGETTI"));
        archivio.apri(m_comuni, Cartella::Sistema, QStringLiteral("COMUNI"));
        archivio.apri(m_ravvope, Cartella::Dati, QStringLiteral("RAVVOPE"));
        QStringList colonne;
        for (const char* c : CampiImmobile)
            colonne << db::quoteId(QString::fromLatin1(c));
        // The monthly columns follow the property's own, month by month: QUOTA1, TIPO1 and so on
        // to IMPOSTANETTA1, then QUOTA2. With 18 fixed fields and 8 for each of 12 months the row
        // has 114 columns.
        for (int m = 1; m <= 12; ++m)
            for (const char* c : CampiMese)
                colonne << db::quoteId(QString::fromLatin1(c) + QString::number(m));
        m_immobili = db::Statement(archivio.dati()->handle(),
                                   QStringLiteral("SELECT %1 FROM IMMOBILI WHERE IDSOGGETTO = ?1 ORDER BY %2")
                                       .arg(colonne.join(QStringLiteral(", ")), Ordine(data::SchemaIMMOBILI())));
        colonne.clear();
        for (const CampoRiepilogo& c : CampiRIEPILOGO)
            colonne << db::quoteId(QString::fromLatin1(c.nome));
        sqlite3* memoria = archivio.memoria()->handle();
        m_riepilogo = db::Statement(memoria, QStringLiteral("SELECT %1 FROM RIEPILOGO WHERE IDSOGGETTO = ?1 ORDER BY %2")
                                                 .arg(colonne.join(QStringLiteral(", ")), Ordine(SchemaRIEPILOGO())));
        colonne.clear();
        for (const CampoRiepilogo& c : CampiDETTAGLIORIEPILOGO)
            colonne << db::quoteId(QString::fromLatin1(c.nome));
        m_dettaglio = db::Statement(memoria, QStringLiteral("SELECT %1 FROM DETTAGLIORIEPILOGO WHERE IDRIEPILOGO = ?1 ORDER BY %2")
                                                 .arg(colonne.join(QStringLiteral(", ")), Ordine(SchemaDETTAGLIORIEPILOGO())));
    }

    // The taxpayer comes first because it throws when the id is unknown, before the other two
    // queries are run.
    DatiRiepilogoVersamenti leggi(qint64 id)
    {
        DatiRiepilogoVersamenti dati;
        soggetto(id, dati.soggetto);
        immobili(id, dati.immobili);
        sezioni(id, dati.sezioni);
        return dati;
    }

private:
    // The order matters: immobili() reads these fields by a running column number, and their count
    // is where the monthly columns begin.
    static constexpr const char* CampiImmobile[] = {
        "COMUNE",   "MODALITACALCOLO", "TIPO",          "CATEGORIA", "SEZIONE",   "FOGLIO",
        "MAPPALE",  "SUB",             "STAMPASEMPREDETTAGLIOMENSILE", "RENDITA", "VALORE",
        "QUOTA",    "RIDUZIONEPERC",   "IMPONIBILE",    "ALIQUOTA",  "IMPOSTA",   "DETRAZIONIUTILIZZATE",
        "NUMEROTESTE"};
    static constexpr int NumImmobile = int(std::size(CampiImmobile));
    // Each name gets the month number appended in the query, and immobili() reads the eight by
    // their offset from the month's first column.
    static constexpr const char* CampiMese[] = {"QUOTA", "TIPO", "RIDUZIONEPERC", "IMPONIBILE", "ALIQUOTA",
                                                "IMPOSTALORDA", "DETRAZIONIUTILIZZATE", "IMPOSTANETTA"};
    static constexpr int NumMese = int(std::size(CampiMese));

    // ORDER BY of a table's primary index, as the table layer orders it.
    static QString Ordine(const db::TableDef& def)
    {
        QStringList parti;
        // The first index is taken as the primary one, so the table definition must have at least
        // one.
        const db::IndexDef& ix = def.indexes.front();
        for (const QString& c : ix.fields) {
            const db::FieldDef* f = def.field(c);
            QString p = db::quoteId(f ? f->name : c);
            // Only text columns take the collation. An index that ignores letter case, on a text
            // field COMUNE and a numeric field N, gives COMUNE COLLATE NOCASE, then N, then rowid.
            if (ix.caseInsensitive && f && (f->type == db::FieldType::String || f->type == db::FieldType::Memo))
                p += QStringLiteral(" COLLATE NOCASE");
            parti << p;
        }
        // Rows with equal keys fall back on their rowid, which keeps their order the same from one
        // print to the next.
        parti << QStringLiteral("rowid");
        return parti.join(QStringLiteral(", "));
    }

    void soggetto(qint64 id, SoggettoRiepilogo& s)
    {
        db::Table& t = m_soggetti;
        // Finding the key makes the row current, and all the field reads below depend on that.
        if (!t.findKey({id}))
            throw Errore(QStringLiteral("Soggetto non trovato"));
        s.id = id;
        s.cognome = S(t, "COGNOME-RAGSOC");
        s.nome = S(t, "NOME");
        s.natura = S(t, "NATURA");
        s.idires = S(t, "IDIRES");
        s.ncivicodires = S(t, "NCIVICODIRES");
        s.capdires = S(t, "CAPDIRES");
        s.ldires = S(t, "LDIRES");
        s.pdires = S(t, "PDIRES");
        s.isedeleg = S(t, "ISEDELEG");
        s.ncivicosedeleg = S(t, "NCIVICOSEDELEG");
        s.capsedeleg = S(t, "CAPSEDELEG");
        s.lsedeleg = S(t, "LSEDELEG");
        s.psedeleg = S(t, "PSEDELEG");
        s.telefono = S(t, "TELEFONO");
        s.fax = S(t, "FAX");
        s.cellulare = S(t, "CELLULARE");
        s.email = S(t, "EMAIL");
    }

    void immobili(qint64 id, std::vector<ImmobileRiepilogo>& r)
    {
        db::Statement& st = m_immobili;
        // The same prepared statement serves every taxpayer of a batch, and SQLite accepts a new
        // parameter only after the previous run has been reset.
        st.reset();
        st.bind(1, id);
        while (st.step()) {
            ImmobileRiepilogo i;
            // Advances with each read, so the reads must stay in the order of CampiImmobile; one
            // inserted or dropped would shift all the fields after it.
            int c = 0;
            i.comune = st.columnText(c++);
            i.modalita = st.columnText(c++);
            // Properties with mode X stay out of the summary altogether. Leaving in the middle of
            // the columns is harmless because the next step starts again from column 0.
            if (i.modalita == QLatin1String("X"))
                continue;
            i.tipo = st.columnText(c++);
            i.categoria = st.columnText(c++);
            i.sezione = st.columnText(c++);
            i.foglio = st.columnText(c++);
            i.mappale = st.columnText(c++);
            i.sub = st.columnText(c++);
            i.stampaSempreMensile = st.columnInt(c++) != 0;
            i.rendita = st.columnDouble(c++);
            i.valore = st.columnDouble(c++);
            i.quota = st.columnDouble(c++);
            i.riduzione = st.columnDouble(c++);
            i.imponibile = st.columnDouble(c++);
            i.aliquota = st.columnDouble(c++);
            i.imposta = st.columnDouble(c++);
            i.detrazioniUtilizzate = st.columnDouble(c++);
            i.numeroTeste = int(st.columnInt(c++));
            // The months are loaded under the same condition that later prints a monthly table;
            // for other properties they keep their initial values.
            if (i.stampaSempreMensile || i.modalita == QLatin1String("M")) {
                for (int m = 0; m < 12; ++m) {
                    // First column of month m, counted from 0. March is m = 2, so it starts at 18
                    // + 2 * 8 = 34 and its net tax is in column 41.
                    const int b = NumImmobile + m * NumMese;
                    MeseImmobileRiepilogo& x = i.mesi[size_t(m)];
                    x.quota = st.columnDouble(b);
                    // A month without a share keeps its other values unset, and the drawing skips
                    // it by the same test.
                    if (x.quota <= 0)
                        continue;
                    x.tipo = st.columnText(b + 1);
                    x.riduzione = st.columnDouble(b + 2);
                    x.imponibile = st.columnDouble(b + 3);
                    x.aliquota = st.columnDouble(b + 4);
                    x.lorda = st.columnDouble(b + 5);
                    x.detrazioni = st.columnDouble(b + 6);
                    x.netta = st.columnDouble(b + 7);
                }
            }
            r.push_back(std::move(i));
        }
    }

    void sezioni(qint64 id, std::vector<SezioneRiepilogo>& r)
    {
        db::Statement& st = m_riepilogo;
        st.reset();
        st.bind(1, id);
        while (st.step()) {
            SezioneRiepilogo sez;
            qint64 idRiepilogo = 0;
            // Sorts each column by its declared type: decimals go to the amounts, strings and
            // memos to the texts, both under the field's name, and the autoincrement value becomes
            // the key for the detail rows. Columns of other types are passed over. The drawing
            // code later asks for amounts and texts by these names.
            for (int c = 0; c < int(CampiRIEPILOGO.size()); ++c) {
                const CampoRiepilogo& campo = CampiRIEPILOGO[size_t(c)];
                const QString nome = QString::fromLatin1(campo.nome);
                if (campo.tipo == db::FieldType::Decimal)
                    sez.importi.insert(nome, st.columnDouble(c));
                else if (campo.tipo == db::FieldType::String || campo.tipo == db::FieldType::Memo)
                    sez.testi.insert(nome, st.columnText(c));
                else if (campo.tipo == db::FieldType::AutoInc)
                    idRiepilogo = st.columnInt(c);
            }
            sez.comune = sez.testi.value(QStringLiteral("COMUNE"));
            // When the municipality isn't in the table, the code stays unset, and the page heading
            // uses that to leave out the notice about the resolution.
            if (m_comuni.findKey({riepilogo::NomeComune(sez.comune)})) {
                sez.codice = S(m_comuni, "CODICE");
                sez.delibera2021 = m_comuni.fieldByName(QStringLiteral("DELIBERA2021")).asInteger();
            }
            // The detail has a statement of its own, so running it doesn't disturb the summary row
            // on which the outer loop stands.
            db::Statement& dt = m_dettaglio;
            dt.reset();
            dt.bind(1, idRiepilogo);
            while (dt.step()) {
                DettaglioRiepilogoVersamenti d;
                // Columns 0 and 1 are skipped. The numbers from 2 to 11 follow the order of
                // CampiDETTAGLIORIEPILOGO, so a change in that list must be carried over here.
                d.descrizione = dt.columnText(2);
                d.acconto = dt.columnDouble(3);
                d.accontoComune = dt.columnDouble(4);
                d.accontoStato = dt.columnDouble(5);
                d.saldo = dt.columnDouble(6);
                d.saldoComune = dt.columnDouble(7);
                d.saldoStato = dt.columnDouble(8);
                d.totale = dt.columnDouble(9);
                d.totaleComune = dt.columnDouble(10);
                d.totaleStato = dt.columnDouble(11);
                sez.dettagli.push_back(std::move(d));
            }
            // This key takes the municipality as written in the summary row, not the form returned
            // by NomeComune that the lookup above uses.
            if (m_ravvope.findKey({id, sez.comune})) {
                sez.ravvope = true;
                sez.scadenzaAcconto = m_ravvope.fieldByName(QStringLiteral("ACCONTO_DDISCA")).asDate();
                sez.scadenzaSaldo = m_ravvope.fieldByName(QStringLiteral("SALDO_DDISCA")).asDate();
            }
            r.push_back(std::move(sez));
        }
    }

    // The cursors and statements are opened once and reused for each taxpayer, so the reader is
    // tied to the archive it was built from.
    db::Table m_soggetti, m_comuni, m_ravvope;
    db::Statement m_immobili, m_riepilogo, m_dettaglio;
};

// Opens a reader for a single taxpayer; for several, the overload below shares one reader and
// avoids preparing the statements again each time.
DatiRiepilogoVersamenti LeggiRiepilogoVersamenti(const Archivio& archivio, qint64 id)
{
    return LettoreRiepilogo(archivio).leggi(id);
}

std::vector<DatiRiepilogoVersamenti> LeggiRiepilogoVersamenti(const Archivio& archivio, const std::vector<qint64>& soggetti,
                                                              const std::function<bool(qint64)>& prima)
{
    LettoreRiepilogo lettore(archivio);
    std::vector<DatiRiepilogoVersamenti> r;
    r.reserve(soggetti.size());
    for (qint64 id : soggetti) {
        // The callback runs before the taxpayer's rows are read, so it can still produce them.
        // When it returns false, the taxpayers already read are dropped too, and the caller gets
        // an empty list rather than a partial one.
        if (prima && !prima(id))
            return {};
        r.push_back(lettore.leggi(id));
    }
    return r;
}

// ---- texts ----

namespace {

QString Importo(double v, int decimali = 2)
{
    return QStringLiteral("€ ") + Formati::numero(v, decimali);
}

QString Percento(double v, int decimali = 2)
{
    return Formati::numero(v, decimali) + u'%';
}

} // namespace

// ---- the report ----

namespace {

const QColor Grigio(128, 128, 128);
const QColor Argento(192, 192, 192);

using namespace riepilogo;

// Adds up the total fields that belong to one instalment, 1 for the advance and 2 for the balance.
double SommaRata(const SezioneRiepilogo& s, int rata)
{
    double somma = 0;
    for (const QString& campo : CampiTotaleRata(rata))
        somma += s.importo(campo);
    return somma;
}

// Draws the whole document through the callbacks of Report. The taxpayer and section indexes are
// shared state: corpo() moves them, and nuovaPagina() reads them to know whose heading to print.
// They must therefore point at the right section before a page is opened, not after.
class DisegnoRiepilogo {
public:
    DisegnoRiepilogo(const std::vector<DatiRiepilogoVersamenti>& soggetti, bool lAcconto, const QDate& oggi)
        : m_soggetti(soggetti), m_acconto(lAcconto), m_oggi(oggi)
    {
    }

    // The callbacks capture this object, which is enough because Esegui runs them before the
    // method returns.
    Documento esegui()
    {
        Report r(Unita::Centimetri, Orientamento::Orizzontale);
        r.BeforePrint = [this](Report& rp) { primaDellaStampa(rp); };
        r.OnNewPage = [this](Report& rp) { nuovaPagina(rp); };
        r.OnPrint = [this](Report& rp) { corpo(rp); };
        r.OnPrintFooter = [this](Report& rp) { piede(rp); };
        return r.Esegui();
    }

private:
    const DatiRiepilogoVersamenti& soggetto() const { return m_soggetti[m_soggetto]; }
    // Null when the taxpayer has no section at the current index, for example when there are no
    // sections at all; the page then has no municipality heading.
    const SezioneRiepilogo* sezione() const
    {
        const auto& s = soggetto().sezioni;
        return m_sezione < s.size() ? &s[m_sezione] : nullptr;
    }

    // Sets every attribute on each call, so a bold, underline or italic left on by an earlier
    // block doesn't carry over.
    static void font(Report& rp, double punti, bool grassetto, bool sottolineato = false, bool corsivo = false)
    {
        rp.SetFont(QStringLiteral("Arial"), punti);
        rp.SetBold(grassetto);
        rp.SetUnderline(sottolineato);
        rp.SetItalic(corsivo);
        rp.SetFontColor(QColor(0, 0, 0));
    }

    // With an x the stop starts at that position; without one it follows the stop before it. Rows
    // are therefore built by giving 1.4 to the first cell and only a width to the others.
    static void stop(Report& rp, std::optional<double> x, double larghezza, Giustifica g, double margine,
                     bool regole, int grigio = 0)
    {
        rp.SetTab(x, g, larghezza, margine, regole ? BordoTutti : BordoNessuno, grigio);
    }

    void primaDellaStampa(Report& rp)
    {
        m_intestazioneTabella = true;
        // the body stops above the foot's line (the print date and the page number)
        font(rp, 7, false);
        // The foot is printed at 19.7 cm, so the body ends one ascent and 0.1 cm higher. The
        // 7-point font has to be set first because its ascent is what gets measured: an ascent of
        // 6.3 points is about 0.22 cm and puts the limit near 19.38.
        rp.SetBodyBottom(19.7 - rp.DaPunti(AscesaPunti(rp.font())) - 0.1);
    }

    // Draws the frame, the taxpayer's heading and the municipality, then leaves the property
    // table's column stops and an 8-point font in force. A page break among the property rows can
    // therefore go straight on printing cells, while any other block has to set its own stops
    // after a break.
    void nuovaPagina(Report& rp)
    {
        // With no taxpayers the current one can't be looked up, so the page is left blank.
        if (m_soggetti.empty())
            return;
        const SoggettoRiepilogo& s = soggetto().soggetto;
        rp.Home();
        const double W = rp.PageWidth(), H = rp.PageHeight();
        rp.SetPen(Grigio, 4);
        rp.Rectangle(1.1, 1.1, W - 1.1, H - 1.1);
        rp.SetPen(Argento, 4);
        rp.Rectangle(1.15, 1.15, W - 1.15, H - 1.15);
        // Back to a thin pen after the two frames, so that the cell borders don't come out at
        // their width of 4.
        rp.SetPen(Grigio, 1);

        font(rp, 11, true);
        rp.NewLine();
        rp.NewLine();
        rp.NewLine();
        rp.ClearTabs();
        stop(rp, 1.4, 19, Giustifica::Sinistra, 5, false, 10);
        stop(rp, std::nullopt, 7.85, Giustifica::Destra, 5, false, 10);
        // Trimmed because a taxpayer without a first name would otherwise keep the two separating
        // spaces.
        rp.PrintTab((s.cognome + QStringLiteral("  ") + s.nome).trimmed());
        rp.PrintTab(Utf8(TitoloTesta));
        rp.NewLine();

        font(rp, 9, false);
        rp.ClearTabs();
        stop(rp, 1.4, 18.5, Giustifica::Sinistra, 5, false);
        auto riga = [&rp](const QString& t) {
            rp.PrintTab(t);
            rp.NewLine();
        };
        // A person gets the residence and a legal entity the registered office; with another value
        // of natura no address is printed. A person without a postcode gets "Roma (RM)" instead of
        // "00100 - Roma (RM)".
        if (s.natura == QLatin1String("PERSONA FISICA")) {
            riga(s.idires + QStringLiteral(", ") + s.ncivicodires);
            if (!s.capdires.isEmpty())
                riga(s.capdires + QStringLiteral(" - ") + s.ldires + QStringLiteral(" (") + s.pdires + u')');
            else
                riga(s.ldires + QStringLiteral(" (") + s.pdires + u')');
        } else if (s.natura == QLatin1String("PERSONA GIURIDICA")) {
            riga(s.isedeleg + QStringLiteral(", ") + s.ncivicosedeleg);
            riga(s.capsedeleg + QStringLiteral(" - ") + s.lsedeleg + QStringLiteral(" (") + s.psedeleg + u')');
        }
        const QString contatti = Contatti(s.telefono, s.fax, s.cellulare);
        if (!contatti.isEmpty())
            riga(contatti);
        if (!s.email.isEmpty())
            riga(QStringLiteral("e-mail: ") + s.email);
        rp.NewLine();

        rp.ClearTabs();
        stop(rp, 1.4, 27.1, Giustifica::Centro, 5, false);
        font(rp, 11, true, true);
        if (const SezioneRiepilogo* sez = sezione()) {
            rp.PrintTab(IntestazioneComune(sez->comune, sez->codice));
            // The code is tested for presence: a municipality not found in the table has a zero
            // resolution field too, and would otherwise get the notice. In an advance-only print
            // the text is left out and just the line is added.
            if (sez->codice && sez->delibera2021 == 0) {
                rp.NewLine();
                if (!m_acconto) {
                    // Each change starts from the size then in force, so the two cancel out: 11
                    // points, 9 for the notice, 11 again.
                    rp.SetFontSize(rp.font().punti - 2);
                    rp.NewLine();
                    rp.SetUnderline(false);
                    rp.PrintTab(Utf8(AvvisoDelibera));
                    rp.SetFontSize(rp.font().punti + 2);
                }
            }
        }
        rp.NewLine();
        font(rp, 8, true);
        rp.NewLine();
        rp.NewLine();

        // The captions appear only on the first page of a section; the pages that continue it
        // start directly with rows.
        if (m_intestazioneTabella) {
            struct Didascalia {
                const char* testo;
                double larghezza;
                Giustifica g;
                double margine;
            };
            // Sixteen captions stand over eighteen body columns. Aliquota, 2.2 wide, covers the
            // tax name and the rate (0.8 + 1.4), and Detrazioni, 1.8 wide, covers the head count
            // and the amount (0.4 + 1.4). Both rows add up to 26.9, so a changed width must be
            // changed in both tables.
            static const Didascalia didascalie[] = {
                {"#", 0.6, Giustifica::Centro, 5},           {"Tipo", 5.7, Giustifica::Sinistra, 5},
                {"Sez.", 0.8, Giustifica::Centro, 0},        {"Fgl.", 0.8, Giustifica::Centro, 5},
                {"Num.", 0.9, Giustifica::Centro, 2},        {"Sub.", 0.8, Giustifica::Centro, 2},
                {"Cat.", 0.8, Giustifica::Centro, 5},        {"Rendita", 1.7, Giustifica::Centro, 5},
                {"Valore", 2.1, Giustifica::Centro, 5},      {"Quota", 1.4, Giustifica::Centro, 5},
                {"Riduzione", 1.5, Giustifica::Centro, 0},   {"Imponibile", 2.2, Giustifica::Centro, 5},
                {"Aliquota", 2.2, Giustifica::Centro, 5},    {"Imp. Lorda", 1.8, Giustifica::Centro, 5},
                {"Detrazioni¹", 1.8, Giustifica::Centro, 5}, {"Imp. Netta", 1.8, Giustifica::Centro, 5},
            };
            rp.ClearTabs();
            bool primo = true;
            for (const Didascalia& d : didascalie) {
                stop(rp, primo ? std::optional<double>(1.4) : std::nullopt, d.larghezza, d.g, d.margine, true);
                primo = false;
            }
            rp.SetBold(true);
            for (const Didascalia& d : didascalie)
                rp.PrintTab(QString::fromUtf8(d.testo));
            rp.SetBold(false);
            rp.NewLine();
            rp.NewLine();
        }

        static const std::pair<double, Giustifica> corpo[] = {
            {0.6, Giustifica::Destra}, {5.7, Giustifica::Sinistra}, {0.8, Giustifica::Centro}, {0.8, Giustifica::Destra},
            {0.9, Giustifica::Destra}, {0.8, Giustifica::Destra},   {0.8, Giustifica::Destra},  {1.7, Giustifica::Destra},
            {2.1, Giustifica::Destra}, {1.4, Giustifica::Destra},   {1.5, Giustifica::Destra},  {2.2, Giustifica::Destra},
            {0.8, Giustifica::Destra}, {1.4, Giustifica::Destra},   {1.8, Giustifica::Destra},  {0.4, Giustifica::Centro},
            {1.4, Giustifica::Destra}, {1.8, Giustifica::Destra},
        };
        rp.ClearTabs();
        for (int i = 0; i < 18; ++i) {
            // Column 15 is the head count, only 0.4 cm wide, and gets a smaller margin to leave
            // room for the digit. Column 12, the tax name, is the shaded one.
            const double margine = i == 15 ? 1 : 2;
            stop(rp, i == 0 ? std::optional<double>(1.4) : std::nullopt, corpo[i].first, corpo[i].second, margine, true,
                 i == 12 ? 5 : 0);
        }
        rp.SetBold(false);
        // Cleared once the captions have been handled; corpo() sets it again before it opens the
        // page of another section or taxpayer.
        m_intestazioneTabella = false;
    }

    // Font and position are saved and restored, so printing the foot leaves the body's state as it
    // was.
    void piede(Report& rp)
    {
        rp.PushFont();
        rp.SavePos();
        font(rp, 7, false);
        rp.PrintXY(1.45, 19.7, QStringLiteral("Stampato in data ") + Formati::data(m_oggi));
        rp.PrintXY(27.35, 19.7, QStringLiteral("Pagina ") + QString::number(rp.CurrentPage()));
        rp.RestorePos();
        rp.PopFont();
    }

    // The first taxpayer and section are drawn on the page already open; each later one gets a new
    // page. A taxpayer without sections still has a page, with the heading and the empty table's
    // captions.
    void corpo(Report& rp)
    {
        for (m_soggetto = 0; m_soggetto < m_soggetti.size(); ++m_soggetto) {
            if (m_soggetto > 0) {
                // After the previous taxpayer's loop the index stands past its last section, so it
                // must return to 0 before the new page looks up its heading.
                m_sezione = 0;
                m_intestazioneTabella = true;
                rp.NewPage();
            }
            const auto& sezioni = soggetto().sezioni;
            for (m_sezione = 0; m_sezione < sezioni.size(); ++m_sezione) {
                const SezioneRiepilogo& sez = sezioni[m_sezione];
                sezioneComune(rp, sez);
                rp.NewLine();
                if (m_sezione + 1 < sezioni.size()) {
                    // The index moves ahead just for the page break, so that the heading names the
                    // section about to start, and then steps back because the loop advances it as
                    // well. After section 0 it is 1 during NewPage, 0 again, and 1 on the next
                    // turn.
                    ++m_sezione;
                    m_intestazioneTabella = true;
                    rp.NewPage();
                    --m_sezione;
                }
            }
        }
    }

    // Returns pointers into the taxpayer's own list, valid as long as that list isn't changed. The
    // municipality must match the section's exactly, letter case included.
    std::vector<const ImmobileRiepilogo*> elencati(const QString& comune) const
    {
        std::vector<const ImmobileRiepilogo*> r;
        for (const ImmobileRiepilogo& i : soggetto().immobili)
            if (i.modalita != QLatin1String("X") && i.comune == comune)
                r.push_back(&i);
        return r;
    }

    // An annual property has its figures in the main table; one that asks for the monthly detail
    // counts as not annual even when its mode is A.
    static bool Annuale(const ImmobileRiepilogo& i)
    {
        return i.modalita == QLatin1String("A") && !i.stampaSempreMensile;
    }

    // Prints a section from top to bottom: the property table, the monthly tables, the notes those
    // rows called for, and the four closing blocks. The property table relies on the column stops
    // left by nuovaPagina().
    void sezioneComune(Report& rp, const SezioneRiepilogo& sez)
    {
        bool notaDetrazioni = false, notaConcordato = false;
        // Both loops below run over this one list and count from 1, which is what makes the
        // numbers in the two tables agree.
        const auto immobili = elencati(sez.comune);
        // the property table
        int n = 1;
        for (const ImmobileRiepilogo* i : immobili) {
            if (rp.LinesLeft() < 6)
                rp.NewPage();
            // Stands in for the annual figures and points to the monthly table: the second
            // property shows "(*2)", the mark that opens the title of its monthly table.
            const QString rif = QStringLiteral("(*") + QString::number(n) + u')';
            const bool annuale = Annuale(*i);
            rp.PrintTab(QString::number(n));
            rp.PrintTab(annuale ? TestoTipoImmobile(i->tipo, i->categoria)
                                : QStringLiteral("VEDI CALCOLO MENSILE (*") + QString::number(n) + u')');
            rp.PrintTab(i->sezione);
            rp.PrintTab(i->foglio);
            rp.PrintTab(i->mappale);
            rp.PrintTab(i->sub);
            rp.PrintTab(i->categoria);
            rp.PrintTab(Importo(i->rendita));
            rp.PrintTab(Importo(i->valore));
            rp.PrintTab(annuale ? Percento(i->quota) : rif);
            rp.PrintTab(annuale ? Percento(i->riduzione) : rif);
            rp.PrintTab(annuale ? Importo(i->imponibile) : rif);
            // The tax name is printed one point smaller to fit its 0.8 cm column, and the size is
            // restored for the cells after it.
            rp.SetFontSize(rp.font().punti - 1);
            rp.PrintTab(QStringLiteral("IMU"));
            rp.SetFontSize(rp.font().punti + 1);
            QString aliquota = rif;
            if (annuale) {
                // A rate of zero or less is an exemption. For a type that starts with the
                // agreed-rent text the rate gets a star, and the flag makes the matching note
                // appear below the tables.
                if (i->aliquota <= 0) {
                    aliquota = QStringLiteral("Esente");
                } else {
                    aliquota = TestoAliquotaBreve(i->aliquota) + u'%';
                    if (i->tipo.startsWith(Utf8(UsoConcordato))) {
                        aliquota = QStringLiteral("* ") + aliquota;
                        notaConcordato = true;
                    }
                }
            }
            rp.PrintTab(aliquota);
            // The stored tax is already net, so the gross amount is rebuilt by adding the
            // deductions used: 300 net and 200 of deductions print as 500 gross.
            rp.PrintTab(Importo(i->imposta + i->detrazioniUtilizzate));
            // A head count prints the number and calls for the note on deductions; without one an
            // empty cell keeps the following amounts in their columns.
            if (i->numeroTeste >= 1) {
                rp.PrintTab(QString::number(i->numeroTeste));
                notaDetrazioni = true;
            } else {
                rp.PrintTab(QString());
            }
            rp.PrintTab(Importo(i->detrazioniUtilizzate));
            rp.PrintTab(Importo(i->imposta));
            rp.NewLine();
            ++n;
        }
        // the monthly tables
        n = 1;
        for (const ImmobileRiepilogo* i : immobili) {
            if (!i->stampaSempreMensile && i->modalita != QLatin1String("M")) {
                // A skipped property still uses up its number. If the first is annual and the
                // second monthly, the only monthly table must be headed "(*2)", as in the main
                // table.
                ++n;
                continue;
            }
            rp.NewLine();
            // Title, captions, twelve months and the total take 15 lines, so asking for 20 keeps a
            // monthly table on one page.
            if (rp.LinesLeft() < 20)
                rp.NewPage();
            rp.SetBold(true);
            rp.ClearTabs();
            // The two title cells span the nine columns below: the first five widths add up to
            // 13.3 and the last four to 6.8.
            stop(rp, 1.4, 13.3, Giustifica::Centro, 5, true);
            stop(rp, std::nullopt, 6.8, Giustifica::Centro, 5, true);
            rp.PrintTab(QStringLiteral("(*") + QString::number(n) + QStringLiteral(") Dettaglio calcoli mensili per immobile n. ")
                        + QString::number(n));
            rp.PrintTab(QStringLiteral("IMU"));
            rp.NewLine();
            static const double larghezze[] = {1.3, 6.5, 1.6, 1.6, 2.3, 1.4, 1.8, 1.8, 1.8};
            rp.ClearTabs();
            for (int c = 0; c < 9; ++c)
                stop(rp, c == 0 ? std::optional<double>(1.4) : std::nullopt, larghezze[c],
                     c == 1 ? Giustifica::Sinistra : Giustifica::Centro, c == 3 ? 0 : 5, true);
            for (const char* c : ColonneMensili)
                rp.PrintTab(Utf8(c));
            rp.NewLine();
            rp.SetBold(false);
            // The captions are centred, but the figures need right alignment, so the same widths
            // are set again with other alignments.
            rp.ClearTabs();
            for (int c = 0; c < 9; ++c)
                stop(rp, c == 0 ? std::optional<double>(1.4) : std::nullopt, larghezze[c],
                     c == 0 ? Giustifica::Centro : c == 1 ? Giustifica::Sinistra : Giustifica::Destra, 5, true);
            for (int m = 0; m < 12; ++m) {
                const MeseImmobileRiepilogo& x = i->mesi[size_t(m)];
                // Months without a share are left out, so a property held from April to December
                // has nine rows.
                if (x.quota <= 0)
                    continue;
                rp.PrintTab(Utf8(Mesi[size_t(m)]));
                // The category comes from the property, since a month stores only its own type.
                rp.PrintTab(TestoTipoImmobile(x.tipo, i->categoria));
                rp.PrintTab(TestoAliquotaBreve(x.quota) + u'%');
                rp.PrintTab(Percento(x.riduzione));
                rp.PrintTab(Importo(x.imponibile));
                rp.PrintTab(x.aliquota <= 0 ? QStringLiteral("Esente") : TestoAliquotaBreve(x.aliquota) + u'%');
                rp.PrintTab(Importo(x.lorda));
                rp.PrintTab(x.detrazioni > 0 ? Importo(x.detrazioni) : QString());
                rp.PrintTab(Importo(x.netta));
                rp.NewLine();
            }
            // Seven blank cells bring the totals under the deductions and net tax columns. The
            // totals are the property's stored figures, not a sum of the rows above.
            for (int c = 0; c < 7; ++c)
                rp.PrintTab(QString());
            rp.PrintTab(i->detrazioniUtilizzate > 0 ? Importo(i->detrazioniUtilizzate) : QString());
            rp.PrintTab(Importo(i->imposta));
            rp.NewLine();
            ++n;
        }
        // the notes
        auto nota = [&rp](const QString& testo) {
            // The space is checked before the stops are set, because a new page replaces them with
            // those of the property table. The note leaves its line open; the next note or block
            // ends it.
            if (rp.LinesLeft() < 5)
                rp.NewPage();
            rp.NewLine();
            font(rp, 8, false);
            rp.ClearTabs();
            stop(rp, 1.4, 27.1, Giustifica::Sinistra, 5, false);
            rp.PrintTab(testo);
        };
        if (notaDetrazioni)
            nota(Utf8(NotaDetrazioni));
        if (notaConcordato)
            nota(Utf8(NotaConcordato));
        bloccoPerUso(rp, sez);
        bloccoPerTributo(rp, sez);
        bloccoRimborso(rp, sez);
        bloccoRavvedimento(rp, sez);
    }

    // Prints the amounts by use of the property, each split into the municipality's share, the
    // State's share and their total. An advance-only print fills just the first of the three
    // groups and leaves the other stops unused.
    void bloccoPerUso(Report& rp, const SezioneRiepilogo& sez)
    {
        int righe = 0;
        // Counts just the detail rows that will be printed, by the same test as the loop below.
        for (const auto& d : sez.dettagli)
            righe += d.totale > 0 ? 1 : 0;
        // Besides its own lines the block wants 12 more left on the page. With 4 detail rows it
        // needs 10, so it stays with 22 lines left and moves to a new page with 21.
        if (6 + righe > rp.LinesLeft() - 12)
            rp.NewPage();
        else
            rp.NewLine();
        rp.ClearTabs();
        stop(rp, 1.4, 27.1, Giustifica::Centro, 5, false);
        font(rp, 10, true, true);
        rp.PrintTab(Utf8(TitoloVersamenti));
        rp.NewLine();
        rp.NewLine();

        font(rp, 9, true);
        rp.ClearTabs();
        // The three sets of stops in this block have the same overall width, 26.9: 7.1 + 3 * 6.6
        // for the groups, 7.1 + 9 * 2.2 for their parts, and 6.1 + 1.0 + 9 * 2.2 for the rows.
        // That keeps the vertical rules aligned.
        stop(rp, 1.4, 7.1, Giustifica::Destra, 1, false);
        for (int i = 0; i < 3; ++i)
            stop(rp, std::nullopt, 6.6, Giustifica::Centro, 5, true);
        rp.PrintTab(QString());
        for (int g = 0; g < (m_acconto ? 1 : 3); ++g)
            rp.PrintTab(Utf8(GruppiPerUso[size_t(g)]));
        rp.NewLine();
        rp.SetBold(false);

        rp.ClearTabs();
        stop(rp, 1.4, 7.1, Giustifica::Destra, 1, true);
        for (int i = 0; i < 9; ++i)
            stop(rp, std::nullopt, 2.2, Giustifica::Centro, 0, true);
        rp.PrintTab(QString());
        for (int g = 0; g < (m_acconto ? 1 : 3); ++g)
            for (const char* p : PartiPerUso)
                rp.PrintTab(Utf8(p));
        rp.NewLine();

        rp.ClearTabs();
        stop(rp, 1.4, 6.1, Giustifica::Destra, 3, true);
        stop(rp, std::nullopt, 1.0, Giustifica::Destra, 5, true, 5);
        for (int i = 0; i < 9; ++i)
            stop(rp, std::nullopt, 2.2, Giustifica::Destra, 5, true);
        for (const auto& d : sez.dettagli) {
            if (d.totale <= 0)
                continue;
            rp.PrintTab(TestoTipoImmobile(d.descrizione, QString()));
            rp.PrintTab(QStringLiteral("IMU"));
            rp.PrintTab(Importo(d.accontoComune));
            rp.PrintTab(Importo(d.accontoStato));
            rp.PrintTab(Importo(d.acconto));
            if (!m_acconto) {
                // The order repeats that of the advance, municipality, State and total, first for
                // the balance and then for the year.
                for (double v : {d.saldoComune, d.saldoStato, d.saldo, d.totaleComune, d.totaleStato, d.totale})
                    rp.PrintTab(Importo(v));
            }
            rp.NewLine();
        }

        rp.ClearTabs();
        stop(rp, 1.4, 7.1, Giustifica::Destra, 3, true);
        for (int i = 0; i < 9; ++i)
            stop(rp, std::nullopt, 2.2, Giustifica::Destra, 5, true);
        rp.SetBold(true);
        rp.PrintTab(QStringLiteral("TOTALI"));
        // The totals come from the summary row's own fields, in the column order of the rows
        // above, and aren't added up from the detail. The line stays open at the end of the block.
        QStringList campi = {"TOTALE1-COMUNE", "TOTALE1-STATO", "TOTALE1"};
        if (!m_acconto)
            campi << "TOTALE2-COMUNE" << "TOTALE2-STATO" << "TOTALE2" << "TOTALE-COMUNE" << "TOTALE-STATO" << "TOTALE";
        for (const QString& c : campi)
            rp.PrintTab(Importo(sez.importo(c)));
        rp.SetBold(false);
    }

    // Prints the amounts by tax code, one row for each code with something due in the year,
    // followed by the totals of the instalments.
    void bloccoPerTributo(Report& rp, const SezioneRiepilogo& sez)
    {
        int linee = 0;
        for (const LineaTributo& l : LineeTributo)
            linee += sez.importo(CampoAnnuale(l)) > 0 ? 1 : 0;
        // The fixed part takes 8 lines: with 3 codes the block needs 11 and moves to a new page
        // when only 10 are left.
        if (8 + linee > rp.LinesLeft()) {
            rp.NewPage();
        } else {
            // The first of these ends the totals row left open by the block before; the second
            // leaves a blank line.
            rp.NewLine();
            rp.NewLine();
        }
        font(rp, 9, false);
        rp.ClearTabs();
        stop(rp, 1.4, 1.0, Giustifica::Centro, 1, false);
        stop(rp, std::nullopt, 8.3, Giustifica::Sinistra, 1, false);
        for (int i = 0; i < 4; ++i)
            stop(rp, std::nullopt, 2.8, Giustifica::Centro, 0, true);
        rp.SetBold(true);
        rp.PrintTab(QString());
        rp.PrintTab(QString());
        for (int r = 0; r < (m_acconto ? 1 : 3); ++r)
            rp.PrintTab(Utf8(RatePerTributo[size_t(r)]));
        rp.NewLine();
        rp.SetBold(false);
        rp.SetItalic(true);
        rp.PrintTab(QString());
        rp.PrintTab(QString());
        for (int r = 0; r < (m_acconto ? 1 : 3); ++r)
            rp.PrintTab(Utf8(ScadenzePerTributo[size_t(r)]));
        rp.NewLine();
        rp.SetItalic(false);

        rp.ClearTabs();
        stop(rp, 1.4, 1.0, Giustifica::Centro, 1, true);
        stop(rp, std::nullopt, 7.3, Giustifica::Sinistra, 5, true);
        stop(rp, std::nullopt, 1.0, Giustifica::Destra, 5, true, 5);
        for (int i = 0; i < 4; ++i)
            stop(rp, std::nullopt, 2.8, Giustifica::Destra, 5, true);
        for (const LineaTributo& l : LineeTributo) {
            // The annual amount only decides whether the row appears. The figures shown are the
            // two instalments, and the last cell is their sum, so the row agrees with itself.
            if (sez.importo(CampoAnnuale(l)) <= 0)
                continue;
            const double prima = sez.importo(CampoRata(l, 1));
            const double seconda = sez.importo(CampoRata(l, 2));
            rp.PrintTab(Codice(l));
            rp.PrintTab(Utf8(l.descrizione));
            rp.PrintTab(QStringLiteral("IMU"));
            rp.PrintTab(Importo(prima));
            if (!m_acconto) {
                rp.PrintTab(Importo(seconda));
                rp.PrintTab(Importo(prima + seconda));
            }
            rp.NewLine();
        }

        rp.ClearTabs();
        stop(rp, 1.4, 9.3, Giustifica::Destra, 5, true);
        for (int i = 0; i < 4; ++i)
            stop(rp, std::nullopt, 2.8, Giustifica::Destra, 5, true);
        // These sums come from the instalments' total fields rather than from the rows printed
        // above.
        const double s1 = SommaRata(sez, 1), s2 = SommaRata(sez, 2);
        rp.SetBold(true);
        rp.PrintTab(QStringLiteral("TOTALI"));
        rp.PrintTab(Importo(s1));
        if (!m_acconto) {
            rp.PrintTab(Importo(s2));
            rp.PrintTab(Importo(s1 + s2));
        }
        rp.NewLine();
        rp.SetBold(false);
    }

    // Prints the refund notice of the section, if there is one. A text missing from the row reads
    // as empty and prints nothing. The stops are pushed and popped, so those of the caller return
    // afterwards.
    void bloccoRimborso(Report& rp, const SezioneRiepilogo& sez)
    {
        const QString avviso = sez.testi.value(QStringLiteral("AVVISORIMBORSO"));
        if (avviso.isEmpty())
            return;
        rp.PushTabs();
        rp.ClearTabs();
        stop(rp, 1.4, 26.9, Giustifica::Sinistra, 1, false);
        rp.NewLine();
        font(rp, 9, false, false, true);
        // a notice of several refunds: one line each
        const QStringList righe = avviso.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
        // The line break goes before each line but the first, so the last one is closed once,
        // after the loop. Empty lines were dropped by the split: two lines separated by a blank
        // one print as two.
        for (int i = 0; i < righe.size(); ++i) {
            if (i > 0)
                rp.NewLine();
            rp.PrintTab(righe[i]);
        }
        rp.NewLine();
        rp.SetItalic(false);
        rp.PopTabs();
    }

    // Prints penalties and interest for late payment, with the due dates used when they were set
    // by hand. Nothing appears when no code has such an amount in either instalment.
    void bloccoRavvedimento(Report& rp, const SezioneRiepilogo& sez)
    {
        int voci = 0;
        // A code with an amount in both instalments counts twice, because it also gets two rows
        // below.
        for (const LineaTributo& l : LineeTributo)
            for (int rata : {1, 2})
                voci += sez.importo(CampoRata(l, rata) + QStringLiteral("_SANZINT")) > 0 ? 1 : 0;
        if (voci == 0)
            return;
        if (rp.LinesLeft() < 6 + voci)
            rp.NewPage();
        rp.NewLine();
        rp.ClearTabs();
        stop(rp, 1.4, 27.1, Giustifica::Centro, 5, false);
        font(rp, 10, true, true);
        rp.PrintTab(Utf8(TitoloRavvedimento));
        rp.NewLine();
        // The dates are shown when the row exists and at least one of them is set; the other falls
        // back on the ordinary date. With only the advance set to 30 June 2021, the balance is
        // shown as 16 December 2021.
        if (sez.ravvope && (DataValida(sez.scadenzaAcconto) || DataValida(sez.scadenzaSaldo))) {
            const QDate a = DataValida(sez.scadenzaAcconto) ? sez.scadenzaAcconto : QDate(2021, 6, 16);
            const QDate b = DataValida(sez.scadenzaSaldo) ? sez.scadenzaSaldo : QDate(2021, 12, 16);
            rp.PrintTab(QStringLiteral("Scadenza acconto: ") + DataInLettere(a) + QStringLiteral(" - Scadenza saldo: ")
                        + DataInLettere(b));
            rp.NewLine();
        }
        font(rp, 9, false);
        rp.NewLine();
        // The centred stop served the title and the dates; the rows need six columns of their own.
        rp.ClearTabs();
        stop(rp, 1.4, 1.0, Giustifica::Centro, 1, true);
        stop(rp, std::nullopt, 7.3, Giustifica::Sinistra, 5, true);
        stop(rp, std::nullopt, 1.0, Giustifica::Destra, 5, true, 5);
        stop(rp, std::nullopt, 2.5, Giustifica::Sinistra, 5, true);
        stop(rp, std::nullopt, 9.3, Giustifica::Sinistra, 5, true);
        stop(rp, std::nullopt, 2.5, Giustifica::Destra, 5, true);
        // The instalment is the outer loop, so all the advance rows come before the balance rows.
        for (int rata : {1, 2}) {
            for (const LineaTributo& l : LineeTributo) {
                const QString campo = CampoRata(l, rata) + QStringLiteral("_SANZINT");
                const double v = sez.importo(campo);
                if (v <= 0)
                    continue;
                rp.PrintTab(Codice(l));
                rp.PrintTab(Utf8(l.descrizione));
                rp.PrintTab(QStringLiteral("IMU"));
                rp.PrintTab(rata == 1 ? QStringLiteral("ACCONTO") : QStringLiteral("SALDO"));
                // The explanation of the calculation is a text field whose name is the amount's
                // name plus _CALCOLO; a missing one leaves the cell empty.
                rp.PrintTab(sez.testi.value(campo + QStringLiteral("_CALCOLO")));
                rp.PrintTab(Importo(v));
                rp.NewLine();
            }
        }
    }

    // Held by reference: the caller's list must outlive the drawing object.
    const std::vector<DatiRiepilogoVersamenti>& m_soggetti;
    bool m_acconto;
    QDate m_oggi;
    size_t m_soggetto = 0;
    size_t m_sezione = 0;
    // True when the next page opened begins a section and so needs the table captions.
    bool m_intestazioneTabella = true;
};

} // namespace

// The print date is a parameter, so the same data and date give the same pages whatever the day.
// An empty list gives a page with no more than the foot.
Documento DisegnaRiepilogoVersamenti(const std::vector<DatiRiepilogoVersamenti>& soggetti, bool lAcconto,
                                     const QDate& oggi)
{
    return DisegnoRiepilogo(soggetti, lAcconto, oggi).esegui();
}

QString StampaRiepilogoVersamenti(const Archivio& archivio, qint64 idSoggetto, bool lAcconto, int nTipoStampa,
                                  db::Table* documenti)
{
    // The list holds exactly one taxpayer, since an unknown id throws during the reading; front()
    // below relies on it.
    const std::vector<DatiRiepilogoVersamenti> dati{LeggiRiepilogoVersamenti(archivio, idSoggetto)};
    RichiestaStampa r;
    r.titolo = TitoloRiepilogoVersamenti(lAcconto);
    r.cartellaSoggetto = true;
    r.conNomeSoggetto = true;
    r.registra = true;
    r.idSoggetto = idSoggetto;
    r.nomeSoggetto = NomeSoggettoStampa(dati.front().soggetto.cognome, dati.front().soggetto.nome);
    // Print type 1 gives RTF, any other value PDF.
    r.formato = nTipoStampa == 1 ? FormatoStampa::Rtf : FormatoStampa::Pdf;
    r.documenti = documenti;
    return EseguiStampa(archivio, DisegnaRiepilogoVersamenti(dati, lAcconto, OrologioCorrente().oggi()), r);
}

// Calculates and reads the taxpayers one after another under a progress bar, then prints them as
// one document. The result is empty when the user cancels or the list has no taxpayers.
QString StampaRiepilogoVersamentiSoggetti(const Archivio& archivio, const std::vector<qint64>& soggetti, bool lAcconto,
                                          int nTipoStampa, const std::function<void(qint64)>& calcola)
{
    InterfacciaProgressBar& progresso = ProgressBarCorrente();
    progresso.Mostra(QStringLiteral("Riepilogo versamenti"));
    progresso.ConsentiAnnulla(true);
    // The destructor puts the progress bar away on every way out, including the early return and
    // an exception thrown for a taxpayer not found.
    struct Nascondi {
        InterfacciaProgressBar& p;
        ~Nascondi()
        {
            p.ConsentiAnnulla(false);
            p.Nascondi();
        }
    } nascondi{progresso};
    int passo = 1;
    const std::vector<DatiRiepilogoVersamenti> dati = LeggiRiepilogoVersamenti(archivio, soggetti, [&](qint64 id) {
        AggiornacxLabelSTEP(passo, int(soggetti.size()));
        // Cancelling is checked before the calculation, so a cancelled run doesn't start on
        // another taxpayer.
        if (progresso.Annullato())
            return false;
        // Must come before the reading, which picks up the summary rows from the in-memory tables
        // right after this callback returns.
        if (calcola)
            calcola(id);
        return true;
    });
    // The second test catches a cancellation made during the last taxpayer, after which the
    // callback isn't called again and the list is complete.
    if (dati.empty() || progresso.Annullato())
        return QString();
    RichiestaStampa r;
    r.titolo = TitoloRiepilogoVersamenti(lAcconto);
    // The document covers several taxpayers, so it goes in no one's folder, carries no one's name
    // and isn't entered in the register.
    r.cartellaSoggetto = false;
    r.conNomeSoggetto = false;
    r.registra = false;
    r.formato = nTipoStampa == 1 ? FormatoStampa::Rtf : FormatoStampa::Pdf;
    progresso.ImpostaLavoro(QStringLiteral("Creazione del documento"));
    return EseguiStampa(archivio, DisegnaRiepilogoVersamenti(dati, lAcconto, OrologioCorrente().oggi()), r);
}

} // namespace vx

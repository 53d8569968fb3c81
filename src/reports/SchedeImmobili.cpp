/*
 * Draws two landscape worksheets of properties, one for the current taxpayer and one for the whole
 * archive with a closing page of tax by municipality, and hands each to EseguiStampa to become a
 * file. The drawing functions set up a Report through its handlers: BeforePrint sets the font and
 * the printable width, OnNewPage draws the frame and lays the tab stops, OnPrint walks the tables
 * and fills the cells in stop order. The handlers share locals by reference, so Esegui has to run
 * before the drawing function returns. A property line has thirteen cells in both worksheets, and
 * RigaArea relies on that.
 */
#include "reports/SchedeImmobili.h"

#include "core/Archivio.h"
#include "core/ProgressBar.h"
#include "platform/Formati.h"
#include "platform/Orologio.h"
#include "platform/Table.h"
#include "reports/RigaSalvata.h"
#include "reports/Stampe.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace vx {

using namespace report;

namespace {

constexpr Giustifica S = Giustifica::Sinistra;
constexpr Giustifica D = Giustifica::Destra;

// The amount with thousands separators and the field's decimals.
QString NumeroCampo(db::Field f)
{
    // A Decimal field keeps its own scale, so one of scale 3 shows three decimals; a field of
    // another type gets two.
    return Formati::numero(f.asFloat(), f.type() == db::FieldType::Decimal ? f.scale() : 2);
}

// The CODICE of a municipality by name; empty when the name is empty or not found.
QString CodiceComune(db::Table& comuni, const QString& nome)
{
    // An empty name returns before the search, which also leaves comuni on the row it was on.
    if (nome.isEmpty())
        return {};
    db::LocateOptions opt;
    opt.caseInsensitive = true;
    // On a match comuni stays on the found row, because the code is read from there; callers must
    // not count on its position afterwards.
    return comuni.locate(QStringLiteral("COMUNE"), nome, opt) ? comuni[QStringLiteral("CODICE")].asString() : QString();
}

// The area line under a property whose value was entered by surface: "=" + SUPMQ + "x"
// + VALOREMQ in the "Imponibile" cell (the 12th of 13), one point smaller.
void RigaArea(Report& r, db::Table& im)
{
    // With a surface or a price of zero or less there is no product to show, and a true CALCOLO
    // leaves the line out whatever the two fields hold.
    if (im["CALCOLO"].asBoolean() || im["SUPMQ"].asFloat() <= 0 || im["VALOREMQ"].asFloat() <= 0)
        return;
    // The page break comes before the first cell: the new-page handler lays new stops and returns
    // to the first one, so blanks printed earlier would no longer count towards the 12th cell.
    if (r.LinesLeft() < 3)
        r.NewPage();
    // Eleven blanks, the text and a closing blank make 11 + 1 + 1 = 13 cells. A layout with
    // another number of stops before "Imponibile" would put the text in the wrong column.
    for (int i = 0; i < 11; ++i)
        r.PrintTab(QString());
    // The size is changed relative to the current font, since the callers use different ones: 8
    // goes to 7 and back, 7 goes to 6 and back. A surface of 500 at 80 prints "=500x80".
    r.SetFontSize(r.font().punti - 1);
    r.PrintTab(QStringLiteral("=") + im["SUPMQ"].asString() + u'x' + im["VALOREMQ"].asString());
    r.SetFontSize(r.font().punti + 1);
    r.PrintTab(QString());
    r.NewLine();
}

Report NuovoReport()
{
    Report r(Unita::Millimetri, Orientamento::Orizzontale);
    r.SetMargins(15, 15, 15, 15);
    return r;
}

double AreaStampa(const Report& r)
{
    return r.PageWidth() - r.LeftMargin() - r.RightMargin();
}

} // namespace

Documento BrogliaccioImmobili(db::Table& soggetti, db::Table& immobili, db::Table& comuni, const QString& ragioneSociale,
                              const QDate& oggi)
{
    const QString nome = soggetti.isEmpty()
                             ? QString()
                             : (soggetti["COGNOME-RAGSOC"].asString().trimmed() + u' ' + soggetti["NOME"].asString()).trimmed();
    PaginaIncorniciata pagina;
    pagina.intestazioneSinistra = QStringLiteral("BROGLIACCIO IMMOBILI (") + Formati::data(oggi) + u')';
    pagina.intestazioneDestra = nome;
    pagina.ragioneSociale = ragioneSociale;
    // The widths add up to 267 mm, the printable width the frame is drawn to, so widening one
    // column means narrowing another. The order must match the order of the PrintTab calls in
    // OnPrint.
    pagina.colonne = {{"Comune", 60, S}, {"Sez", 10, S},  {"Fgl", 10, D},         {"Num", 10, D},     {"Sub", 10, D},
                      {"Ubicazione", 48, S}, {"ZC", 10, D}, {"CAT", 10, D},       {"CL", 10, D},      {"Consistenza", 20, D},
                      {"Rendita", 17, D},  {"Imponibile", 35, D}, {"IMU", 17, D}};
    Report r = NuovoReport();
    // Written by BeforePrint and read by OnNewPage; both capture the variable itself, so the zero
    // here is just a start value.
    double area = 0;
    r.BeforePrint = [&](Report& rp) {
        area = AreaStampa(rp);
        rp.SetFont(QStringLiteral("Arial"), 8);
    };
    r.OnNewPage = [&](Report& rp) { StampaPaginaIncorniciata(rp, pagina, area); };
    r.OnPrint = [&](Report& rp) {
        // Declared before the saved row and therefore destroyed after it: the table is put back on
        // its row while this guard is still in force.
        db::ControlsDisabled fermo(immobili);
        RigaSalvata riga(immobili);
        for (immobili.first(); !immobili.eof(); immobili.next()) {
            if (rp.LinesLeft() < 3)
                rp.NewPage();
            const QString comune = immobili["COMUNE"].asString();
            const QString codice = CodiceComune(comuni, comune);
            // A municipality "ROMA" with code "H501" prints "ROMA (H501)"; one not found in comuni
            // prints its name alone.
            rp.PrintTab(codice.isEmpty() ? comune : comune + QStringLiteral(" (") + codice + u')');
            for (const char* c : {"SEZIONE", "FOGLIO", "MAPPALE", "SUB", "UBICAZIONE", "ZONA", "CATEGORIA", "CLASSE", "CONSISTENZA"})
                rp.PrintTab(immobili[QString::fromLatin1(c)].asString());
            for (const char* c : {"RENDITA", "VALORE", "IMPOSTA"})
                rp.PrintTab(NumeroCampo(immobili[QString::fromLatin1(c)]));
            rp.NewLine();
            RigaArea(rp, immobili);
        }
    };
    return r.Esegui();
}

QString EseguiStampaBrogliaccioImmobili(const Archivio& archivio, db::Table& soggetti, db::Table& immobili, db::Table& comuni,
                                        db::Table* documenti)
{
    // Without a taxpayer the id stays 0 and the name empty, and EseguiStampa takes the id 0 as
    // nothing to register.
    const bool conSoggetto = soggetti.active() && !soggetti.isEmpty();
    const Documento doc = BrogliaccioImmobili(soggetti, immobili, comuni, RagioneSocialeStudio(archivio), OrologioCorrente().oggi());
    RichiestaStampa richiesta;
    richiesta.titolo = QStringLiteral("\\BROGLIACCIO IMMOBILI");
    richiesta.cartellaSoggetto = true;
    richiesta.conNomeSoggetto = true;
    richiesta.registra = true;
    richiesta.idSoggetto = conSoggetto ? soggetti["IDUNICO"].asLargeInt() : 0;
    richiesta.nomeSoggetto =
        conSoggetto ? NomeSoggettoStampa(soggetti["COGNOME-RAGSOC"].asString(), soggetti["NOME"].asString()) : QString();
    richiesta.documenti = documenti;
    return EseguiStampa(archivio, doc, richiesta);
}

std::optional<Documento> BrogliaccioImmobiliFull(const Archivio& archivio, const QDate& oggi, const ProgressoStampa& progresso)
{
    db::Table soggetti, immobili, comuni;
    archivio.apri(soggetti, Cartella::Dati, QStringLiteral("SOGGETTI"));
    archivio.apri(immobili, Cartella::Dati, QStringLiteral("IMMOBILI"));
    archivio.apri(comuni, Cartella::Sistema, QStringLiteral("COMUNI"));

    PaginaIncorniciata pagina;
    pagina.intestazioneSinistra = QStringLiteral("BROGLIACCIO IMMOBILI - IMU DOVUTA (") + Formati::data(oggi) + u')';
    pagina.ragioneSociale = RagioneSocialeStudio(archivio);
    pagina.colonne = {{"Soggetto", 45, S}, {"Comune", 58, S},  {"Sez", 10, S}, {"Fgl", 10, D},     {"Num", 10, D},
                      {"Sub", 10, D},      {"Ubicazione", 50, S}, {"ZC", 10, D}, {"CAT", 10, D},   {"Rendita", 15, D},
                      {"Imponibile", 22, D}, {"IMU", 17, D}};
    // Copied once the headings are filled in, so the closing page has the same head and foot and
    // differs in its columns alone.
    PaginaIncorniciata chiusura = pagina;
    chiusura.colonne = {{"Codice", 30, S}, {"Comune", 110, S}, {"IMU", 30, D}};

    // municipalities in the order first met (names compared without case), their codes
    // and running totals
    struct Totale {
        QString nome, codice;
        double imposta = 0;
    };
    std::vector<Totale> totali;
    QHash<QString, QString> codici; // by the name as written
    // Searches comuni once for each spelling and remembers the answer, an empty one included.
    // "Roma" and "ROMA" are two entries here, although they share one total.
    const auto codice = [&](const QString& nome) {
        const auto it = codici.constFind(nome);
        return it != codici.cend() ? *it : *codici.insert(nome, CodiceComune(comuni, nome));
    };

    Report r = NuovoReport();
    double area = 0;
    // Tells OnNewPage which layout to draw: the property columns while false, the closing table
    // once true.
    bool riepilogo = false;
    bool fermato = false;
    r.BeforePrint = [&](Report& rp) {
        area = AreaStampa(rp);
        rp.SetFont(QStringLiteral("Arial"), 7);
        riepilogo = false;
    };
    r.OnNewPage = [&](Report& rp) {
        const double L = rp.LeftMargin();
        if (riepilogo) {
            StampaPaginaIncorniciata(rp, chiusura, area);
            return;
        }
        StampaPaginaIncorniciata(rp, pagina, area);
        // the code's own rule inside "Comune", under the caption band
        const double T = rp.TopMargin();
        const double B = rp.PageHeight() - rp.BottomMargin();
        // The rule stands 45 + 11 = 56 mm from the left margin, after "Soggetto" and the code's
        // share of "Comune"; it starts below the captions because both cells share one caption.
        rp.MoveTo(L + 45 + 11, T + 15);
        rp.LineTo(L + 45 + 11, B - 5);
        rp.ClearTabs();
        // Replaces the twelve stops of the frame with thirteen: the 58 mm of "Comune" are split
        // into 11 for the code and 47 for the name, so the total width is unchanged.
        const std::pair<double, Giustifica> stops[13] = {{45, S}, {11, S}, {47, S}, {10, S}, {10, D}, {10, D}, {10, D},
                                                         {50, S}, {10, D}, {10, D}, {15, D}, {22, D}, {17, D}};
        for (int i = 0; i < 13; ++i)
            rp.SetTab(i == 0 ? std::optional<double>(L) : std::nullopt, stops[i].second, stops[i].first, 5);
        rp.ResetTab();
    };
    r.OnPrint = [&](Report& rp) {
        const int n = soggetti.recordCount();
        int fatti = 0;
        for (soggetti.first(); !soggetti.eof(); soggetti.next()) {
            const qint64 id = soggetti["IDUNICO"].asLargeInt();
            const QString nome = soggetti["COGNOME-RAGSOC"].asString().trimmed() + u' ' + soggetti["NOME"].asString();
            // Equal ends keep just the properties of this taxpayer. One without properties prints
            // no name, only the blank line after the loop.
            immobili.setRange({id}, {id});
            int riga = 1;
            for (immobili.first(); !immobili.eof(); immobili.next()) {
                if (rp.LinesLeft() < 3)
                    rp.NewPage();
                // Set after the page check, because a new page rebuilds the stops and a shade set
                // earlier would be lost. Odd rows get 10 and even rows 0, so each taxpayer starts
                // with a shaded row.
                for (int i = 0; i < rp.TabCount(); ++i)
                    rp.GetTab(i).grigio = riga % 2 ? 10 : 0;
                const QString comune = immobili["COMUNE"].asString();
                // The list keeps the order of first meeting, which is the order of the closing
                // page, and shows the first spelling met.
                auto it = std::find_if(totali.begin(), totali.end(),
                                       [&](const Totale& t) { return t.nome.compare(comune, Qt::CaseInsensitive) == 0; });
                if (it == totali.end()) {
                    totali.push_back({comune, codice(comune), 0});
                    // push_back may move the elements, so the iterator is taken again before the
                    // tax is added through it.
                    it = totali.end() - 1;
                }
                rp.PrintTab(nome.trimmed());
                rp.PrintTab(codice(comune));
                rp.PrintTab(comune);
                for (const char* c : {"SEZIONE", "FOGLIO", "MAPPALE", "SUB", "UBICAZIONE", "ZONA", "CATEGORIA"})
                    rp.PrintTab(immobili[QString::fromLatin1(c)].asString());
                for (const char* c : {"RENDITA", "VALORE", "IMPOSTA"})
                    rp.PrintTab(NumeroCampo(immobili[QString::fromLatin1(c)]));
                rp.NewLine();
                it->imposta += immobili["IMPOSTA"].asFloat();
                RigaArea(rp, immobili);
                // Counted after RigaArea, so a property and its area line are one row for the
                // shading.
                ++riga;
            }
            rp.NewLine();
            if (progresso && !progresso(++fatti, n)) {
                // Returning leaves OnPrint alone; the flag lets the code after Esegui drop the
                // partial document.
                fermato = true;
                return;
            }
        }
        // Clears the shade left by the last property before the closing page is started.
        for (int i = 0; i < rp.TabCount(); ++i)
            rp.GetTab(i).grigio = 0;
        // Has to be set before NewPage, whose handler reads it to choose the three closing
        // columns.
        riepilogo = true;
        rp.NewPage();
        int riga = 1;
        for (const Totale& t : totali) {
            if (rp.LinesLeft() < 3)
                rp.NewPage();
            for (int i = 0; i < rp.TabCount(); ++i)
                rp.GetTab(i).grigio = riga % 2 ? 10 : 0;
            rp.PrintTab(t.codice);
            rp.PrintTab(t.nome);
            rp.PrintTab(Formati::numero(t.imposta, 2));
            rp.NewLine();
            ++riga;
        }
    };
    Documento doc = r.Esegui();
    if (fermato)
        return std::nullopt;
    return doc;
}

QString EseguiStampaBrogliaccioImmobiliFull(const Archivio& archivio, qint64 idSoggettoCorrente)
{
    InterfacciaProgressBar& barra = ProgressBarCorrente();
    barra.Mostra(QStringLiteral("Stampa brogliaccio immobili"));
    barra.ConsentiAnnulla(true);
    // Hides the window on each way out, a stopped run or an exception included. It lives to the
    // end of the function, so the window stays up while the file is produced.
    struct Nascondi {
        InterfacciaProgressBar& b;
        ~Nascondi() { b.Nascondi(); }
    } nascondi{barra};
    const auto doc = BrogliaccioImmobiliFull(archivio, OrologioCorrente().oggi(), [&](int fatti, int totale) {
        // the window is repainted and asked about "Annulla" some hundred times a run
        const int passo = std::max(1, totale / 200);
        // With 1000 taxpayers the step is 5 and four calls in five return at once; below 400 the
        // step is 1. The last taxpayer is let through so that the bar reaches the end. "Annulla"
        // is noticed at the next step, not at once.
        if (fatti % passo != 0 && fatti != totale)
            return true;
        barra.MostraPasso(fatti, totale);
        return !barra.Annullato();
    });
    if (!doc)
        return {};
    RichiestaStampa richiesta;
    richiesta.titolo = QStringLiteral("\\BROGLIACCIO IMMOBILI (IMU DOVUTA)");
    richiesta.cartellaSoggetto = true;
    richiesta.conNomeSoggetto = false;
    richiesta.registra = false;
    // Used for the folder alone, since registra is false.
    richiesta.idSoggetto = idSoggettoCorrente;
    return EseguiStampa(archivio, *doc, richiesta);
}

} // namespace vx

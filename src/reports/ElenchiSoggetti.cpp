/*
 * Lays out three printed lists: taxpayers, towns with their rates, and taxpayers with their yearly
 * amounts. A list function sets two callbacks on a Report, OnNewPage for the heading and column
 * stops and OnPrint for the rows, then calls Esegui; the rows rely on the font and stops that the
 * heading leaves set. The list with amounts works in two stages: the computation walks the
 * taxpayer table and fills a vector, then the layout reads that vector and no table. Guard objects
 * put the caller's taxpayer table back on its row after a walk.
 */
#include "reports/ElenchiSoggetti.h"

#include "core/Archivio.h"
#include "core/Calcolo.h"
#include "core/ProgressBar.h"
#include "platform/Formati.h"
#include "platform/Table.h"
#include "reports/RigaSalvata.h"
#include "reports/Stampe.h"

#include <QMap>

#include <algorithm>
#include <optional>

namespace vx {

using namespace report;

namespace {

constexpr Giustifica S = Giustifica::Sinistra;
constexpr Giustifica C = Giustifica::Centro;
constexpr Giustifica D = Giustifica::Destra;
// A header row drawn with LatiSopra and the next with LatiSotto look like one tall cell, as there
// is no line between them. LatiSotto also serves rows below a fully bordered row, whose bottom
// line is their top line.
constexpr unsigned LatiSopra = BordoSinistro | BordoDestro | BordoSopra;
constexpr unsigned LatiSotto = BordoSinistro | BordoDestro | BordoSotto;

// Stops one after the other from `x`.
void Stops(Report& r, double x, std::initializer_list<std::pair<double, Giustifica>> stops, unsigned bordi, double margine = 5)
{
    r.ClearTabs();
    bool primo = true;
    for (const auto& [larghezza, g] : stops) {
        // The first stop carries the absolute position and the others pass nullopt to follow on
        // from the one before. From x 1.3 with widths 1.1, 5 and 4 the columns start at 1.3, 2.4
        // and 7.4.
        r.SetTab(primo ? std::optional<double>(x) : std::nullopt, g, larghezza, margine, bordi);
        primo = false;
    }
    r.ResetTab();
}

// Prints n empty cells so that the borders of a header row are drawn; the captions go over them
// later with PrintXY.
void Vuote(Report& r, int n)
{
    for (int i = 0; i < n; ++i)
        r.PrintTab(QString());
}

void Font(Report& r, double punti, bool grassetto)
{
    r.SetFont(QStringLiteral("Arial"), punti);
    r.SetBold(grassetto);
}

// "Roma" and "RM" give "Roma (RM)"; without a province the place stands alone, with no empty
// brackets.
QString Luogo(const QString& luogo, const QString& provincia)
{
    return provincia.isEmpty() ? luogo : luogo + QStringLiteral(" (") + provincia + u')';
}

QString Euro(double v)
{
    return QStringLiteral("\u20AC ") + Formati::numero(v, 2);
}

// The widths add up to 27.1, as do the two title stops (20.1 + 7), so title and table end at the
// same right edge. The data rows repeat these widths in their own list to align the counter right,
// and the caption positions are derived from them: a changed width must be carried to both.
const std::initializer_list<std::pair<double, Giustifica>> ColonneSoggetti{{1.1, S}, {5, S}, {4, S}, {2, S},
                                                                           {4, S},   {4, S}, {3.5, S}, {3.5, S}};

} // namespace

Documento ElencoSoggetti(db::Table& soggetti)
{
    Report r(Unita::Centimetri, Orientamento::Orizzontale);
    r.OnNewPage = [](Report& rp) {
        rp.Home();
        Font(rp, 11, true);
        for (int i = 0; i < 3; ++i)
            rp.NewLine();
        rp.ClearTabs();
        rp.SetTab(1.3, S, 20.1, 0, BordoNessuno, 10);
        rp.SetTab(std::nullopt, D, 7, 0, BordoNessuno, 10);
        rp.PrintTab(QStringLiteral("Elenco soggetti"));
        rp.PrintTab(QString());
        rp.NewLine();
        Font(rp, 9, false);
        Font(rp, 8, true);
        rp.NewLine();
        rp.NewLine();
        Stops(rp, 1.3, ColonneSoggetti, LatiSopra);
        Vuote(rp, 8);
        rp.NewLine();
        Stops(rp, 1.3, ColonneSoggetti, LatiSotto);
        Vuote(rp, 8);
        rp.NewLine();
        // The captions are written at absolute positions across the two header rows. The position
        // is saved first and restored after them, so that the table goes on below the header and
        // not beside the last caption.
        rp.SavePos();
        // A caption starts 0.2 after the left edge of its column: the second column begins at 1.3
        // + 1.1 = 2.4, so its caption is at 2.6, and the third at 7.4, so 7.6. The counter column
        // has no caption.
        const std::pair<double, const char*> didascalie[] = {{2.6, "DENOMINAZIONE"}, {7.6, "LUOGO DI NASCITA"}, {11.6, "DATA"},
                                                            {13.6, "LUOGO DI RESIDENZA"}, {17.6, "INDIRIZZO"},
                                                            {21.6, "CODICE FISCALE"}, {25.1, "TELEFONI"}};
        for (const auto& [x, t] : didascalie)
            rp.PrintXY(x, 3.0, QString::fromLatin1(t));
        rp.RestorePos();
        rp.NewLine();
        Font(rp, 8, false);
        // These stops stay in force for the data rows of the page; they differ from the header's
        // in the right-aligned counter and in the full borders.
        Stops(rp, 1.3, {{1.1, D}, {5, S}, {4, S}, {2, S}, {4, S}, {4, S}, {3.5, S}, {3.5, S}}, BordoTutti);
    };
    r.OnPrint = [&](Report& rp) {
        // The guards are released in reverse order, so the saved row is put back while the
        // after-scroll handler is still detached and the controls are still disabled. RigaSalvata
        // must therefore stay the last of the three.
        db::EventDetach scorrimento(soggetti, db::TableEvent::AfterScroll);
        db::ControlsDisabled fermo(soggetti);
        RigaSalvata riga(soggetti);
        int n = 0;
        for (soggetti.first(); !soggetti.eof(); soggetti.next()) {
            if (rp.LinesLeft() < 4)
                rp.NewPage();
            const auto c = [&](const char* campo) { return soggetti[QString::fromLatin1(campo)].asString(); };
            rp.PrintTab(QString::number(++n));
            rp.PrintTab(c("COGNOME-RAGSOC") + u' ' + c("NOME"));
            rp.PrintTab(Luogo(c("LDINAS"), c("PDINAS")));
            rp.PrintTab(Formati::data(soggetti[QStringLiteral("DDINAS")].asDate()));
            // Only the exact text "PERSONA GIURIDICA" selects the registered office; another
            // value, or an empty one, prints the home address.
            if (c("NATURA") != QLatin1String("PERSONA GIURIDICA")) {
                rp.PrintTab(Luogo(c("LDIRES"), c("PDIRES")));
                rp.PrintTab(c("IDIRES") + u' ' + c("NCIVICODIRES"));
            } else {
                rp.PrintTab(Luogo(c("LSEDELEG"), c("PSEDELEG")));
                rp.PrintTab(c("ISEDELEG") + u' ' + c("NCIVICOSEDELEG"));
            }
            rp.PrintTab(c("CODFIS"));
            QString telefoni = c("TELEFONO");
            // The dash is added only between two numbers: a mobile number alone is printed without
            // it.
            if (!c("CELLULARE").isEmpty())
                telefoni += (telefoni.isEmpty() ? QString() : QStringLiteral(" - ")) + c("CELLULARE");
            rp.PrintTab(telefoni);
            rp.NewLine();
        }
    };
    return r.Esegui();
}

Documento ElencoComuni(const Archivio& archivio)
{
    db::Table immobili, comuni, aliquote;
    archivio.apri(immobili, Cartella::Dati, QStringLiteral("IMMOBILI"));
    archivio.apri(comuni, Cartella::Sistema, QStringLiteral("COMUNI"));
    archivio.apri(aliquote, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    // one row per non-empty name, in name order, with the province of one of its properties
    QMap<QString, QString> usati;
    for (immobili.first(); !immobili.eof(); immobili.next()) {
        const QString nome = immobili[QStringLiteral("COMUNE")].asString();
        // The first property found for a name decides its province; later ones with the same name
        // are skipped, even if their province differs. The map's key order gives the name order of
        // the list.
        if (!nome.isEmpty() && !usati.contains(nome))
            usati.insert(nome, immobili[QStringLiteral("PROVINCIA")].asString());
    }
    // Changes the borders of the stops already set, keeping widths and alignment, so one set of
    // columns serves both the town's heading row and its rate rows.
    const auto bordi = [](Report& rp, unsigned b) {
        for (int i = 0; i < rp.TabCount(); ++i)
            rp.GetTab(i).bordi = b;
    };
    Report r(Unita::Centimetri, Orientamento::Orizzontale);
    r.OnNewPage = [](Report& rp) {
        rp.Home();
        Font(rp, 11, true);
        rp.NewLine();
        rp.NewLine();
        rp.ClearTabs();
        rp.SetTab(1.3, S, 27.1, 0, BordoNessuno, 10);
        rp.PrintTab(QStringLiteral("Elenco comuni"));
        rp.NewLine();
        Font(rp, 9, false);
        Font(rp, 9, true);
        rp.NewLine();
        Stops(rp, 1.3, {{19.1, S}, {2, D}, {2, D}, {2, D}, {2, D}}, LatiSotto);
        rp.SetBold(false);
    };
    r.OnPrint = [&](Report& rp) {
        for (auto it = usati.cbegin(); it != usati.cend(); ++it) {
            // Six lines are asked for here and four per rate row, so a heading is not left alone
            // at the foot of a page: with 6 left the heading leaves 5, and the first rate row
            // still fits.
            if (rp.LinesLeft() < 6)
                rp.NewPage();
            rp.SetBold(true);
            bordi(rp, BordoTutti);
            rp.PrintTab(it.key() + QStringLiteral(" (") + it.value() + u')');
            for (const char* t : {"Aliq. 2021", "Det. 2021", "Aliq. 2020", "Det. 2020"})
                rp.PrintTab(QString::fromLatin1(t));
            rp.NewLine();
            bordi(rp, LatiSotto);
            rp.SetBold(false);
            // Rates are looked up by name and province together. A town without a match keeps its
            // heading row and gets no rate rows.
            if (comuni.locate({QStringLiteral("COMUNE"), QStringLiteral("PROVINCIA")}, {it.key(), it.value()})) {
                const qint64 id = comuni[QStringLiteral("IDUNICO")].asLargeInt();
                aliquote.setRange({id}, {id});
                // After a page break there is no row above to supply the top line, and the new
                // page's heading has set the stops to LatiSotto again. From then on the rows of
                // this town are drawn with full borders.
                bool conSopra = false;
                for (aliquote.first(); !aliquote.eof(); aliquote.next()) {
                    if (rp.LinesLeft() < 4) {
                        rp.NewPage();
                        conSopra = true;
                    }
                    if (conSopra)
                        bordi(rp, BordoTutti);
                    // A rate of 0 or less prints as an empty cell, and so does a deduction below.
                    const auto aliquota = [&](const char* campo) {
                        const double v = aliquote[QString::fromLatin1(campo)].asFloat();
                        return v > 0 ? Formati::numero(v, 3) + u'%' : QString();
                    };
                    const auto detrazione = [&](const char* campo) {
                        const double v = aliquote[QString::fromLatin1(campo)].asFloat();
                        return v > 0 ? Euro(v) : QString();
                    };
                    rp.PrintTab(aliquote[QStringLiteral("DESCRIZIONE")].asString());
                    rp.PrintTab(aliquota("ALIQUOTA"));
                    rp.PrintTab(detrazione("DETRAZIONI"));
                    rp.PrintTab(aliquota("ALIQUOTA2020"));
                    rp.PrintTab(detrazione("DETRAZIONI2020"));
                    rp.NewLine();
                }
            }
            rp.NewLine();
        }
    };
    return r.Esegui();
}

QString EseguiStampaElencoSoggetti(const Archivio& archivio, db::Table& soggetti, bool lStampaComuni)
{
    // Only the chosen list is built; the taxpayer table is not read for the list of towns.
    const Documento doc = lStampaComuni ? ElencoComuni(archivio) : ElencoSoggetti(soggetti);
    return EseguiStampaElenco(archivio, doc,
                              lStampaComuni ? QStringLiteral("\\Elenco comuni") : QStringLiteral("\\Elenco soggetti"));
}

std::optional<std::vector<ImportiSoggetto>> CalcolaImportiSoggetti(db::Table& soggetti, db::Table& riepilogo,
                                                                   InterfacciaCalcolo& calcolo, const ProgressoElenco& progresso)
{
    std::vector<ImportiSoggetto> importi;
    // Read before the loop moves the table, since the summary has to return to this taxpayer. An
    // empty table gives 0 as the id.
    const qint64 corrente = soggetti.isEmpty() ? 0 : soggetti[QStringLiteral("IDUNICO")].asLargeInt();
    {
        db::EventDetach scorrimento(soggetti, db::TableEvent::AfterScroll);
        db::ControlsDisabled fermo(soggetti);
        RigaSalvata riga(soggetti);
        // Declared after the row guard, so it runs first on the way out, whether by the normal
        // end, a stop or an exception. The catch is needed because an exception leaving a
        // destructor would end the program.
        struct Riporta {
            db::Table& riepilogo;
            qint64 id;
            ~Riporta()
            {
                try {
                    if (riepilogo.active())
                        riepilogo.setRange({id}, {id});
                } catch (...) {
                }
            }
        } riporta{riepilogo, corrente};
        const int n = soggetti.recordCount();
        int fatti = 0;
        for (soggetti.first(); !soggetti.eof(); soggetti.next()) {
            const qint64 id = soggetti[QStringLiteral("IDUNICO")].asLargeInt();
            // Both passes run before the summary is ranged and read, so that the sums take in what
            // they have written for this taxpayer.
            calcolo.CalcolaIMU2021(true);
            calcolo.CalcolaIMU2021(false);
            // Indexed by instalment number, 1 for the advance and 2 for the balance; element 0
            // stays unused.
            double rata[3] = {0, 0, 0};
            riepilogo.setRange({id}, {id});
            for (riepilogo.first(); !riepilogo.eof(); riepilogo.next())
                for (int k = 1; k <= 2; ++k) {
                    const QString n2 = QString::number(k);
                    // Field names are put together from type, instalment and share. For k = 1
                    // these are AP1 and FR1, which have no split, then pairs such as TA1-COMUNE
                    // and TA1-STATO: 2 + 5 x 2 = 12 fields per row and instalment.
                    for (const char* tipo : {"AP", "FR"})
                        rata[k] += riepilogo[QString::fromLatin1(tipo) + n2].asFloat();
                    for (const char* tipo : {"TA", "AL", "AF", "UP", "BM"})
                        for (const char* quota : {"-COMUNE", "-STATO"})
                            rata[k] += riepilogo[QString::fromLatin1(tipo) + n2 + QString::fromLatin1(quota)].asFloat();
                }
            const double totale = rata[1] + rata[2];
            if (totale > 0)
                importi.push_back({soggetti[QStringLiteral("CODFIS")].asString(),
                                   soggetti[QStringLiteral("COGNOME-RAGSOC")].asString() + u' '
                                       + soggetti[QStringLiteral("NOME")].asString(),
                                   rata[1], rata[2], totale});
            // Progress is reported for taxpayers left out of the result too, so the count reaches
            // n. A stop discards the amounts gathered so far, while the guards still restore both
            // tables.
            if (progresso && !progresso(++fatti, n))
                return std::nullopt;
        }
    }
    return importi;
}

Documento ElencoSoggettiImporti(std::vector<ImportiSoggetto> importi, bool lOrdinatiPerCF)
{
    if (lOrdinatiPerCF)
        std::stable_sort(importi.begin(), importi.end(), [](const ImportiSoggetto& a, const ImportiSoggetto& b) {
            // Comparing the UTF-8 bytes keeps the order independent of the locale: digits come
            // before capitals, capitals before small letters, and an empty code comes first.
            return a.codiceFiscale.toUtf8() < b.codiceFiscale.toUtf8();
        });
    const std::initializer_list<std::pair<double, Giustifica>> testata{{1.3, S}, {5.6, S}, {2, D}, {2, D}, {2, D}};
    Report r(Unita::Centimetri, Orientamento::Verticale);
    r.OnNewPage = [&](Report& rp) {
        rp.Home();
        Font(rp, 11, true);
        for (int i = 0; i < 3; ++i)
            rp.NewLine();
        rp.ClearTabs();
        rp.SetTab(1.3, S, 18.4, 0, BordoNessuno, 10);
        rp.PrintTab(QStringLiteral("Elenco soggetti con riepilogo dei versamenti (anno 2021)"));
        rp.NewLine();
        Font(rp, 9, false);
        Font(rp, 8, true);
        rp.NewLine();
        rp.NewLine();
        // The "IMU" box spans the three amount columns: it starts at 1.3 + 1.3 + 5.6 = 8.2 and is
        // 6 wide, that is 3 x 2.
        Stops(rp, 8.2, {{6, C}}, LatiSopra);
        rp.PrintTab(QStringLiteral("IMU"));
        rp.NewLine();
        Stops(rp, 1.3, testata, LatiSopra);
        Vuote(rp, 5);
        rp.NewLine();
        Stops(rp, 1.3, testata, LatiSotto);
        Vuote(rp, 5);
        rp.NewLine();
        rp.SavePos();
        rp.PrintXY(2.8, 3.4, lOrdinatiPerCF ? QStringLiteral("CODICE FISCALE") : QStringLiteral("DENOMINAZIONE"));
        rp.PrintXY(8.6, 3.4, QStringLiteral("ACCONTI"));
        rp.PrintXY(10.7, 3.4, QStringLiteral("SALDO"));
        rp.PrintXY(12.6, 3.4, QStringLiteral("TOTALE"));
        rp.RestorePos();
        rp.NewLine();
        Font(rp, 8, false);
        Stops(rp, 1.3, {{1.3, D}, {5.6, S}, {2, D}, {2, D}, {2, D}}, BordoTutti);
    };
    r.OnPrint = [&](Report& rp) {
        double totali[3] = {0, 0, 0};
        int n = 0;
        for (const ImportiSoggetto& i : importi) {
            if (rp.LinesLeft() < 4)
                rp.NewPage();
            rp.PrintTab(QString::number(++n));
            rp.PrintTab(lOrdinatiPerCF ? i.codiceFiscale : i.nominativo);
            rp.PrintTab(Euro(i.acconto));
            rp.PrintTab(Euro(i.saldo));
            rp.PrintTab(Euro(i.totale));
            rp.NewLine();
            totali[0] += i.acconto;
            totali[1] += i.saldo;
            totali[2] += i.totale;
        }
        // The check comes before the blank line, so that the blank line and the totals row stay on
        // one page.
        if (rp.LinesLeft() < 4)
            rp.NewPage();
        rp.NewLine();
        rp.PrintTab(QString());
        rp.PrintTab(QStringLiteral("TOTALI"));
        for (double t : totali)
            rp.PrintTab(Euro(t));
        rp.NewLine();
    };
    return r.Esegui();
}

QString EseguiStampaElencoSoggettiImporti(const Archivio& archivio, db::Table& soggetti, db::Table& riepilogo,
                                          InterfacciaCalcolo& calcolo, bool lOrdinatiPerCF)
{
    InterfacciaProgressBar& barra = ProgressBarCorrente();
    barra.Mostra(QStringLiteral("Elenco soggetti con riepilogo dei versamenti"));
    barra.ConsentiAnnulla(true);
    // Hides the progress window on each way out from here on, including an exception. It stays
    // visible until the document has been produced, since the guard lives to the end of the
    // function.
    struct Nascondi {
        InterfacciaProgressBar& b;
        ~Nascondi() { b.Nascondi(); }
    } nascondi{barra};
    auto importi = CalcolaImportiSoggetti(soggetti, riepilogo, calcolo, [&](int fatti, int totale) {
        barra.MostraPasso(fatti, totale);
        return !barra.Annullato();
    });
    // An empty optional means the user stopped the run, and nothing is written. An empty vector is
    // a different case: it goes on and prints a list with zero totals.
    if (!importi)
        return {};
    const Documento doc = ElencoSoggettiImporti(std::move(*importi), lOrdinatiPerCF);
    return EseguiStampaElenco(archivio, doc, QStringLiteral("\\Elenco soggetti (con importi)"));
}

} // namespace vx

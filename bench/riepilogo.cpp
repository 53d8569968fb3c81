// The payment summary: one taxpayer with 50 properties in 5 municipalities, and 1,000
// taxpayers in one document; each against a raw floor of the same run: the same texts
// painted straight into a PDF, with no reading, no layout and no rules.
#include "ArchivioBench.h"

#include "core/Tabelle.h"
#include "platform/report/Report.h"
#include "reports/RiepilogoVersamenti.h"
#include "support/Installazione.h"
#include "tax/CalcoloIMU.h"
#include "tax/Riepilogo.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>

using namespace vx;

namespace {

// Prepares an archive, computes the tax of its taxpayers, then times the payment summary in three
// steps: reading, layout and PDF. From each finished document TestiDi takes the placed texts, and
// ScriviGrezzo paints exactly those, so the floor always matches the summary just made. Scenario
// does the preparation before the timed loop, and the rates of Comuni5 must use the same names of
// municipalities and uses as the properties of Archivio. The comparison is reported in the
// counters, because the library's own time covers summary and floor together.
const char* const Comuni[] = {"ROMA", "MILANO", "TORINO", "NAPOLI", "FIRENZE"};

void Comuni5(const test::InstallazioneProva& inst)
{
    db::Table c, a;
    inst.archivio.apri(c, Cartella::Sistema, "COMUNI");
    inst.archivio.apri(a, Cartella::Sistema, "ALIQUOTE");
    for (int i = 0; i < 5; ++i) {
        c.append();
        c["COMUNE"] = Comuni[i];
        c["PROVINCIA"] = "XX";
        c["CODICE"] = QStringLiteral("A%1").arg(100 + i);
        c["DELIBERA2021"] = 1;
        c.post();
        const qint64 id = c.lastAutoInc();
        // One rate for each use that Archivio writes; the texts have to stay equal to its UTILIZZO
        // values for a rate to match.
        for (const auto& [uso, aliquota] : {std::pair{"ALTRI FABBRICATI", 1.06}, std::pair{"ABITAZIONE PRINCIPALE", 0.5}}) {
            a.append();
            a["IDCOMUNE"] = id;
            a["DESCRIZIONE"] = uso;
            a["ALIQUOTA"] = aliquota;
            a["ALIQUOTA2020"] = aliquota;
            a.post();
        }
    }
}

// `soggetti` taxpayers with `immobili` properties each, spread over the 5 municipalities;
// every fifth property changes use in July (a monthly table).
std::vector<qint64> Archivio(const test::InstallazioneProva& inst, int soggetti, int immobili)
{
    db::Table s, im, pr, ut;
    inst.archivio.apri(s, Cartella::Dati, "SOGGETTI");
    inst.archivio.apri(im, Cartella::Dati, "IMMOBILI");
    inst.archivio.apri(pr, Cartella::Dati, "PROVENIENZA");
    inst.archivio.apri(ut, Cartella::Dati, "UTILIZZO");
    std::vector<qint64> ids;
    // All four tables are opened from the same folder, so this one transaction is meant for the
    // rows of all of them.
    db::Transaction tx(s.database());
    for (int i = 0; i < soggetti; ++i) {
        s.append();
        s["COGNOME-RAGSOC"] = QStringLiteral("COGNOME %1").arg(i, 5, 10, QChar('0'));
        s["NOME"] = "NOME";
        s["NATURA"] = "PERSONA FISICA";
        s["IDIRES"] = "VIA ROMA";
        s["NCIVICODIRES"] = "1";
        s["LDIRES"] = "ROMA";
        s["PDIRES"] = "RM";
        s["TELEFONO"] = "06 123456";
        s.post();
        ids.push_back(s.lastAutoInc());
        for (int k = 0; k < immobili; ++k) {
            im.append();
            im["IDSOGGETTO"] = ids.back();
            im["ORDINE"] = k + 1;
            // With 50 properties each municipality gets 10; with 3 only ROMA, MILANO and TORINO
            // are used.
            im["COMUNE"] = Comuni[k % 5];
            im["CATASTO"] = "NCEU";
            im["CATEGORIA"] = "A/2";
            im["FOGLIO"] = QString::number(100 + k);
            im["MAPPALE"] = QString::number(200 + k);
            im["RENDITA"] = 812.34 + k;
            im["VALORE"] = 100000.0 + 1000 * k;
            im.post();
            const qint64 idIm = im.lastAutoInc();
            pr.append();
            pr["IDIMMOBILE"] = idIm;
            pr["QUOTA"] = 100.0;
            pr["DDIACQ"] = QDate(2010, 1, 1);
            pr.post();
            ut.append();
            ut["IDIMMOBILE"] = idIm;
            ut["UTILIZZO"] = "ALTRI FABBRICATI";
            ut["UTILIZZODAL"] = QDate(2010, 1, 1);
            // True for k = 4, 9, 14 and so on: 10 of 50 properties, and none when a taxpayer has
            // only 3. The first use ends on 30 June and the second starts on 1 July, with no gap
            // or overlap; a use without UTILIZZOAL is left open.
            if (k % 5 == 4)
                ut["UTILIZZOAL"] = QDate(2021, 6, 30);
            ut.post();
            if (k % 5 == 4) {
                ut.append();
                ut["IDIMMOBILE"] = idIm;
                ut["UTILIZZO"] = "ABITAZIONE PRINCIPALE";
                ut["UTILIZZODAL"] = QDate(2021, 7, 1);
                ut.post();
            }
        }
    }
    tx.commit();
    return ids;
}

struct TestoGrezzo {
    int pagina;
    double x, y, punti; // points
    QString testo;
};

// Flattens the document into texts with their position in points. Only Testo and Cella elements
// are taken; get_if gives null for other kinds, which are left out. Pages are visited in order, so
// `pagina` never decreases, and ScriviGrezzo relies on that.
std::vector<TestoGrezzo> TestiDi(const report::Documento& d)
{
    std::vector<TestoGrezzo> r;
    const double k = d.punti();
    for (size_t p = 0; p < d.pagine.size(); ++p)
        for (const report::Elemento& e : d.pagine[p].elementi) {
            if (const auto* t = std::get_if<report::Testo>(&e))
                r.push_back({int(p), d.sinistraTesto(*t) * k, t->y * k, t->carattere.punti, d.risolvi(t->testo)});
            else if (const auto* c = std::get_if<report::Cella>(&e))
                r.push_back({int(p), d.sinistraTesto(*c) * k, c->y * k, c->carattere.punti, d.risolvi(c->testo)});
        }
    return r;
}

// The floor: the texts painted in order, one font, no rules, no measuring.
void ScriviGrezzo(const std::vector<TestoGrezzo>& testi, const QString& file)
{
    QPdfWriter pdf(file);
    // Resolution, size, orientation and margins are set before the painter starts on the first
    // page, so that they hold for it too.
    pdf.setResolution(1200);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    QFont f("Liberation Sans");
    f.setStyleStrategy(QFont::PreferNoShaping);
    // Device units per point at 1200 dpi: 16.67, so x = 72 points becomes 1200. With zero margins
    // the origin is the corner of the page.
    const double s = 1200.0 / 72;
    int pagina = 0;
    double punti = 0;
    for (const TestoGrezzo& t : testi) {
        // A loop and not a single step, because a page may hold no text: going from page 0 to page
        // 2 adds two pages and leaves one blank.
        while (t.pagina > pagina) {
            pdf.newPage();
            ++pagina;
        }
        // The font is set again only when the size changes; starting from 0 makes the first text
        // set it.
        if (t.punti != punti) {
            punti = t.punti;
            f.setPointSizeF(punti);
            p.setFont(f);
        }
        p.drawText(QPointF(t.x * s, t.y * s), t.testo);
    }
    p.end();
}

// The order of the constructor matters: municipalities and rates, then taxpayers, then the summary
// tables, and last the computation, whose results Misura reads. `inst` is declared first, so it
// outlives the list of ids.
struct Scenario {
    test::InstallazioneProva inst;
    std::vector<qint64> soggetti;
    Scenario(int nSoggetti, int nImmobili)
    {
        Comuni5(inst);
        soggetti = Archivio(inst, nSoggetti, nImmobili);
        CreaTabelleRiepilogo();
        CalcoloIMU2021 calcolo(inst.archivio);
        calcolo.CalcolaSoggetti(soggetti); // both passes: the summary of the balance
    }
};

void Misura(benchmark::State& state, int nSoggetti, int nImmobili)
{
    Scenario sc(nSoggetti, nImmobili);
    const QString file = sc.inst.dir.file("riepilogo.pdf");
    const QString grezzo = sc.inst.dir.file("grezzo.pdf");
    std::vector<TestoGrezzo> testi;
    double msRiepilogo = 0, msGrezzo = 0, msLettura = 0, msDisegno = 0;
    int pagine = 0;
    for (auto _ : state) {
        // Never restarted within an iteration, so the three readings are cumulative: 10 ms of
        // reading, 5 of layout and 20 of saving add 10, 15 and 35. Layout alone is the difference
        // of the first two.
        QElapsedTimer t;
        t.start();
        const std::vector<DatiRiepilogoVersamenti> dati = LeggiRiepilogoVersamenti(sc.inst.archivio, sc.soggetti);
        msLettura += t.nsecsElapsed() / 1e6;
        // A fixed date keeps the document the same whatever day the benchmark runs.
        const report::Documento d = DisegnaRiepilogoVersamenti(dati, false, QDate(2021, 12, 1));
        msDisegno += t.nsecsElapsed() / 1e6;
        report::SalvaPdf(d, file);
        msRiepilogo += t.nsecsElapsed() / 1e6;
        pagine = int(d.pagine.size());
        // Taking the texts out of the document belongs to neither side, so it is kept out of the
        // library's time and of both stopwatches.
        state.PauseTiming();
        testi = TestiDi(d);
        state.ResumeTiming();
        QElapsedTimer g;
        g.start();
        ScriviGrezzo(testi, grezzo);
        msGrezzo += g.nsecsElapsed() / 1e6;
    }
    // The sums become averages per iteration; `pagine` and `testi` are instead those of the last
    // document.
    const double n = double(state.iterations());
    state.counters["ms_riepilogo"] = msRiepilogo / n;
    state.counters["ms_grezzo"] = msGrezzo / n;
    // of the summary: reading, then reading and layout
    state.counters["ms_lettura"] = msLettura / n;
    state.counters["ms_lettura_disegno"] = msDisegno / n;
    state.counters["riepilogo_su_grezzo"] = msGrezzo > 0 ? msRiepilogo / msGrezzo : 0;
    state.counters["pagine"] = pagine;
    state.counters["testi"] = double(testi.size());
}

void BM_UnSoggetto50Immobili5Comuni(benchmark::State& state)
{
    // 50 properties, 10 of them with two uses in the year.
    Misura(state, 1, 50);
}

void BM_MilleSoggettiUnDocumento(benchmark::State& state)
{
    // 3,000 properties in all, none with a change of use, since k stops at 2.
    Misura(state, 1000, 3);
}

} // namespace

BENCHMARK(BM_UnSoggetto50Immobili5Comuni)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MilleSoggettiUnDocumento)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    // The QApplication made there is needed even without windows: QPainter cannot draw text
    // without Qt's font system.
    return vx::bench::MainConQt(argc, argv);
}

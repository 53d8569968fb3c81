/*
 * Checks how values reach the printed page: CompilatorePosizioni fills the rows of a model's
 * position table in order, DisegnaPosizioni draws them on the pages, and EseguiStampaModello does
 * both for each slip and merges the results. The drawn files are saved and their words read back
 * with coordinates, so the tests judge the real PDF and not the calls that made it. Positions are
 * in millimetres from the top-left corner of the page. Most printing tests first install the
 * models into a scratch folder through ModelliInstallati. DisegnaPosizioni can change the rows it
 * is given, so the order of pages and the reuse of a row vector matter.
 */
#include "f24/ModelliPdf.h"

#include "setup/ModelliF24.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/PdfPoppler.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>

using namespace vx;
using namespace vx::f24;
using vx::pdf::Allineamento;
using vx::pdf::Carattere;
using vx::test::ParolaPdf;

namespace {

QString CartellaDatiInstallazione() { return QStringLiteral(VX_SOURCE_DIR "/tools/data"); }
QString FormUfficiale(const char* nome) { return QStringLiteral(VX_SOURCE_DIR "/../shared/models/") + nome; }

// The F24 models installed into a scratch SystemPath by the setup tool.
struct ModelliInstallati {
    vx::test::InstallazioneProva inst;
    ModelliInstallati()
    {
        QString log;
        QTextStream s(&log);
        vx::setup::CreaModelliF24(inst.sistema, CartellaDatiInstallazione(), s);
    }
    QString cartella(const char* nome) const { return QDir(inst.sistema).filePath(nome); }
};

QVector<Posizione> Righe(std::initializer_list<const char*> nomi)
{
    QVector<Posizione> r;
    for (const char* n : nomi) {
        Posizione p;
        p.nomeCampo = n;
        r.push_back(p);
    }
    return r;
}

QStringList Valori(const QVector<Posizione>& righe)
{
    QStringList out;
    for (const auto& r : righe)
        out << r.stringa;
    return out;
}

// Returns the word with exactly this text whose centre is nearest to the point, or null when the
// page has no such word. There is no distance limit, so null means absent from the whole page and
// callers must check the position themselves. The pointer refers into parole, which has to outlive
// it.
const ParolaPdf* Vicina(const QVector<ParolaPdf>& parole, const QString& testo, double x, double y)
{
    const ParolaPdf* migliore = nullptr;
    double dist = 1e9;
    for (const auto& p : parole) {
        if (p.testo != testo)
            continue;
        const double d = std::hypot((p.x1 + p.x2) / 2 - x, (p.y1 + p.y2) / 2 - y);
        if (d < dist) {
            dist = d;
            migliore = &p;
        }
    }
    return migliore;
}

// The box of a form field in mm from the page's top-left corner.
struct Rettangolo {
    QString nome;
    double x1, y1, x2, y2;
    bool contiene(double x, double y, double tolleranza = 0) const
    {
        return x >= x1 - tolleranza && x <= x2 + tolleranza && y >= y1 - tolleranza && y <= y2 + tolleranza;
    }
};

QVector<Rettangolo> CampiUfficiali(const char* file)
{
    QVector<Rettangolo> out;
    // PDF coordinates start at the bottom-left corner in points, so y is flipped against the A4
    // height of 841.89 and the upper edge c.y2 becomes y1. An edge at 741.89 ends up 100 points,
    // about 35.3 mm, below the top.
    for (const auto& c : vx::setup::LeggiCampiModulo(QDir(CartellaDatiInstallazione()).filePath(file)))
        if (c.pagina == 1)
            out.push_back({c.nome, c.x1 / pdf::PuntiPerMm, (841.89 - c.y2) / pdf::PuntiPerMm, c.x2 / pdf::PuntiPerMm,
                           (841.89 - c.y1) / pdf::PuntiPerMm});
    return out;
}

// Every row gets a value: a digit per cell, a short word elsewhere, so that each shows
// as one word where it was drawn.
void RiempiTutte(QVector<Posizione>& righe)
{
    int i = 0;
    for (auto& r : righe) {
        // Boxes under 9 mm are treated as single cells: row 12 gets "2" if it is a cell and "V12"
        // otherwise. A longer text would not fit a cell at a readable size.
        const bool cella = r.dim < 9;
        r.stringa = cella ? QString::number(i % 10) : QStringLiteral("V%1").arg(i);
        ++i;
    }
}

// Checks that each row's text lies in the field of the form that holds its box.
void TestiNeiCampi(const QString& file, const QVector<Posizione>& righe, const QVector<Rettangolo>& campi, int pagina = 1)
{
    // A failed ASSERT leaves only this helper, so the caller goes on with its next model.
    const auto parole = vx::test::ParolePagina(vx::test::ParolePdf(file), pagina);
    ASSERT_FALSE(parole.isEmpty());
    int controllate = 0;
    for (const auto& r : righe) {
        if (r.stringa.trimmed().isEmpty())
            continue;
        // The probe point is the middle of the box, 0.7 mm below RIGA, about where the centre of
        // the text falls.
        const double cx = r.colonna + r.dim / 2, cy = r.riga + 0.7;
        const Rettangolo* campo = nullptr;
        for (const auto& c : campi)
            if (c.contiene(cx, cy))
                campo = &c;
        ASSERT_TRUE(campo) << r.nomeCampo.toStdString() << " is outside every field of the form";
        // the word drawn there (cells side by side read as one word)
        const ParolaPdf* w = nullptr;
        // Neighbouring cells may be read as one word, so the text need only be contained in it.
        // The word counts as this row's if its centre lies in the box or if it spans the middle of
        // the box.
        for (const auto& p : parole)
            if (p.testo.contains(r.stringa) && cy >= p.y1 - 1 && cy <= p.y2 + 1) {
                const double pc = (p.x1 + p.x2) / 2;
                if ((pc >= r.colonna && pc <= r.colonna + r.dim) || (cx >= p.x1 && cx <= p.x2))
                    w = &p;
            }
        ASSERT_TRUE(w) << r.nomeCampo.toStdString();
        // For merged cells w is the whole run of characters, so the run must stay within one field
        // and not just the character of this row. The 0.2 mm absorbs small differences in the
        // measured edges.
        EXPECT_TRUE(campo->contiene(w->x1, (w->y1 + w->y2) / 2, 0.2) && campo->contiene(w->x2, (w->y1 + w->y2) / 2, 0.2))
            << r.nomeCampo.toStdString() << " in " << campo->nome.toStdString() << ": " << w->x1 << "-" << w->x2;
        EXPECT_TRUE(campo->contiene((w->x1 + w->x2) / 2, (w->y1 + w->y2) / 2)) << r.nomeCampo.toStdString();
        EXPECT_GE(w->y1, campo->y1 - 0.8) << r.nomeCampo.toStdString();
        EXPECT_LE(w->y2, campo->y2 + 0.8) << r.nomeCampo.toStdString();
        ++controllate;
    }
    // Rows with blank text are skipped above, so this count makes sure that no row escaped the
    // check. Callers therefore have to fill every row first.
    EXPECT_EQ(controllate, righe.size());
}

} // namespace

TEST(ModelliPdfTest, ValuesFillTheRowsInOrder)
{
    QVector<Posizione> righe = Righe({"A", "B1", "B2", "B3", "C", "D1", "D2"});
    CompilatorePosizioni v(righe);
    // Without a count a value takes one row whatever its length; with a count it is spread one
    // character per row. The four calls use 1 + 3 + 1 + 2 rows, which is exactly the seven of the
    // table. An empty value still uses up its row.
    v.ImpostaValore("tutto il testo");
    v.ImpostaValore("XYZW", 3); // the tail is dropped
    v.ImpostaValore("");
    v.ImpostaValore("7", 2); // a shorter text leaves the rest empty
    EXPECT_EQ(v.riga(), 7);
    EXPECT_EQ(Valori(righe), (QStringList{"tutto il testo", "X", "Y", "Z", "", "7", ""}));
    // past the last row: the values do not match the table
    EXPECT_THROW(v.ImpostaValore("troppo"), ErroreModello);
    v.primaRiga();
    v.ImpostaValore("di nuovo");
    EXPECT_EQ(righe[0].stringa, "di nuovo");

    // fillable mode: every value fills one row whatever the count
    QVector<Posizione> mod = Righe({"A", "B", "C"});
    CompilatorePosizioni m(mod, true);
    // Sixteen cells would overrun this table of three rows in the normal mode; here the count is
    // ignored and the text stays whole in one row.
    m.ImpostaValore("RSSMRA", 16);
    m.ImpostaValore("12", 2);
    EXPECT_EQ(Valori(mod), (QStringList{"RSSMRA", "12", ""}));
}

TEST(ModelliPdfTest, SizesAndTheFitRule)
{
    // Negative codes select the smaller sizes, while zero and positive ones give 10 points.
    EXPECT_EQ(PuntiF24(-1), 7);
    EXPECT_EQ(PuntiF24(-2), 8);
    EXPECT_EQ(PuntiF24(0), 10);
    EXPECT_EQ(PuntiF24(5), 10);
    // Courier Bold: 0.6 em a character
    auto larghezza = [](int caratteri, double punti) { return caratteri * 0.6 * punti / pdf::PuntiPerMm; };
    // The first size may be exactly as wide as the box, but each smaller one must be strictly
    // narrower. Five characters need 30 points at size 10, 27 at 9 and 24 at 8: a box of 28.5
    // points gives 9, while one of exactly 27 rejects 9 and gives 8.
    struct Caso {
        const char* testo;
        double dim;
        double atteso;
    } casi[] = {
        {"ABCDE", larghezza(5, 10) + 0.01, 10}, // fits at 10
        {"ABCDE", larghezza(5, 10), 10},        // exactly as wide fits at the first size
        {"ABCDE", larghezza(5, 9.5), 9},        // first size too wide: 9 is narrower
        {"ABCDE", larghezza(5, 9), 8},          // exactly as wide at 9 does not fit
        {"ABCDE", larghezza(5, 3.5), 3},
        {"ABCDE", 0.0, 0},                      // nothing fits: 0, invisible
    };
    for (const auto& c : casi)
        EXPECT_EQ(PuntiAdattati(Carattere::CourierBold, 10, c.testo, c.dim), c.atteso) << c.testo << " " << c.dim;
    // The box has room for size 8, yet the result stays at 7: the fit shrinks the text and does
    // not enlarge it.
    EXPECT_EQ(PuntiAdattati(Carattere::CourierBold, 7, "ABCDE", larghezza(5, 8)), 7);
}

TEST(ModelliPdfTest, AlignmentCarriesOverAndIbanRowsAreEmptiedAfterPageOne)
{
    vx::test::TempDir tmp;
    pdf::DocumentoPdf doc;
    doc.nuovaPagina(210, 297);
    doc.nuovaPagina(210, 297);
    QVector<Posizione> righe(4);
    const char* nomi[] = {"DESTRO", "EREDITA", "IBAN01", "SINISTRO"};
    const char* giust[] = {"DESTRA", "", "CENTRO", "SINISTRA"};
    for (int i = 0; i < 4; ++i) {
        righe[i].nomeCampo = nomi[i];
        righe[i].giustifica = giust[i];
        righe[i].colonna = 20;
        righe[i].dim = 100;
        righe[i].riga = 30 + 20 * i;
        righe[i].stringa = QStringLiteral("T%1").arg(i);
    }
    // This is both input and output: a row without its own GIUSTIFICA uses the value left by the
    // row before, and the value also survives from one call to the next. The last row sets it back
    // to left.
    Allineamento inVigore = Allineamento::Sinistra;
    DisegnaPosizioni(doc, 1, righe, OpzioniDisegno::F24(1), inVigore);
    EXPECT_EQ(righe[2].stringa, "T2");
    // Page two has to be drawn after page one, because this call empties the IBAN row in the
    // vector itself.
    DisegnaPosizioni(doc, 2, righe, OpzioniDisegno::F24(2), inVigore);
    EXPECT_EQ(righe[2].stringa, ""); // the IBAN shows on the first copy only
    EXPECT_EQ(inVigore, Allineamento::Sinistra);
    const QString file = tmp.file("a.pdf");
    doc.salva(file);
    const auto parole = vx::test::ParolePdf(file);
    const double w = pdf::LarghezzaTesto(Carattere::CourierBold, 10, "T0");
    for (int pagina = 1; pagina <= 2; ++pagina) {
        const auto p = vx::test::ParolePagina(parole, pagina);
        // The box runs from 20 to 120 mm, so 70 is its middle and right-aligned text must start at
        // 120 minus its width. The width of "T0" serves for "T1" as well, since Courier gives each
        // character the same width.
        const ParolaPdf* eredita = Vicina(p, "T1", 70, 50.7);
        ASSERT_TRUE(eredita);
        EXPECT_NEAR(eredita->x1, 120 - w, 0.3); // right-aligned like the row before
        EXPECT_NEAR((eredita->y1 + eredita->y2) / 2, 50.7, 1.0);
        EXPECT_EQ(Vicina(p, "T2", 70, 70.7) != nullptr, pagina == 1);
    }
}

TEST(ModelliPdfTest, DeclarationRowsUseTheirFontSizePartAndOffset)
{
    vx::test::TempDir tmp;
    pdf::DocumentoPdf doc;
    for (int i = 0; i < 4; ++i)
        doc.nuovaPagina(210, 297);
    QVector<Posizione> righe(4);
    // The last row returns to part 1 but is still expected on page 4, so the move to the next page
    // is not undone by a later row.
    struct R {
        const char* testo;
        int font, size, parte;
    } r[] = {{"PRIMA", 4, 12, 1}, {"", 0, 10, 2}, {"SECONDA", 9, 8, 2}, {"ANCORA", 0, 10, 1}};
    for (int i = 0; i < 4; ++i) {
        righe[i].stringa = r[i].testo;
        righe[i].font = r[i].font;
        righe[i].fontSize = r[i].size;
        righe[i].parte = r[i].parte;
        righe[i].giustifica = "SINISTRA";
        righe[i].colonna = 30;
        righe[i].dim = 150;
        righe[i].riga = 40 + 20 * i;
    }
    Allineamento a = Allineamento::Sinistra;
    DisegnaPosizioni(doc, 3, righe, OpzioniDisegno::Dichiarazione(), a);
    const QString file = tmp.file("d.pdf");
    doc.salva(file);
    EXPECT_TRUE(vx::test::QpdfCheck(file));
    const auto parole = vx::test::ParolePdf(file);
    const auto p3 = vx::test::ParolePagina(parole, 3), p4 = vx::test::ParolePagina(parole, 4);
    ASSERT_EQ(p3.size(), 1);
    EXPECT_EQ(p3[0].testo, "PRIMA");
    ASSERT_EQ(p4.size(), 2); // PARTE 2 moves this row and every later one
    // the box's top at RIGA - (h / 2 + 3), its height h + 1: the text centred 2 mm above RIGA
    EXPECT_NEAR((p3[0].y1 + p3[0].y2) / 2, 38, 1.2);
    EXPECT_GT(p3[0].y2 - p3[0].y1, pdf::AltezzaTesto(Carattere::TimesBold, 8)); // 12 points against 8
    EXPECT_THROW(
        [&] {
            // Storing an unsupported font number does not fail by itself; the error comes when the
            // row is drawn.
            righe[0].font = 14;
            DisegnaPosizioni(doc, 1, righe, OpzioniDisegno::Dichiarazione(), a);
        }(),
        pdf::ErrorePdf);
}

TEST(ModelliPdfTest, InstalledModelsHaveTheirPagesAndRows)
{
    ModelliInstallati m;
    const ModelloPdf f24(m.cartella(CartellaModelloF24));
    EXPECT_EQ(f24.copia().pagine(), 3);
    EXPECT_EQ(f24.righe().size(), 153);
    int iban = 0;
    for (const auto& r : f24.righe()) {
        // The bool counts as 0 or 1. Exactly 25 IBAN rows are needed, one per character once the
        // country code is left out, and they must close the table because the IBAN is the last
        // value written.
        iban += r.nomeCampo.contains("IBAN");
        EXPECT_TRUE(r.stringa.isEmpty());
        EXPECT_GT(r.dim, 1.5) << r.nomeCampo.toStdString();
    }
    EXPECT_EQ(iban, 25);
    EXPECT_EQ(f24.righe().back().nomeCampo, "IBAN25");
    const ModelloPdf semplificato(m.cartella(CartellaModelloF24Semplificato));
    EXPECT_EQ(semplificato.copia().pagine(), 1);
    // The same total as the values built by CompilaPosizioniSemplificato. If table and values
    // drift apart, the filling either throws past the last row or prints in the wrong boxes.
    EXPECT_EQ(semplificato.righe().size(), 2 * 284 + 25);
    for (const char* f : {"MODELLOF24", "MODELLOF24SEMPLIFICATO"})
        EXPECT_TRUE(vx::test::QpdfCheck(QDir(m.cartella(f)).filePath(FileModello))) << f;
}

TEST(ModelliPdfTest, MissingModelsAreReportedClearly)
{
    vx::test::TempDir tmp;
    try {
        ModelloPdf m(tmp.path());
        // Reached only if the constructor accepts the empty folder; without it a missing exception
        // would pass unnoticed.
        FAIL();
    } catch (const ErroreModello& e) {
        EXPECT_TRUE(e.messaggio().contains("modello.pdf")) << e.messaggio().toStdString();
    }
    EXPECT_THROW(LeggiPosizioni(tmp.path()), ErroreModello);
    ModelliInstallati m;
    // Here the folder holds an installed model, so the failure comes from the second argument,
    // which names something that is not there.
    EXPECT_THROW(LeggiPosizioni(m.cartella(CartellaModelloF24), "MANCANTE"), ErroreModello);
}

TEST(ModelliPdfTest, EveryBoxPrintsInsideItsFieldOnOurModelAndOnTheOfficialForm)
{
    ModelliInstallati m;
    struct Caso {
        const char* cartella;
        const char* campi;
        const char* ufficiale;
    } casi[] = {{CartellaModelloF24, "ModF24IMU_campi.csv", "ModF24IMU.pdf"},
                {CartellaModelloF24Semplificato, "ModF24Semplificato_campi.csv", "ModF24Semplificato.pdf"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.cartella);
        ModelloPdf modello(m.cartella(c.cartella));
        QVector<Posizione> righe = modello.righe();
        RiempiTutte(righe);
        const auto campi = CampiUfficiali(c.campi);
        QStringList modelli{QDir(m.cartella(c.cartella)).filePath(FileModello)};
        // The official form is an optional extra: when it is absent the test covers just our own
        // model and does not fail.
        if (QFile::exists(FormUfficiale(c.ufficiale)))
            modelli << FormUfficiale(c.ufficiale);
        for (const QString& file : modelli) {
            SCOPED_TRACE(file.toStdString());
            pdf::DocumentoPdf doc(file);
            // Drawing may alter the rows, so each file starts from a fresh copy, and the check
            // then uses the rows as they were left after drawing.
            QVector<Posizione> copia = righe;
            Allineamento a = Allineamento::Sinistra;
            DisegnaPosizioni(doc, 1, copia, OpzioniDisegno::F24(1), a);
            const QString out = m.inst.dir.file("prova.pdf");
            doc.salva(out);
            EXPECT_TRUE(vx::test::QpdfCheck(out));
            TestiNeiCampi(out, copia, campi);
        }
    }
}

TEST(ModelliPdfTest, SlipRunMergesTheSlipsWithHeadingAndInformation)
{
    ModelliInstallati m;
    StampaModello s;
    s.cartellaModello = m.cartella(CartellaModelloF24);
    s.intestazione = "SCADENZA DEL 16 GIUGNO 2021";
    s.informazioni = {"Corvane Srl", "Modello F24", "Vantix IMU", "Corvane Srl (www.corvane.it)"};
    s.documento.base = QDir(m.inst.temp).filePath("F24 12");
    s.documento.estensione = "PDF";
    s.silenzioso = true;
    QList<int> compilate;
    const QString file = EseguiStampaModello(m.inst.archivio, s, 2, [&](CompilatorePosizioni& v, int n) {
        compilate << n;
        EXPECT_EQ(v.riga(), 0);
        v.ImpostaValore(QStringLiteral("BANCA%1").arg(n));
        // Empty values push the position on to the last 25 rows: 153 - 25 = 128, so 127 of them
        // follow the first value. The 27 characters given next lose their last two, which is why
        // the page is searched for the beginning of the IBAN only.
        while (v.riga() < v.righe().size() - 25)
            v.ImpostaValore("");
        v.ImpostaValore("IT60X0542811101000000123456", 25);
        // The result tells whether the slip has an amount to pay. One true is enough for the run
        // to return its file, and slip 1 is printed although it returned false.
        return n == 2;
    });
    EXPECT_EQ(compilate, (QList<int>{1, 2}));
    ASSERT_EQ(file, QDir(m.inst.temp).filePath("F24 12.PDF"));
    EXPECT_TRUE(vx::test::QpdfCheck(file));
    EXPECT_EQ(vx::test::PaginePdf(file), 6);
    EXPECT_EQ(vx::test::InfoPdf(file, "Title"), "Modello F24");
    EXPECT_EQ(vx::test::InfoPdf(file, "Producer"), "Corvane Srl (www.corvane.it)");
    const auto parole = vx::test::ParolePdf(file);
    for (int pagina = 1; pagina <= 6; ++pagina) {
        const auto p = vx::test::ParolePagina(parole, pagina);
        auto ha = [&](const QString& t) { return std::any_of(p.begin(), p.end(), [&](const ParolaPdf& w) { return w.testo == t; }); };
        EXPECT_TRUE(ha(QStringLiteral("BANCA%1").arg(pagina <= 3 ? 1 : 2))) << pagina;
        // The heading belongs to the merged document and appears once, whereas the IBAN returns on
        // the first page of each slip, here 1 and 4.
        EXPECT_EQ(ha("SCADENZA"), pagina == 1) << pagina;
        const bool iban = std::any_of(p.begin(), p.end(), [](const ParolaPdf& w) { return w.testo.startsWith("IT60X"); });
        EXPECT_EQ(iban, pagina == 1 || pagina == 4) << pagina; // one character a cell, read as one word
    }
    // the slips' temporary files are gone; the installed rows are untouched
    EXPECT_TRUE(QDir(m.inst.temp).entryList({"F24_*"}, QDir::Files).isEmpty());
    for (const auto& r : LeggiPosizioni(m.cartella(CartellaModelloF24)))
        EXPECT_TRUE(r.stringa.isEmpty());
}

TEST(ModelliPdfTest, NoSlipsOrNoPositiveTotal)
{
    ModelliInstallati m;
    StampaModello s;
    s.cartellaModello = m.cartella(CartellaModelloF24);
    s.documento.base = QDir(m.inst.temp).filePath("F24 7");
    s.documento.estensione = "PDF";
    // Writes no value and reports nothing to pay; rows left unfilled are not an error.
    auto vuoto = [](CompilatorePosizioni&, int) { return false; };
    {
        vx::test::ConMessaggiScriptati msg;
        EXPECT_EQ(EseguiStampaModello(m.inst.archivio, s, -1, vuoto), QString());
        EXPECT_EQ(msg.testi(), QStringList{"Nessun importo da versare."});
    }
    s.silenzioso = true;
    {
        vx::test::ConMessaggiScriptati msg;
        EXPECT_EQ(EseguiStampaModello(m.inst.archivio, s, 0, vuoto), QString());
        EXPECT_TRUE(msg.testi().isEmpty());
        // silent, no slip above zero: saved, but no result
        EXPECT_EQ(EseguiStampaModello(m.inst.archivio, s, 1, vuoto), QString());
        // An empty result does not mean that no file was written, so callers cannot use it to tell
        // whether one exists.
        EXPECT_TRUE(QFile::exists(QDir(m.inst.temp).filePath("F24 7.PDF")));
    }
    // a filling that fails leaves no temporary slip behind
    EXPECT_THROW(EseguiStampaModello(m.inst.archivio, s, 3,
                                     [](CompilatorePosizioni& v, int n) {
                                         // Slip 1 has already been completed when slip 2 throws,
                                         // so there is earlier work to clean up, and the exception
                                         // must still reach the caller with its own type.
                                         if (n == 2)
                                             throw ErroreModello("guasto");
                                         v.ImpostaValore("x");
                                         return true;
                                     }),
                 ErroreModello);
    EXPECT_TRUE(QDir(m.inst.temp).entryList({"F24_*"}, QDir::Files).isEmpty());
    // a model without its file
    QFile::remove(QDir(s.cartellaModello).filePath(FileModello));
    EXPECT_THROW(EseguiStampaModello(m.inst.archivio, s, 1, vuoto), ErroreModello);
}

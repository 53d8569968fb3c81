/*
 * Writes PDF documents through DocumentoPdf and judges them from outside: saved files are
 * validated by QpdfCheck, and their words are read back with their positions on the page. Boxes
 * are in millimetres from the top-left corner, as x, y, width and height, and pages are numbered
 * from 1. Text is drawn either directly with scriviTesto or through a PaginaPdf painter, and a
 * document must be saved before the external readers can see it.
 */
#include "platform/pdf/DocumentoPdf.h"

#include "support/PdfPoppler.h"
#include "support/TempDir.h"

#include <podofo/podofo.h>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::pdf;
using vx::test::ParolaPdf;

namespace {

// An A4 model whose own content leaves a scale and a grey colour in force.
QString ModelloCheLasciaLoStato(const vx::test::TempDir& tmp, const QString& nome = "modello.pdf")
{
    DocumentoPdf m;
    m.nuovaPagina(210, 297);
    // PoDoFo counts pages from 0, the methods of DocumentoPdf from 1; this is the page that
    // scriviTesto calls 1.
    PoDoFo::PdfPage* p = m.documento().GetPage(0);
    PoDoFo::PdfObject* s = p->GetContentsForAppending();
    // No q/Q pair surrounds these operators, so the doubled coordinates and the 0.7 grey hold for
    // what follows. Set replaces the stream's content, so it has to come before the text is drawn.
    s->GetStream()->Set("2 0 0 2 0 0 cm 0.7 g\n");
    // drawn under the scale: near the bottom, at twice the size
    m.scriviTesto(1, {10, 280, 100, 6}, "MODELLO", {Carattere::Helvetica, 12});
    const QString file = tmp.file(nome);
    m.salva(file);
    return file;
}

// Gives the first word equal to testo, or null when there is none. The pointer refers into parole,
// not to a copy.
const ParolaPdf* Trova(const QVector<ParolaPdf>& parole, const QString& testo)
{
    for (const auto& p : parole)
        if (p.testo == testo)
            return &p;
    return nullptr;
}

} // namespace

TEST(PdfTest, TextSitsInItsBoxWithEachAlignment)
{
    vx::test::TempDir tmp;
    DocumentoPdf d;
    d.nuovaPagina(210, 297);
    {
        // The painter lives in its own block so that it is destroyed before salva runs.
        PaginaPdf p(d, 1);
        p.testo({20, 50, 80, 5}, "SINISTRA", {Carattere::CourierBold, 10, Allineamento::Sinistra});
        p.testo({20, 70, 80, 5}, "CENTRO", {Carattere::CourierBold, 10, Allineamento::Centro});
        p.testo({20, 90, 80, 5}, "DESTRA", {Carattere::CourierBold, 10, Allineamento::Destra});
        p.testo({20, 110, 80, 5}, "ALTO", {Carattere::Helvetica, 8, Allineamento::Sinistra, Verticale::Alto});
        // A null text adds no word, which is why four words are expected from five calls.
        p.testo({20, 130, 80, 5}, QString(), {});
    }
    const QString file = tmp.file("a.pdf");
    d.salva(file);
    EXPECT_TRUE(vx::test::QpdfCheck(file));
    const auto parole = vx::test::ParolePdf(file);
    ASSERT_EQ(parole.size(), 4);
    // CENTRO and DESTRA both have six letters and Courier gives each letter the same width, so one
    // measure serves both: 36 points, or 12.7 mm. That puts CENTRO at 20 + 67.3 / 2 = 53.65 and
    // DESTRA at 100 - 12.7 = 87.3.
    const double w6 = LarghezzaTesto(Carattere::CourierBold, 10, "CENTRO");
    struct Caso {
        const char* testo;
        double x1, alto;
    } casi[] = {{"SINISTRA", 20, 50}, {"CENTRO", 20 + (80 - w6) / 2, 70}, {"DESTRA", 100 - w6, 90}, {"ALTO", 20, 110}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        const ParolaPdf* w = Trova(parole, c.testo);
        ASSERT_TRUE(w);
        EXPECT_NEAR(w->x1, c.x1, 0.3);
        EXPECT_GE(w->y1, c.alto - 0.5);
        EXPECT_LE(w->y2, c.alto + 5 + 0.5);
    }
    // bottom alignment: the descent on the bottom edge; top alignment: the ascent on the top
    EXPECT_NEAR(Trova(parole, "SINISTRA")->y2, 55, 1.0);
    EXPECT_NEAR(Trova(parole, "ALTO")->y1, 110, 0.6);
}

TEST(PdfTest, AccentsAndEuroArePrintedInWinAnsi)
{
    vx::test::TempDir tmp;
    DocumentoPdf d;
    d.nuovaPagina(210, 297);
    // The euro sign and the dash lie outside Latin-1 but inside WinAnsi, so an encoder limited to
    // Latin-1 would lose them.
    const QString testo = QString::fromUtf8("Città € 1.234,50 – però ÀÈÌÒÙ");
    d.scriviTesto(1, {10, 20, 190, 6}, testo, {Carattere::Helvetica, 10});
    d.scriviTesto(1, {10, 40, 190, 6}, QString::fromUtf8("Perché"), {Carattere::CourierBold, 10});
    const QString file = tmp.file("a.pdf");
    d.salva(file);
    const QString estratto = vx::test::TestoPdf(file);
    EXPECT_TRUE(estratto.contains(testo)) << estratto.toStdString();
    EXPECT_TRUE(estratto.contains(QString::fromUtf8("Perché")));
}

TEST(PdfTest, MetricsOfTheStandardFonts)
{
    // Courier: 600 units a character; Helvetica: "€" 556, "i" 222
    EXPECT_NEAR(LarghezzaTesto(Carattere::CourierBold, 10, "ABCDE"), 5 * 6.0 / PuntiPerMm, 1e-9);
    EXPECT_NEAR(LarghezzaTesto(Carattere::Helvetica, 10, QString::fromUtf8("€i")), (5.56 + 2.22) / PuntiPerMm, 1e-9);
    EXPECT_NEAR(LarghezzaTesto(Carattere::Helvetica, 20, "i"), 2 * LarghezzaTesto(Carattere::Helvetica, 10, "i"), 1e-9);
    EXPECT_EQ(LarghezzaTesto(Carattere::TimesRoman, 10, QString()), 0);
    EXPECT_NEAR(AltezzaTesto(Carattere::CourierBold, 10), 10 / PuntiPerMm, 1e-6);
    EXPECT_GT(AltezzaTesto(Carattere::Helvetica, 8), 0);
}

TEST(PdfTest, FontNumbersFollowTheStandardOrder)
{
    EXPECT_STREQ(NomeCarattere(CarattereDaNumero(0)), "Courier");
    EXPECT_STREQ(NomeCarattere(CarattereDaNumero(1)), "Courier-Bold");
    EXPECT_STREQ(NomeCarattere(CarattereDaNumero(8)), "Times-Roman");
    EXPECT_STREQ(NomeCarattere(CarattereDaNumero(13)), "ZapfDingbats");
    // Valid numbers run from 0 to 13, so these two are the nearest values outside either end.
    EXPECT_THROW(CarattereDaNumero(14), ErrorePdf);
    EXPECT_THROW(CarattereDaNumero(-1), ErrorePdf);
    // every font can be used in a document
    vx::test::TempDir tmp;
    DocumentoPdf d;
    d.nuovaPagina(210, 297);
    {
        PaginaPdf p(d, 1);
        for (int i = 0; i < NumeroCaratteri; ++i)
            p.testo({10, 10.0 + 10 * i, 150, 6}, QStringLiteral("F%1").arg(i), {CarattereDaNumero(i), 9});
    }
    d.salva(tmp.file("f.pdf"));
    EXPECT_TRUE(vx::test::QpdfCheck(tmp.file("f.pdf")));
}

TEST(PdfTest, TheModelsGraphicsStateDoesNotReachOurText)
{
    vx::test::TempDir tmp;
    DocumentoPdf d(ModelloCheLasciaLoStato(tmp));
    d.scriviTesto(1, {100, 200, 50, 5}, "QUI", {Carattere::CourierBold, 10});
    const QString file = tmp.file("out.pdf");
    d.salva(file);
    EXPECT_TRUE(vx::test::QpdfCheck(file));
    const auto parole = vx::test::ParolePdf(file);
    const ParolaPdf* w = Trova(parole, "QUI");
    ASSERT_TRUE(w);
    // Under the model's scale the word would land at 200 mm instead of 100, so this position shows
    // that the model's state was closed off first.
    EXPECT_NEAR(w->x1, 100, 0.3);
    EXPECT_NEAR(w->y2, 205, 1.0);
    // once per page: a second painter does not enclose the content again
    d.scriviTesto(1, {100, 220, 50, 5}, "ANCORA", {Carattere::CourierBold, 10});
    d.salva(file);
    const ParolaPdf* w2 = Trova(vx::test::ParolePdf(file), "ANCORA");
    ASSERT_TRUE(w2);
    EXPECT_NEAR(w2->x1, 100, 0.3);
}

TEST(PdfTest, PagesAreCopiedAsFormObjectsAndDocumentsAppendedInOrder)
{
    vx::test::TempDir tmp;
    DocumentoPdf modello(ModelloCheLasciaLoStato(tmp));
    DocumentoPdf d;
    for (int i = 1; i <= 3; ++i) {
        // copiaPagina returns the number of the page it adds, which the next line needs for
        // drawing. Copies of the same source page must stay independent, each with its own COPIA
        // text.
        ASSERT_EQ(d.copiaPagina(modello, 1), i);
        d.scriviTesto(i, {30, 100, 60, 5}, QStringLiteral("COPIA%1").arg(i), {Carattere::CourierBold, 10});
    }
    EXPECT_THROW(d.copiaPagina(modello, 2), ErrorePdf);
    DocumentoPdf altro;
    altro.nuovaPagina(210, 297);
    altro.scriviTesto(1, {30, 100, 60, 5}, "ALTRO", {Carattere::Courier, 10});
    d.accoda(altro);
    const QString file = tmp.file("unito.pdf");
    d.salva(file);
    EXPECT_TRUE(vx::test::QpdfCheck(file));
    EXPECT_EQ(vx::test::PaginePdf(file), 4);
    const auto parole = vx::test::ParolePdf(file);
    for (int i = 1; i <= 3; ++i) {
        const auto pag = vx::test::ParolePagina(parole, i);
        EXPECT_TRUE(Trova(pag, "MODELLO")) << i;
        const ParolaPdf* w = Trova(pag, QStringLiteral("COPIA%1").arg(i));
        ASSERT_TRUE(w) << i;
        EXPECT_NEAR(w->x1, 30, 0.3);
    }
    EXPECT_TRUE(Trova(vx::test::ParolePagina(parole, 4), "ALTRO"));
    // a file appended by name
    DocumentoPdf e(file);
    e.accodaFile(file);
    EXPECT_EQ(e.pagine(), 8);
    EXPECT_NEAR(e.dimensionePagina(8).width(), 210, 0.01);
    EXPECT_NEAR(e.dimensionePagina(8).height(), 297, 0.01);
}

TEST(PdfTest, DocumentInformationIsWritten)
{
    vx::test::TempDir tmp;
    DocumentoPdf d;
    d.nuovaPagina(210, 297);
    // The values go by position: author, title, creator, producer, as the reads below show.
    d.impostaInformazioni({"Corvane Srl", "Modello F24", "Vantix IMU", QString::fromUtf8("Studio Però (www.esempio.it)")});
    const QString file = tmp.file("i.pdf");
    d.salva(file);
    EXPECT_EQ(vx::test::InfoPdf(file, "Author"), "Corvane Srl");
    EXPECT_EQ(vx::test::InfoPdf(file, "Title"), "Modello F24");
    EXPECT_EQ(vx::test::InfoPdf(file, "Creator"), "Vantix IMU");
    EXPECT_EQ(vx::test::InfoPdf(file, "Producer"), QString::fromUtf8("Studio Però (www.esempio.it)"));
    EXPECT_EQ(DocumentoPdf(file).informazioni().titolo, "Modello F24");
}

TEST(PdfTest, UnreadableFilesAndFailedSavesAreErrors)
{
    vx::test::TempDir tmp;
    // A try block is used instead of EXPECT_THROW because the message is checked too: it must name
    // the file and say that it does not exist.
    try {
        DocumentoPdf d(tmp.file("manca.pdf"));
        FAIL();
    } catch (const ErrorePdf& e) {
        EXPECT_TRUE(e.messaggio().contains("manca.pdf"));
        EXPECT_TRUE(e.messaggio().contains("non esiste"));
    }
    QFile f(tmp.file("finto.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non sono un pdf");
    f.close();
    EXPECT_THROW(DocumentoPdf(tmp.file("finto.pdf")), ErrorePdf);
    EXPECT_THROW(DocumentoPdf::DaMemoria("%PDF-1.4 rotto"), ErrorePdf);

    DocumentoPdf d;
    d.nuovaPagina(210, 297);
    EXPECT_THROW(d.scriviTesto(2, {0, 0, 10, 10}, "X", {}), ErrorePdf);
    // salva does not create missing folders; it fails and leaves nothing behind.
    EXPECT_THROW(d.salva(tmp.file("cartella-mancante/x.pdf")), ErrorePdf);
    EXPECT_FALSE(QFile::exists(tmp.file("cartella-mancante")));

    // a save replaces the old file whole, leaving no temporary file
    const QString file = tmp.file("x.pdf");
    d.salva(file);
    d.nuovaPagina(210, 297);
    d.salva(file);
    // The first save held one page, so reading two shows that the second save took its place.
    EXPECT_EQ(vx::test::PaginePdf(file), 2);
    EXPECT_EQ(QDir(tmp.path()).entryList({"*.tmp"}, QDir::Files).size(), 0);
    // and in memory
    EXPECT_EQ(DocumentoPdf::DaMemoria(d.inMemoria()).pagine(), 2);
}

TEST(PdfTest, AppendedPagesKeepWhatTheyInheritedAndALongMergeKeepsItsOrder)
{
    vx::test::TempDir tmp;
    // a page whose size and resources come from its page tree
    DocumentoPdf ereditato;
    ereditato.nuovaPagina(100, 200);
    ereditato.scriviTesto(1, {10, 20, 80, 6}, "EREDITATA", {Carattere::Helvetica, 10});
    PoDoFo::PdfObject* pagina = ereditato.documento().GetPage(0)->GetObject();
    PoDoFo::PdfObject* albero = ereditato.documento().GetPagesTree()->GetObject();
    for (const char* k : {"MediaBox", "Resources"}) {
        // The value is copied before the key is removed, since the pointer from GetIndirectKey may
        // refer to the object that RemoveKey deletes. Both keys are inheritable in PDF, so the
        // page stays valid with them on its parent node.
        PoDoFo::PdfObject v = *pagina->GetIndirectKey(k);
        pagina->GetDictionary().RemoveKey(k);
        albero->GetDictionary().AddKey(k, v);
    }
    const QString fileEreditato = tmp.file("ereditato.pdf");
    ereditato.salva(fileEreditato);

    DocumentoPdf d;
    d.nuovaPagina(210, 297);
    d.accodaFile(fileEreditato);
    for (int i = 0; i < 40; ++i) {
        // The source document is destroyed at the end of each pass, before d is saved, so d must
        // not depend on it.
        DocumentoPdf p;
        p.nuovaPagina(210, 297);
        p.scriviTesto(1, {10, 20, 80, 6}, QStringLiteral("P%1").arg(i), {Carattere::Courier, 10});
        d.accoda(p);
    }
    // One page of its own, one inherited and forty appended make 42. The inherited page is number
    // 2 and P0 is number 3, hence the i + 3 below.
    EXPECT_EQ(d.pagine(), 42);
    // Moving the page away from the tree node that held its size must not lose it: the page has to
    // remain 100 x 200 and not take the 210 x 297 of its new neighbours.
    EXPECT_NEAR(d.dimensionePagina(2).width(), 100, 0.01);
    EXPECT_NEAR(d.dimensionePagina(2).height(), 200, 0.01);
    const QString file = tmp.file("unito.pdf");
    d.salva(file);
    QString esito;
    EXPECT_TRUE(vx::test::QpdfCheck(file, &esito)) << esito.toStdString();
    EXPECT_EQ(vx::test::PaginePdf(file), 42);
    const auto parole = vx::test::ParolePdf(file);
    EXPECT_TRUE(Trova(vx::test::ParolePagina(parole, 2), "EREDITATA"));
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(Trova(vx::test::ParolePagina(parole, i + 3), QStringLiteral("P%1").arg(i))) << i;
    // drawing on an appended page still works
    d.scriviTesto(42, {10, 60, 80, 6}, "DOPO", {Carattere::Courier, 10});
    d.salva(file);
    EXPECT_TRUE(Trova(vx::test::ParolePagina(vx::test::ParolePdf(file), 42), "DOPO"));
}

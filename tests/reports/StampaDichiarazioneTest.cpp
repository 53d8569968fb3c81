// The IMU declaration printed on the installed models: copies, pages, passes, the values
// read back where their boxes are, output names and the temporary files.
#include "entry/ArchivioProva.h"

#include "core/DatiMainForm.h"
#include "core/Navigazione.h"
#include "f24/ModelliPdf.h"
#include "reports/DichiarazioneIMU.h"
#include "setup/ModelliDichiarazione.h"
#include "support/ApriRegistrato.h"
#include "support/MessaggiScriptati.h"
#include "support/LetturaDocumenti.h"

#include <QTextStream>
#include <gmock/gmock.h>

using namespace vx;
using namespace vx::test;

namespace {


// Each test starts with the tables of `d` open and placed on one taxpayer and his declaration, the
// state the printing reads. A test that moves to another taxpayer has to set the intervals again.
class StampaDichiarazioneTest : public ArchivioProva {
protected:
    // Rows are added before the tables of `d` are opened on them. The taxpayer is located next,
    // then his intervals are set, then those of the declaration, since each step depends on the
    // record chosen by the one before.
    void SetUp() override
    {
        ArchivioProva::SetUp();
        QString log;
        QTextStream s(&log);
        // The blank models have to exist in the system folder before anything can be printed on
        // them. The log is collected but not examined.
        setup::CreaModelliDichiarazione(ins.sistema, s);
        // the fixture's declaration: ROSSI's, one co-owner, one declarant
        imposta("DICHIARAZIONI", dichiarazione, "DATA", QDate(2022, 6, 30));
        imposta("SOGGETTI", rossi, "TELEFONO", "06/1234567");
        imposta("SOGGETTI", rossi, "SESSO", "MASCHILE");
        // With the co-owner already in the fixture this makes four, numbered 1 to 4. A copy takes
        // two of them, so the third and fourth need a second copy.
        for (int i = 2; i <= 4; ++i)
            aggiungi("CONTITOLARI", {{"IDDICHIARAZIONE", dichiarazione}, {"ORDINE", i}, {"COGNOME-RAGSOC", QString("NERI%1").arg(i)}});
        // The order runs backwards: F7 gets 50 and F8 gets 49. F8 must therefore be printed first,
        // and the numbers must change to 1 and 2.
        for (int i = 0; i < 2; ++i)
            aggiungi("QUADROIMMOBILI", {{"IDDICHIARAZIONE", dichiarazione}, {"ORDINE", 50 - i}, {"FOGLIO", QString("F%1").arg(i + 7)},
                                        {"VALORE", 250000}});
        // The note is tied to model number 2, so it is looked for on the second copy.
        aggiungi("ANNOTAZIONI", {{"IDDICHIARAZIONE", dichiarazione}, {"NUMEROMODELLO", 2},
                                 {"ANNOTAZIONI", "NOTADELSECONDO"}});
        for (auto [t, nome] : {std::pair{&d.DBISAMTableSOGGETTI, "SOGGETTI"}, {&d.DBISAMTableDICHIARAZIONI, "DICHIARAZIONI"},
                               {&d.DBISAMTableDICHIARANTI, "DICHIARANTI"}, {&d.DBISAMTableCONTITOLARI, "CONTITOLARI"},
                               {&d.DBISAMTableQUADROIMMOBILI, "QUADROIMMOBILI"}, {&d.DBISAMTableANNOTAZIONI, "ANNOTAZIONI"},
                               {&d.DBISAMTableDOCUMENTI, "DOCUMENTI"}})
            ApriTabella(*t, ins.dati, "", nome);
        d.DBISAMTableSOGGETTI.locate("IDUNICO", rossi);
        ImpostaIntervalliSoggetto(d);
        ImpostaIntervalliDichiarazione(d);
    }
    void TearDown() override
    {
        // The tables are closed before the base class takes its archive down.
        d.ChiudiTutte();
        ArchivioProva::TearDown();
    }
    // The words of a page whose text is `t`.
    static int Conta(const QVector<ParolaPdf>& parole, const QString& t)
    {
        // Only whole words equal to `t` count. The list may span several pages, so callers that
        // mean one page filter it with ParolePagina first.
        return int(std::count_if(parole.begin(), parole.end(), [&](const ParolaPdf& p) { return p.testo == t; }));
    }
    // A word `t` of page `pagina` lies in the box named `campo`.
    void inCasella(const QVector<ParolaPdf>& parole, int pagina, const QString& t, const QString& campo)
    {
        // A wrong box name fails the ASSERT, which leaves this helper only; the calling test goes
        // on with its next check.
        const auto caselle = setup::CaselleDichiarazione();
        const auto c = std::find_if(caselle.begin(), caselle.end(), [&](const auto& x) { return x.nome == campo; });
        ASSERT_NE(c, caselle.end()) << campo.toStdString();
        // `colonna` is the left edge, `dim` the width and `riga` the lower limit. For a box with
        // colonna 100, dim 50 and riga 200, the word must lie between 99.5 and 150.5 across and
        // between 191.5 and 200 down. Pages count from 1.
        const bool trovata = std::any_of(parole.begin(), parole.end(), [&](const ParolaPdf& w) {
            return w.pagina == pagina && w.testo == t && w.x1 >= c->colonna - 0.5 &&
                   w.x2 <= c->colonna + c->dim + 0.5 && w.y1 >= c->riga - 8.5 && w.y2 <= c->riga;
        });
        EXPECT_TRUE(trovata) << t.toStdString() << " in " << campo.toStdString() << " on page " << pagina;
    }
    DatiMainForm d;
    // Collects the messages shown during printing and gives the answers queued with rispondi().
    ConMessaggiScriptati box;
    test::ApriRegistrato apri;
};

TEST_F(StampaDichiarazioneTest, FourCoOwnersAndTwoFramesTakeTwoCopiesOfFourPages)
{
    ApriDocumentoImpostato conApri(apri);
    const QString file = StampaDichiarazioneIMU(archivio, d);
    // The year in the name is that of the declaration, 2021, not of its date in June 2022. With
    // the register off the file goes to the temporary folder and carries the taxpayer's name.
    EXPECT_EQ(file, QDir(ins.temp).filePath("Dichiarazione IMU 2021 ROSSI MARIO.PDF"));
    EXPECT_THAT(apri.aperti, ::testing::ElementsAre(file));
    // Two copies of two pages each, printed on both model files: 2 x 2 x 2 = 8.
    EXPECT_EQ(PaginePdf(file), 8);
    EXPECT_TRUE(QpdfCheck(file));
    EXPECT_EQ(InfoPdf(file, "Title"), "Dichiarazione IMU");
    EXPECT_EQ(InfoPdf(file, "Author"), "Corvane Srl");
    EXPECT_EQ(InfoPdf(file, "Producer"), "Corvane Srl (www.corvane.it)");
    // The parts printed on the way to the final PDF are named DIC_IMU_*, and none may be left
    // behind.
    const QStringList rimasti = QDir(ins.temp).entryList({"DIC_IMU_*"}, QDir::Files);
    EXPECT_TRUE(rimasti.isEmpty()) << rimasti.join(",").toStdString();

    const QVector<ParolaPdf> parole = ParolePdf(file);
    // pages: copy 1 (1-2) and copy 2 (3-4) of the first file, then the same of the second
    for (int pagina : {1, 5}) {
        inCasella(parole, pagina, "ROSSI", "COGNOME");
        inCasella(parole, pagina, "RSS", "CODFIS");
        // The number is stored as "06/1234567" and is split at the slash into two boxes.
        inCasella(parole, pagina, "06", "TELPREFISSO");
        inCasella(parole, pagina, "1234567", "TELNUMERO");
        inCasella(parole, pagina, "X", "SESSOM");
    }
    for (int pagina : {3, 7}) {
        // The second copy has the tax code again but not the first name, and its co-owner boxes
        // start from the third.
        EXPECT_EQ(Conta(ParolePagina(parole, pagina), "MARIO"), 0) << "no taxpayer on copy 2";
        inCasella(parole, pagina, "NERI3", "CONT1NOMINATIVO");
        inCasella(parole, pagina, "NERI4", "CONT2NOMINATIVO");
        inCasella(parole, pagina, "RSS", "CODFIS");
    }
    for (int pagina : {2, 6}) {
        // F8 comes before F7 because of its lower ORDINE, and the frames are numbered 1 and 2 in
        // that order.
        inCasella(parole, pagina, "F8", "IMM1FOGLIO") ;
        inCasella(parole, pagina, "F7", "IMM2FOGLIO");
        inCasella(parole, pagina, "1", "IMM1NUMERO");
        inCasella(parole, pagina, "2", "IMM2NUMERO");
        inCasella(parole, pagina, "250.000,00", "IMM1VALORE");
        inCasella(parole, pagina, "1", "NUMEROMODELLO");
        inCasella(parole, pagina, "30/06/2022", "DATA");
    }
    for (int pagina : {4, 8}) {
        inCasella(parole, pagina, "2", "NUMEROMODELLO");
        // MODELLI holds the number of copies in the declaration, NUMEROMODELLO the number of this
        // one.
        inCasella(parole, pagina, "2", "MODELLI");
        inCasella(parole, pagina, "NOTADELSECONDO", "ANNOTAZIONI1");
        EXPECT_EQ(Conta(ParolePagina(parole, pagina), "F7"), 0) << "no frames on copy 2";
    }
    // the frames of the printed declaration were numbered in their order
    EXPECT_EQ(elenco(rossi, "IDUNICO").size(), 3);
    // A separate table without intervals reads the stored rows, so the new numbers must really
    // have been written and not just printed.
    db::Table q;
    ApriTabella(q, ins.dati, "", "QUADROIMMOBILI");
    QStringList ordini;
    for (q.first(); !q.eof(); q.next())
        ordini << q["FOGLIO"].asString() + ":" + q["ORDINE"].asString();
    EXPECT_THAT(ordini, ::testing::ElementsAre("F8:1", "F7:2"));
    EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
}

TEST_F(StampaDichiarazioneTest, ProducerNamesTheSiteOfTheSettings)
{
    // The site is taken from the archive's options at the time of printing; the rest of the field
    // stays as it is.
    archivio.opzioni().sitoProduttore = "www.studio.example";
    ApriDocumentoImpostato conApri(apri);
    const QString file = StampaDichiarazioneIMU(archivio, d);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(InfoPdf(file, "Producer"), "Corvane Srl (www.studio.example)");
}

TEST_F(StampaDichiarazioneTest, SixteenFramesMakeTwoPassesAndEveryDeclarationRestartsItsCopies)
{
    const qint64 seconda = aggiungi("DICHIARAZIONI", {{"IDSOGGETTO", rossi}, {"COMUNE", "MILANO"}, {"ANNO", "2021"},
                                                      {"DATA", QDate(2022, 7, 1)}});
    // Three frames fit on a copy, so 16 need six: G1 to G3 on the first, G13 to G15 on the fifth,
    // and G16 alone on the sixth.
    for (int i = 1; i <= 16; ++i)
        aggiungi("QUADROIMMOBILI", {{"IDDICHIARAZIONE", seconda}, {"ORDINE", i}, {"FOGLIO", QString("G%1").arg(i)}});
    // The new declaration was added after this table had been opened, and refresh() brings it into
    // view.
    d.DBISAMTableDICHIARAZIONI.refresh();
    ApriDocumentoImpostato conApri(apri);
    const QString file = StampaDichiarazioneIMU(archivio, d);
    // ROSSI's first declaration: 2 copies (8 pages); the second: 6 copies, 20 + 4 pages
    EXPECT_EQ(PaginePdf(file), 8 + 24);
    const QVector<ParolaPdf> parole = ParolePdf(file);
    inCasella(parole, 9, "MILANO", "COMUNE");
    inCasella(parole, 9, "ROSSI", "COGNOME");
    inCasella(parole, 10, "1", "NUMEROMODELLO") ;
    // The total is already 6 in the first pass, so it is known before the remaining copy is
    // printed.
    inCasella(parole, 10, "6", "MODELLI");
    inCasella(parole, 10, "G1", "IMM1FOGLIO");
    // The second declaration starts on page 9, so the second page of its fifth copy is 8 + 5 x 2 =
    // 18. The other model file follows on pages 19 to 28, and the second pass on 29 to 32.
    inCasella(parole, 18, "5", "NUMEROMODELLO"); // fifth copy of the first file
    inCasella(parole, 18, "G13", "IMM1FOGLIO");
    inCasella(parole, 20, "1", "NUMEROMODELLO"); // second file, first copy
    inCasella(parole, 30, "6", "NUMEROMODELLO"); // the second pass: first file ...
    inCasella(parole, 30, "G16", "IMM1FOGLIO");
    inCasella(parole, 32, "6", "NUMEROMODELLO"); // ... and second file
    // Printing walks through the taxpayer's declarations and does not go back to the one that was
    // current at the start.
    EXPECT_EQ(d.DBISAMTableDICHIARAZIONI["IDUNICO"].asLargeInt(), seconda) << "left on the last declaration";
    EXPECT_TRUE(QDir(ins.temp).entryList({"DIC_IMU_*"}, QDir::Files).isEmpty());
}

TEST_F(StampaDichiarazioneTest, NoDeclarationRegisterOnAndTextTooLong)
{
    d.DBISAMTableSOGGETTI.locate("IDUNICO", verdi);
    ImpostaIntervalliSoggetto(d);
    // A taxpayer without declarations gets a message and an empty file name.
    EXPECT_EQ(StampaDichiarazioneIMU(archivio, d), QString());
    EXPECT_EQ(box.ultimo().testo, "Nessuna dichiarazione inserita per il soggetto selezionato.");

    archivio.opzioni().regDocumenti = true;
    d.DBISAMTableSOGGETTI.locate("IDUNICO", rossi);
    ImpostaIntervalliSoggetto(d);
    ImpostaIntervalliDichiarazione(d);
    // 74 letters without a space, so that the PDF reader returns them as one word.
    const QString lungo = "VIALUNGHISSIMO" + QString(60, u'A');
    // The first frame in the interval is F8, printed on the second page of the first copy, which
    // is the page searched below.
    d.DBISAMTableQUADROIMMOBILI.first();
    d.DBISAMTableQUADROIMMOBILI.edit();
    d.DBISAMTableQUADROIMMOBILI["SEZIONE"] = lungo; // far wider than its box
    d.DBISAMTableQUADROIMMOBILI.post();
    ApriDocumentoImpostato conApri(apri);
    const QString file = StampaDichiarazioneIMU(archivio, d);
    // With the register on the file goes to the taxpayer's folder, and his name is left out of the
    // file name.
    EXPECT_EQ(file, QDir(CartellaDocumentiSoggetto(archivio, rossi)).filePath("Dichiarazione IMU 2021.PDF"));
    EXPECT_EQ(d.DBISAMTableDOCUMENTI.recordCount(), 2) << "registered beside the fixture's document";
    EXPECT_EQ(Conta(ParolePagina(ParolePdf(file), 2), lungo), 1) << "shrunk, never to nothing";

    // The answer is queued before the call. The file of the previous run is still there, so
    // printing asks before it overwrites, and cancelling opens nothing and leaves no temporary
    // files.
    box.rispondi(Pulsante::Annulla);
    EXPECT_EQ(StampaDichiarazioneIMU(archivio, d), QString()) << "the overwrite question cancelled";
    EXPECT_EQ(apri.aperti.size(), 1);
    EXPECT_TRUE(QDir(ins.temp).entryList({"DIC_IMU_*"}, QDir::Files).isEmpty());
}

} // namespace

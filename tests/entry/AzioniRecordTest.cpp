/*
 * Checks what goes with a record when it is deleted from the register of documents or from the
 * list of declarations. EliminabileDalRegistro decides by path whether a file may be removed from
 * disk; EliminaDocumenti removes the selected rows in any case, but leaves files in place that do
 * not belong to the program. EliminaDichiarazioni also clears the tables holding the parts of a
 * declaration. Both ask first, so a reply is queued in ConMessaggiScriptati before each call.
 */
#include "ArchivioProva.h"

#include "entry/AzioniRecord.h"
#include "support/MessaggiScriptati.h"

#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;

namespace {

using AzioniRecordTest = ArchivioProva;

// Creates a one-byte file and hands the path back, so the call can be nested in an assignment. The
// file is closed when f goes out of scope.
QString scrivi(const QString& percorso)
{
    QFile f(percorso);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return percorso;
}

TEST_F(AzioniRecordTest, RegisterRowsDeleteOnlyTheProgramsOwnFiles)
{
    // A folder outside the archive, removed with its contents at the end of the test.
    QTemporaryDir altrove;
    const QString fuori = scrivi(altrove.filePath("CONTRATTO.PDF"));
    const QString temp = scrivi(QDir(ins.temp).filePath("PROVA.PDF"));
    const QString cartella = CartellaDocumentiSoggetto(archivio, rossi);
    const QString collegamento = QDir(cartella).filePath("COLLEGAMENTO.PDF");
    // The link itself lies in the taxpayer's folder but its target does not, so the path text
    // alone would give the wrong answer.
    ASSERT_TRUE(QFile::link(fuori, collegamento));
    // This path begins with the folder of rossi and then climbs out through "..". A plain
    // comparison of the beginning would accept it; it must be resolved before it is compared.
    const QString risalita = cartella + "/../" + QString::number(bianchi) + "/F24 - SALDO 2021.PDF";
    for (const QString& p : {fuori, temp, collegamento, risalita})
        aggiungi("DOCUMENTI", {{"IDSOGGETTO", rossi}, {"PATH", p}});

    EXPECT_TRUE(EliminabileDalRegistro(archivio, fileRossi, rossi));
    EXPECT_TRUE(EliminabileDalRegistro(archivio, temp, rossi));
    EXPECT_FALSE(EliminabileDalRegistro(archivio, fuori, rossi)) << "a file the user registered from elsewhere";
    EXPECT_FALSE(EliminabileDalRegistro(archivio, collegamento, rossi)) << "a link leading out of the folder";
    EXPECT_FALSE(EliminabileDalRegistro(archivio, risalita, rossi)) << "another taxpayer's folder";
    // A path inside the right folder is not enough: this file is not created here, and the answer
    // is false.
    EXPECT_FALSE(EliminabileDalRegistro(archivio, QDir(cartella).filePath("MANCANTE.PDF"), rossi));

    documenti.setRange({rossi}, {rossi});
    // The four rows added above plus the one rossi already had.
    ASSERT_EQ(documenti.recordCount(), 5);
    Segnalibri tutti;
    for (documenti.first(); !documenti.eof(); documenti.next())
        tutti << documenti.bookmark();
    ConMessaggiScriptati m;
    // Cancel comes first, on the same selection, to show that rows are untouched before the
    // confirmed run removes them.
    m.rispondi(Pulsante::Annulla);
    EXPECT_FALSE(EliminaDocumenti(archivio, documenti, tutti));
    EXPECT_EQ(m.ultimo().testo, "Eliminare i documenti selezionati?");
    EXPECT_EQ(documenti.recordCount(), 5);
    m.rispondi(Pulsante::Ok);
    EXPECT_TRUE(EliminaDocumenti(archivio, documenti, tutti));
    EXPECT_EQ(documenti.recordCount(), 0) << "every row goes";
    EXPECT_FALSE(QFile::exists(fileRossi));
    EXPECT_FALSE(QFile::exists(temp));
    // Its row is gone from the register, but the file stays, although two rows led to it: its own
    // and the link.
    EXPECT_TRUE(QFile::exists(fuori));
    EXPECT_TRUE(QFile::exists(fileBianchi));
}

TEST_F(AzioniRecordTest, DeletingADeclarationTakesItsParts)
{
    // A second declaration of the same taxpayer serves as a control: its parts must survive.
    const qint64 altra = aggiungi("DICHIARAZIONI", {{"IDSOGGETTO", rossi}, {"COMUNE", "MILANO"}});
    aggiungi("ANNOTAZIONI", {{"IDDICHIARAZIONE", dichiarazione}, {"NUMEROMODELLO", 1}});
    aggiungi("QUADROIMMOBILI", {{"IDDICHIARAZIONE", dichiarazione}, {"ORDINE", 1}});
    aggiungi("QUADROIMMOBILI", {{"IDDICHIARAZIONE", altra}, {"ORDINE", 1}});
    dichiarazioni.setRange({rossi}, {rossi});
    ConMessaggiScriptati m;
    m.rispondi(Pulsante::Ok);
    // One id in the list selects the singular wording of the question.
    EXPECT_TRUE(EliminaDichiarazioni(archivio, dichiarazioni, {dichiarazione}));
    EXPECT_EQ(m.ultimo().testo, "Eliminare la dichiarazione selezionata?");
    // Rows left in one of these tables would refer to a declaration that no longer exists.
    for (const char* t : {"QUADROIMMOBILI", "CONTITOLARI", "DICHIARANTI", "ANNOTAZIONI"})
        EXPECT_EQ(conta(t, "IDDICHIARAZIONE", dichiarazione), 0) << t;
    EXPECT_EQ(conta("QUADROIMMOBILI", "IDDICHIARAZIONE", altra), 1);
    EXPECT_EQ(dichiarazioni.recordCount(), 1);
}

} // namespace

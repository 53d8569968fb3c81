// The declaration's models drawn by the setup tool from their list of boxes.
#include "setup/ModelliDichiarazione.h"

#include "f24/ModelliPdf.h"
#include "support/PdfPoppler.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Both outputs come from the same boxes: the drawn PDF models and the coordinates file that says
// where to print. The test compares what is read back from disk with the list in memory.
TEST(ModelliDichiarazione, TwoModelsOfTwoPagesAndTheirCoordinatesFromOneListOfBoxes)
{
    vx::test::TempDir dir;
    QString log;
    QTextStream s(&log);
    vx::setup::CreaModelliDichiarazione(dir.path(), s);
    const QString cartella = QDir(dir.path()).filePath("DICHIARAZIONE");
    for (const char* f : {"dichiarazioneIMU-1.pdf", "dichiarazioneIMU-2.pdf"}) {
        const QString file = QDir(cartella).filePath(f);
        EXPECT_EQ(vx::test::PaginePdf(file), 2) << f;
        EXPECT_TRUE(vx::test::QpdfCheck(file)) << f;
        EXPECT_TRUE(vx::test::TestoPdf(file).contains("Codice fiscale del contribuente")) << f;
    }
    const QVector<vx::f24::Posizione> righe = vx::f24::LeggiPosizioni(cartella);
    const auto caselle = vx::setup::CaselleDichiarazione();
    // Asserted before the loop, which uses one index for both lists.
    ASSERT_EQ(righe.size(), 169);
    ASSERT_EQ(caselle.size(), 169);
    int parte = 1;
    for (int i = 0; i < righe.size(); ++i) {
        const auto& r = righe[i];
        EXPECT_EQ(r.nomeCampo, caselle[i].nome);
        // The page number may only stay equal or grow from one row to the next.
        EXPECT_GE(r.parte, parte) << "page-1 rows first: " << r.nomeCampo.toStdString();
        parte = r.parte;
        EXPECT_GE(r.colonna, 5);
        // Checks the right edge, start plus width, and not just the start.
        EXPECT_LE(r.colonna + r.dim, 205) << r.nomeCampo.toStdString();
        EXPECT_GE(r.riga, 30);
        EXPECT_LE(r.riga, 290) << r.nomeCampo.toStdString();
        EXPECT_EQ(r.font, 4);
        EXPECT_GE(r.fontSize, 8);
    }
    // Rows 0 to 62 belong to the first page, and the other 106 follow from index 63.
    EXPECT_EQ(righe[63].nomeCampo, "IMM1NUMERO");
    EXPECT_EQ(righe[63].parte, 2) << "the frames on the second page";
    EXPECT_EQ(righe[62].parte, 1);
    // boxes of one page do not overlap
    for (int i = 0; i < caselle.size(); ++i)
        for (int j = i + 1; j < caselle.size(); ++j) {
            const auto &a = caselle[i], &b = caselle[j];
            if (a.parte != b.parte || std::abs(a.riga - b.riga) > 5)
                continue;
            // One box must end before the other starts. A box at 10 with width 20 ends at 30, so a
            // neighbour at 30 passes and one at 29 fails; 0.01 absorbs rounding.
            EXPECT_TRUE(a.colonna + a.dim <= b.colonna + 0.01 || b.colonna + b.dim <= a.colonna + 0.01)
                << a.nome.toStdString() << " / " << b.nome.toStdString();
        }
    // a second run keeps what is there
    const QDateTime prima = QFileInfo(QDir(cartella).filePath("dichiarazioneIMU-1.pdf")).lastModified();
    // The unchanged modification time shows that the existing model was not rewritten.
    vx::setup::CreaModelliDichiarazione(dir.path(), s);
    EXPECT_EQ(vx::f24::LeggiPosizioni(cartella).size(), 169);
    EXPECT_EQ(QFileInfo(QDir(cartella).filePath("dichiarazioneIMU-1.pdf")).lastModified(), prima);
}

} // namespace

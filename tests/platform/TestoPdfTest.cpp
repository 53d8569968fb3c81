/*
 * Checks that LeggiTestoPdf returns the text runs of each page with the positions where they were
 * drawn. Disegna builds a small PDF in memory with PoDoFo, and the first test reads it back and
 * compares it with a table of expected runs. The second test feeds in data that cannot be read as
 * a PDF, including the start of that same document.
 */
#include "platform/pdf/TestoPdf.h"

#include <podofo/podofo.h>

#include <gtest/gtest.h>

using namespace vx::pdf;
using namespace PoDoFo;

namespace {

// A two-page PDF with text drawn at known positions: page 1 as a survey lays its columns
// out (in content order, not left to right), page 2 under a transformation.
QByteArray Disegna()
{
    // These switches are static in PoDoFo, so they hold for the whole process and not just for
    // this document.
    PdfError::EnableDebug(false);
    PdfError::EnableLogging(false);
    PdfMemDocument doc;
    PdfFont* f = doc.CreateFont("Helvetica", false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                PdfFontCache::eFontCreationFlags_AutoSelectBase14, false);
    f->SetFontSize(8);
    PdfPainter p;
    p.SetPage(doc.CreatePage(PdfRect(0, 0, 842, 595)));
    p.SetFont(f);
    p.DrawText(114.5, 500, PdfString("12"));
    p.DrawText(34.25, 500, PdfString("1"));
    p.DrawText(162, 500, PdfString("345"));
    p.DrawText(562, 480, PdfString("VIA ROMA n. 1, piano T"));
    p.FinishPage();
    p.SetPage(doc.CreatePage(PdfRect(0, 0, 842, 595)));
    p.SetFont(f);
    p.Save();
    // The matrix only shifts the origin by (100, 50), so text drawn at (20, 30) must be reported
    // at (120, 80). Restore ends the shift, and "dopo" stays at (7, 8).
    p.SetTransformationMatrix(1, 0, 0, 1, 100, 50);
    p.DrawText(20, 30, PdfString("Euro 1.234,56"));
    p.Restore();
    p.DrawText(7, 8, PdfString("dopo"));
    p.FinishPage();
    PdfRefCountedBuffer buf;
    PdfOutputDevice dev(&buf);
    doc.Write(&dev);
    // The length comes from the device, which counts the bytes written. QByteArray copies them
    // before the buffer goes away.
    return QByteArray(buf.GetBuffer(), qsizetype(dev.GetLength()));
}

TEST(TestoPdf, RunsWithTheirPositionsInContentOrder)
{
    const auto pagine = LeggiTestoPdf(Disegna());
    ASSERT_EQ(pagine.size(), 2);
    struct Atteso {
        int pagina;
        double x, y;
        const char* testo;
    };
    const Atteso attesi[] = {
        {0, 114.5, 500, "12"}, {0, 34.25, 500, "1"}, {0, 162, 500, "345"}, {0, 562, 480, "VIA ROMA n. 1, piano T"},
        {1, 120, 80, "Euro 1.234,56"}, {1, 7, 8, "dopo"},
    };
    // One cursor per page, so each expected run is matched with the next run read from its own
    // page.
    int i[2] = {0, 0};
    for (const Atteso& a : attesi) {
        const auto& righe = pagine[a.pagina];
        ASSERT_LT(i[a.pagina], righe.size()) << a.testo;
        const TestoPosizionato& r = righe[i[a.pagina]++];
        EXPECT_EQ(r.testo, QString::fromUtf8(a.testo));
        EXPECT_NEAR(r.x, a.x, 0.01) << a.testo;
        EXPECT_NEAR(r.y, a.y, 0.01) << a.testo;
    }
    // With the cursors at the end of both pages, no run beyond the expected ones was returned.
    EXPECT_EQ(i[0], pagine[0].size());
    EXPECT_EQ(i[1], pagine[1].size());
}

TEST(TestoPdf, DataThatIsNoPdfIsRefused)
{
    // The 200 byte piece has a proper header but breaks off before the cross-reference table and
    // trailer.
    for (const QByteArray& dati : {QByteArray(), QByteArray("not a pdf at all"), Disegna().left(200)})
        EXPECT_THROW(LeggiTestoPdf(dati), ErrorePdf);
}

} // namespace

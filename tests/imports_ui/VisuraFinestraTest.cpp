/*
 * Runs the survey import against a live main form, once through the action that asks for a file
 * and once through a drop on the property grid. Each test adds a taxpayer, makes it the current
 * one, draws a small PDF in the temporary folder and then reads the property table. The action
 * ends with a message to the user, while the drop must work without one.
 */
#include "imports/ui/ImportaVisura.h"

#include "core/Avvio.h"
#include "core/DatiMainForm.h"
#include "Composizione.h"
#include "core/Globali.h"
#include "core/ui/MainForm.h"
#include "platform/Settings.h"
#include "platform/Table.h"
#include "platform/pdf/DocumentoPdf.h"
#include "support/AvvioMainForm.h"
#include "support/FinestraProva.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <QMimeData>
#include <QUrl>
#include "core/ui/Griglia.h"
#include "core/ui/PaginaImmobili.h"
#include <gtest/gtest.h>

using namespace vx;

namespace {

class VisuraFinestra : public test::FinestraProva {
protected:
    // A one-building survey drawn at the survey's columns.
    QString Visura()
    {
        pdf::DocumentoPdf doc;
        const int n = doc.nuovaPagina(297, 210);
        {
            // The page object lives in its own block, so it is destroyed before the document is
            // saved.
            pdf::PaginaPdf pg(doc, n);
            // Horizontal position in points, then the text. The page works in millimetres, hence
            // the division by PuntiPerMm when the text is drawn.
            const QList<QPair<double, QString>> voci = {{30, "Immobili siti nel Comune di ROMA (RM)"},
                                                        {30, "Catasto Fabbricati"},
                                                        {38, "1"},
                                                        {118, "12"},
                                                        {165, "345"},
                                                        {306, "A/2"},
                                                        {505, "Euro 500,00"}};
            // Each entry gets its own height, 2 more than the one before: the seven run from 5 to
            // 17, in list order.
            double alto = 5;
            for (const auto& [x, testo] : voci) {
                pg.testo({x / pdf::PuntiPerMm, alto, 100, 4}, testo, {pdf::Carattere::Helvetica, 7});
                alto += 2;
            }
        }
        const QString file = inst.temp + "/visura.pdf";
        doc.salva(file);
        return file;
    }
};

} // namespace

TEST_F(VisuraFinestra, ChosenSurveyLandsInTheCurrentTaxpayersGrid)
{
    db::Table& s = finestra->dati().DBISAMTableSOGGETTI;
    ASSERT_TRUE(s.active());
    s.append();
    s["COGNOME-RAGSOC"] = "ROSSI";
    s.post();
    finestra->DBISAMTableSOGGETTIAfterScroll(); // the properties shown are the new taxpayer's
    const QString file = Visura();

    // A picker that returns no path ends the action without a message, so the single message
    // counted below belongs to the second call.
    imports::ActionImportaVisuraPDFExecute(*finestra, [](QWidget*) { return QString(); });
    EXPECT_TRUE(messaggi.testi().isEmpty());

    imports::ActionImportaVisuraPDFExecute(*finestra, [&](QWidget*) { return file; });
    ASSERT_EQ(messaggi.testi().size(), 1);
    EXPECT_TRUE(messaggi.testi()[0].startsWith("Operazione terminata. Sono stati importati n. 1 immobili"));
    db::Table& i = finestra->dati().DBISAMTableIMMOBILI;
    ASSERT_TRUE(i.active());
    i.first();
    ASSERT_FALSE(i.eof());
    EXPECT_EQ(i["MAPPALE"].asString(), "345");
    EXPECT_EQ(i["CATEGORIA"].asString(), "A/2");
    // The imported property must hang on the taxpayer added above, which is still the current
    // record of its table.
    EXPECT_EQ(i["IDSOGGETTO"].asLargeInt(), s["IDUNICO"].asLargeInt());
    EXPECT_FALSE(i.controlsDisabled());
}

TEST_F(VisuraFinestra, DroppedPdfFilesAreImportedSilently)
{
    db::Table& s = finestra->dati().DBISAMTableSOGGETTI;
    s.append();
    s["COGNOME-RAGSOC"] = "ROSSI";
    s.post();
    finestra->DBISAMTableSOGGETTIAfterScroll();
    const QString file = Visura();
    imports::CollegaImportaVisura(*finestra);
    imports::CollegaImportaVisura(*finestra); // a second wiring adds no second import
    // The drop events go to the grid's viewport, so that is the widget that has to accept them.
    QWidget* vista = finestra->cxTabSheetIMMOBILI()->cxGridDATICATASTALI()->viewport();
    EXPECT_TRUE(vista->acceptDrops());

    // Sends the drag and the drop by hand and returns whether the drag was accepted. The drop
    // follows even after a refusal, so the text file also tests that the drop handler itself
    // imports nothing. sendEvent delivers before it returns, which lets the mime data live on the
    // stack.
    const auto rilascia = [&](const QList<QUrl>& url) {
        QMimeData dati;
        dati.setUrls(url);
        QDragEnterEvent entra(QPoint(5, 5), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vista, &entra);
        const bool accettato = entra.isAccepted();
        QDropEvent rilascio(QPointF(5, 5), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vista, &rilascio);
        return accettato;
    };
    EXPECT_FALSE(rilascia({QUrl::fromLocalFile(inst.temp + "/nota.txt")}));
    EXPECT_TRUE(rilascia({QUrl::fromLocalFile(file), QUrl::fromLocalFile(inst.temp + "/nota.txt")}));
    EXPECT_TRUE(messaggi.testi().isEmpty());
    db::Table& i = finestra->dati().DBISAMTableIMMOBILI;
    // One row after both drops: none from the text file, one from the PDF in the mixed drop, and
    // no second one from the double wiring.
    EXPECT_EQ(i.recordCount(), 1);
}

/*
 * Tests how the main window takes in data from another program: taxpayers by a request to a fake
 * tray program, properties by a copy callback, and taxpayers again by a drop on their grid. The
 * fixture gives a test its own installation and runtime folder, and avvia starts and composes the
 * window, except in the test that looks at the start-up itself. The tray's answer comes through
 * the event loop, so those tests wait with Attendi before checking. Drops are sent as hand-made Qt
 * events by Trascina, which returns the action performed.
 */
#include "imports/ui/ProgrammaStudioFinestra.h"

#include "Composizione.h"
#include "core/Avvio.h"
#include "core/DatiMainForm.h"
#include "core/Globali.h"
#include "core/ui/Azioni.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaDichiarazioni.h"
#include "core/ui/PaginaSoggetti.h"
#include "imports/ProgrammaStudio.h"
#include "platform/Database.h"
#include "platform/Schema.h"
#include "platform/Settings.h"
#include "platform/Table.h"
#include "support/AvvioMainForm.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/ProgrammaStudioFinto.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vx;

namespace {

// Describes three text fields and then writes one row per surname. The surnames go in unescaped,
// so they must not contain quotes, ampersands or angle brackets. "roma" is in lower case so that
// its change to capitals on import can be seen.
QByteArray Pacchetto(const QStringList& cognomi)
{
    QByteArray x = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                   "<FIELD attrname=\"COGNOME\" fieldtype=\"string\" WIDTH=\"50\"/>"
                   "<FIELD attrname=\"TIPOLOGIA\" fieldtype=\"string\" WIDTH=\"20\"/>"
                   "<FIELD attrname=\"LDIRES\" fieldtype=\"string\" WIDTH=\"50\"/>"
                   "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const QString& c : cognomi)
        x += "<ROW COGNOME=\"" + c.toUtf8() + "\" TIPOLOGIA=\"PERSONA FISICA\" LDIRES=\"roma\"/>";
    return x + "</ROWDATA></DATAPACKET>";
}

// The main window composed as the program does, on a scratch installation, with the tray
// executable's setting naming this test program.
class ProgrammaStudioFinestra : public ::testing::Test {
protected:
    ProgrammaStudioFinestra()
    {
        // A runtime folder of its own keeps the test away from the user's session. It must be
        // private to its owner, hence the mode 0700, and the variable has to be set before a
        // socket path is asked for.
        runtime = inst.dir.sub("runtime");
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        vecchioRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        impostazioni =
            inst.impostazioni({{imports::ImpostazioneEseguibileQIRA, QFileInfo(QCoreApplication::applicationFilePath()).fileName()}});
    }
    ~ProgrammaStudioFinestra() override
    {
        // The window goes first, while the runtime folder it was started with is still the one in
        // the environment.
        finestra.reset();
        // A null value means the variable was not set at all, so it is removed again; writing it
        // back would leave it set but empty.
        if (vecchioRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", vecchioRuntime);
    }
    TMainForm& avvia()
    {
        test::AvviaMainForm(finestra, impostazioni, estensioni);
        ComponiMainForm(*finestra);
        return *finestra;
    }
    DatiMainForm& d() { return finestra->dati(); }
    // Runs the event loop until `fatto` or a second went by.
    template <class F>
    static void Attendi(F fatto)
    {
        // The condition is tested before the first wait, so one already met costs nothing. Running
        // out of time isn't reported here, so the caller has to check the result itself.
        QElapsedTimer t;
        t.start();
        while (!fatto() && t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QStringList Cognomi(db::Table& t)
    {
        // Walking the table moves its current row, so a test that needs a certain taxpayer has to
        // locate it again afterwards.
        QStringList c;
        for (t.first(); !t.eof(); t.next())
            c << t["COGNOME-RAGSOC"].asString();
        return c;
    }

    // A folder as the outside program leaves it for a drag: QIRA_COPY_SOGGETTI with `cognomi`.
    QString CartellaCopia(const QStringList& cognomi)
    {
        const QString cartella = inst.dir.sub("trascinati");
        auto db = db::Database::forFolder(cartella);
        db->createTable(db::TableBuilder(imports::TabellaCopiaQIRA)
                            .autoinc("IDUNICO")
                            .string("COGNOME-RAGSOC", 100)
                            .string("LDIRES", 60)
                            .build());
        db::Table t(cartella, imports::TabellaCopiaQIRA);
        t.open();
        // The rows are written in one transaction and belong to the folder's database only once
        // commit has run, before the path is handed out.
        db::Transaction tx(db);
        for (const QString& c : cognomi) {
            t.append();
            t["COGNOME-RAGSOC"] = c;
            t["LDIRES"] = "roma";
            t.post();
        }
        tx.commit();
        return cartella;
    }
    // A drag of `dati` over the taxpayers' grid and its release there, as Qt delivers it to
    // the widget under the mouse, the source offering a copy or a move and proposing a move
    // (the offscreen platform runs no QDrag of its own). The action the drop performed.
    Qt::DropAction Trascina(const QMimeData& dati, Qt::DropActions azioni = Qt::CopyAction | Qt::MoveAction)
    {
        // The events go to the viewport, the part of an item view that receives drops, in Qt's
        // order: enter, move, release. A stage left unaccepted ends the sequence with
        // IgnoreAction, as no drop would follow.
        QWidget* vista = finestra->cxTabSheetSOGGETTI()->cxGridSOGGETTI()->viewport();
        const QPoint dove = vista->rect().center();
        QDragEnterEvent entra(dove, azioni, &dati, Qt::LeftButton, Qt::NoModifier);
        // Proposes a move, so the copy expected below must have been set by the target itself.
        entra.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(vista, &entra);
        if (!entra.isAccepted())
            return Qt::IgnoreAction;
        EXPECT_EQ(entra.dropAction(), Qt::CopyAction);
        QDragMoveEvent muovi(dove + QPoint(2, 2), azioni, &dati, Qt::LeftButton, Qt::NoModifier);
        muovi.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(vista, &muovi);
        if (!muovi.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent rilascio(QPointF(dove + QPoint(2, 2)), azioni, &dati, Qt::LeftButton, Qt::NoModifier);
        rilascio.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(vista, &rilascio);
        return rilascio.isAccepted() ? rilascio.dropAction() : Qt::IgnoreAction;
    }
    Qt::DropAction Trascina(const QString& testo)
    {
        QMimeData dati;
        dati.setData(imports::FormatoTrascinamento, testo.toUtf8());
        return Trascina(dati);
    }

    test::InstallazioneProva inst;
    test::ConMessaggiScriptati box;
    QString runtime;
    QByteArray vecchioRuntime;
    Impostazioni impostazioni;
    EstensioniAvvioProgramma estensioni;
    // The last member, built by avvia or by the test itself, since the constructor only prepares
    // the environment and the settings.
    std::unique_ptr<TMainForm> finestra;
};

} // namespace

TEST_F(ProgrammaStudioFinestra, TheAnswerBecomesTaxpayersOrTheFocusedDeclarationsCoOwners)
{
    avvia();
    test::ProgrammaStudioFinto::Comportamento c;
    c.xml = Pacchetto({"ROSSI", "VERDI"});
    // Must be listening before the action runs; without a listener the action shows a message
    // instead, as the next test checks.
    test::ProgrammaStudioFinto tray(c, imports::PercorsoSocketQIRA());
    ASSERT_TRUE(tray.inAscolto());

    EXPECT_TRUE(finestra->azioni().esegui("ActionImportaSoggettiQIRA"));
    // The action returns before the answer has arrived, so the rows appear only while the event
    // loop runs.
    Attendi([&] { return d().DBISAMTableSOGGETTI.recordCount() == 2; });
    EXPECT_EQ(Cognomi(d().DBISAMTableSOGGETTI), (QStringList{"ROSSI", "VERDI"}));
    EXPECT_EQ(d().DBISAMTableSOGGETTI["LDIRES"].asString(), "ROMA");
    EXPECT_TRUE(box.testi().isEmpty());

    // a declaration of ROSSI, its co-owners' grid focused when the answer comes
    ASSERT_TRUE(d().DBISAMTableSOGGETTI.locate("COGNOME-RAGSOC", "ROSSI"));
    const qint64 rossi = d().DBISAMTableSOGGETTI["IDUNICO"].asLargeInt();
    db::Table& dichiarazioni = d().DBISAMTableDICHIARAZIONI;
    dichiarazioni.append();
    dichiarazioni["IDSOGGETTO"] = rossi;
    dichiarazioni["COMUNE"] = "ROMA";
    dichiarazioni.post();
    const qint64 dichiarazione = dichiarazioni["IDUNICO"].asLargeInt();
    finestra->dxNavBar1LinkClick(Pagina::Dichiarazioni);
    PaginaDichiarazioni* pagina = finestra->cxTabSheetDICHIARAZIONI();
    pagina->cxPageControlDETTAGLIODICHIARAZIONE()->setCurrentIndex(int(SchedaDichiarazione::Contitolari));
    finestra->activateWindow();
    // A widget gets the focus only in an active window, and the focused grid decides where the
    // answer goes, so activation is awaited first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(finestra.get()));
    pagina->cxGridCONTITOLARI()->setFocus();
    ASSERT_TRUE(GrigliaAttiva(pagina->cxGridCONTITOLARI()->objectName()));

    EXPECT_TRUE(finestra->azioni().esegui("ActionImportaSoggettiQIRA"));
    db::Table& contitolari = d().DBISAMTableCONTITOLARI;
    Attendi([&] { return contitolari.recordCount() == 2; });
    EXPECT_EQ(Cognomi(contitolari), (QStringList{"ROSSI", "VERDI"}));
    for (contitolari.first(); !contitolari.eof(); contitolari.next()) {
        EXPECT_EQ(contitolari["IDDICHIARAZIONE"].asLargeInt(), dichiarazione);
        EXPECT_EQ(contitolari["ORDINE"].asLargeInt(), contitolari["IDUNICO"].asLargeInt());
    }
    // Still 2 and not 4: the second answer went to the co-owners alone.
    EXPECT_EQ(d().DBISAMTableSOGGETTI.recordCount(), 2);
    EXPECT_EQ(tray.richieste().size(), 2);
}

TEST_F(ProgrammaStudioFinestra, AMissingTrayIsToldAndABrokenAnswerShowsItsError)
{
    avvia();
    EXPECT_TRUE(finestra->azioni().esegui("ActionImportaSoggettiQIRA"));
    ASSERT_EQ(box.testi().size(), 1);
    EXPECT_EQ(box.testi()[0], "Per l'importazione dei soggetti da QIRA Studio Tecnico è necessario che sia in esecuzione "
                              "QIRA SysTray versione 1.09 [1.0.9.0] o successiva.");
    EXPECT_EQ(box.ultimo().tipo, TipoMessaggio::Informazione);

    test::ProgrammaStudioFinto::Comportamento c;
    // Cuts the packet inside its first FIELD element, so the answer arrives but is not well-formed
    // XML.
    c.xml = Pacchetto({"ROSSI"}).left(120);
    test::ProgrammaStudioFinto tray(c, imports::PercorsoSocketQIRA());
    EXPECT_TRUE(finestra->azioni().esegui("ActionImportaSoggettiQIRA"));
    Attendi([&] { return box.testi().size() == 2; });
    // An ASSERT, because the wait may have ended by time alone and the second text is read next.
    ASSERT_EQ(box.testi().size(), 2);
    EXPECT_TRUE(box.testi()[1].startsWith("Il file non è un pacchetto dati XML valido")) << box.testi()[1].toStdString();
    EXPECT_TRUE(d().DBISAMTableSOGGETTI.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProgrammaStudioFinestra, CopiedPropertiesAreRenumberedInTheirOrder)
{
    avvia();
    db::Table& s = d().DBISAMTableSOGGETTI;
    s.append();
    s["COGNOME-RAGSOC"] = "ROSSI";
    s.post();
    // Called by hand so that the window catches up with the new current taxpayer before properties
    // are added.
    finestra->DBISAMTableSOGGETTIAfterScroll();
    db::Table& i = d().DBISAMTableIMMOBILI;
    // Entered out of order, with FOGLIO keeping a copy of the first ORDINE. After the renumbering
    // it still tells which row received which number.
    for (const int ordine : {30, 10, 20}) {
        i.append();
        i["IDSOGGETTO"] = s["IDUNICO"].asLargeInt();
        i["ORDINE"] = ordine;
        i["FOGLIO"] = QString::number(ordine);
        i.post();
    }
    const auto ordini = [&] {
        QList<int> o;
        for (i.first(); !i.eof(); i.next())
            o << i["ORDINE"].asInteger();
        return o;
    };
    const QList<int> prima = ordini();
    QList<QPair<qint64, qint64>> chiamate;
    imports::ActionPrelevaImmobiliExecute(*finestra, [&](qint64 soggetto, qint64 dichiarazione) {
        chiamate.append({soggetto, dichiarazione});
        return false;
    });
    EXPECT_EQ(ordini(), prima); // nothing copied: nothing renumbered
    // Returning true reports that something was copied, and that is what starts the renumbering.
    imports::ActionPrelevaImmobiliExecute(*finestra, [&](qint64 soggetto, qint64 dichiarazione) {
        chiamate.append({soggetto, dichiarazione});
        return true;
    });
    ASSERT_EQ(chiamate.size(), 2);
    // The callback gets the current taxpayer's id, and 0 for the declaration.
    EXPECT_EQ(chiamate[1], qMakePair(s["IDUNICO"].asLargeInt(), qint64(0)));
    QStringList fogli;
    for (i.first(); !i.eof(); i.next())
        fogli << i["FOGLIO"].asString();
    // Sorted by their old numbers, 10, 20 and 30 become 1, 2 and 3, so the rows keep their
    // relative order.
    EXPECT_EQ(fogli, (QStringList{"10", "20", "30"}));
    EXPECT_EQ(ordini(), (QList<int>{1, 2, 3}));
}

TEST_F(ProgrammaStudioFinestra, TaxpayersDraggedFromAnotherProgramAreCopiedIntoTheArchive)
{
    avvia();
    const QString cartella = CartellaCopia({"ROSSI", "BIANCHI SRL"});
    // The dragged text has two lines, the sending program's process id and the folder to copy
    // from.
    EXPECT_EQ(Trascina("4242\r\n" + cartella), Qt::CopyAction); // a move performed as a copy
    EXPECT_EQ(Cognomi(d().DBISAMTableSOGGETTI), (QStringList{"ROSSI", "BIANCHI SRL"}));
    EXPECT_EQ(d().DBISAMTableSOGGETTI["LDIRES"].asString(), "ROMA");

    // from this program itself, or naming no folder: nothing
    EXPECT_EQ(Trascina(QString("%1\r\n").arg(QCoreApplication::applicationPid()) + cartella), Qt::CopyAction);
    EXPECT_EQ(Trascina("4242\r\n" + inst.dir.file("manca")), Qt::CopyAction);
    QMimeData soloSpostamento;
    soloSpostamento.setData(imports::FormatoTrascinamento, ("4242\r\n" + cartella).toUtf8());
    EXPECT_EQ(Trascina(soloSpostamento, Qt::MoveAction), Qt::IgnoreAction); // the source would delete what we copy
    EXPECT_EQ(d().DBISAMTableSOGGETTI.recordCount(), 2);
    EXPECT_TRUE(box.testi().isEmpty());
    // The source's folder still has its database, so taking the drop only reads from it.
    EXPECT_TRUE(QFileInfo::exists(QDir(cartella).filePath(db::Database::NomeFile)));
}

TEST_F(ProgrammaStudioFinestra, EveryStartUpOfAMainWindowAcceptsTheDrop)
{
    const QString cartella = CartellaCopia({"ROSSI"});
    // The second round shows that a window started later in the same process gets its drop target
    // too, not just the first one.
    for (int volta = 1; volta <= 2; ++volta) {
        // The steps of avvia are written out here because the checks fall between them: before
        // show, after the start-up and after the composition.
        TMainForm::Opzioni opzioni;
        opzioni.splash = false;
        finestra = std::make_unique<TMainForm>(impostazioni, opzioni);
        finestra->avvio().ImpostaEstensioni(&estensioni);
        finestra->FormCreate();
        QWidget* vista = finestra->cxTabSheetSOGGETTI()->cxGridSOGGETTI()->viewport();
        EXPECT_FALSE(vista->acceptDrops()) << volta; // not before the start-up
        finestra->show();
        QApplication::processEvents();
        EXPECT_TRUE(vista->acceptDrops()) << volta;

        // the start-up's target: the format taken as a copy even before the drop has its work
        EXPECT_EQ(Trascina("4242\r\n" + cartella), Qt::CopyAction) << volta;
        // The archive is kept between the rounds. In round 2 it holds 1 row before the
        // composition, although the drop was accepted, and 2 after it.
        EXPECT_EQ(d().DBISAMTableSOGGETTI.recordCount(), volta - 1) << volta;
        QMimeData testo;
        testo.setText("4242\r\n" + cartella);
        EXPECT_EQ(Trascina(testo), Qt::IgnoreAction) << volta; // another format

        ComponiMainForm(*finestra);
        EXPECT_EQ(Trascina("4242\r\n" + cartella), Qt::CopyAction) << volta;
        EXPECT_EQ(d().DBISAMTableSOGGETTI.recordCount(), volta) << volta;
        // Without this, make_unique would build the next window while the previous one still
        // existed, since the old one is released only on assignment.
        finestra.reset();
    }
}

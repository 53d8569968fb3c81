/*
 * Drives the import of an earlier archive through its real dialog, first by calling the import
 * function and then through the actions of a composed main window. The dialog opens inside the
 * call under test, so a test hands QuandoAppare a callback beforehand, and that callback checks
 * the form and presses a button. The fixture writes one scratch archive per edition and names its
 * folder in the settings, while the folder chooser is replaced by a lambda that records where it
 * was asked to start. Results are read back from the taxpayers' table once the call has returned.
 */
#include "app/Composizione.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "core/Navigazione.h"
#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "entry/ui/DettaglioSoggetto.h"
#include "entry/ui/InserimentoDati.h"
#include "imports/ArchivioPrecedente.h"
#include "imports/LetturaTabelle.h"
#include "imports/ui/ImportaArchivioForm.h"
#include "platform/Settings.h"
#include "support/AvvioMainForm.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/QuandoAppare.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::imports;

namespace {

// Sorted so that comparisons don't depend on the table's order. Repeated surnames stay in the
// list, which lets a count tell one import from two.
QStringList Cognomi()
{
    QStringList out = test::CognomiSoggetti();
    out.sort();
    return out;
}

} // namespace

TEST(ImportaIMU2012, TicksCaptionNoteAndTheCopyOfTheTickedRows)
{
    test::InstallazioneProva inst;
    test::TempDir vecchio;
    {
        // The inner block ends the writer's life before the import opens the same folder.
        test::ArchivioPrecedente old(vecchio.path(), 2019);
        old.Soggetto("ROSSI");
        old.Soggetto("VERDI");
        old.Soggetto("BIANCHI");
    }
    test::QuandoAppare<TImportaIMU2012Form>([](TImportaIMU2012Form* f) {
        EXPECT_EQ(f->windowTitle(), "Importazione dati da Vantix IMU 2019");
        EXPECT_TRUE(f->cxLabelNOTA->isVisible());
        // An ASSERT, because item(1, 0) below would be null in a shorter grid.
        ASSERT_EQ(f->cxGridSOGGETTI->rowCount(), 3);
        EXPECT_EQ(f->Selezionati().size(), 3); // an earlier edition: all ticked
        // the user leaves out VERDI with a double click on its row
        QTableWidget* g = f->cxGridSOGGETTI;
        // Rows keep the order of writing, so row 1, counted from 0, is VERDI. The signal carries
        // column 1, yet it is the tick in column 0 that changes.
        emit g->cellDoubleClicked(1, 1);
        EXPECT_EQ(g->item(1, 0)->checkState(), Qt::Unchecked);
        QTest::mouseClick(f->cxButtonOK, Qt::LeftButton);
    });
    EXPECT_TRUE(EseguiImportaIMU2012(inst.archivio, vecchio.path(), 2019));
    EXPECT_EQ(Cognomi(), QStringList({"BIANCHI", "ROSSI"}));

    // The same folder passed with 2021 instead of 2019 gets the general title, no note and no
    // ticks, so here the year argument decides how the dialog opens, not the archive's content.
    test::QuandoAppare<TImportaIMU2012Form>([](TImportaIMU2012Form* f) {
        EXPECT_EQ(f->windowTitle(), "Importazione dati da altro archivio");
        EXPECT_FALSE(f->cxLabelNOTA->isVisible());
        EXPECT_TRUE(f->Selezionati().isEmpty());
        f->MenuItemSELECTALLClick(true);
        EXPECT_EQ(f->Selezionati().size(), 3);
        f->MenuItemSELECTALLClick(false);
        QTest::mouseClick(f->cxButtonANNULLA, Qt::LeftButton);
    });
    EXPECT_FALSE(EseguiImportaIMU2012(inst.archivio, vecchio.path(), 2021));
    EXPECT_EQ(Cognomi().size(), 2);
}

namespace {

// The earlier editions and the settings keys naming their data folders.
struct Edizione {
    int anno;
    const char* chiave;
};
// The 2012 key carries no year, unlike the others, so the keys can't be built from `anno` by one
// pattern.
const Edizione Edizioni[] = {{2012, "SOFTWARE\\Corvane\\cvnIMU"},     {2013, "SOFTWARE\\Corvane\\cvnIMU2013"},
                             {2014, "SOFTWARE\\Corvane\\cvnIMU2014"}, {2015, "SOFTWARE\\Corvane\\cvnIMU2015"},
                             {2016, "SOFTWARE\\Corvane\\cvnIMU2016"}, {2017, "SOFTWARE\\Corvane\\cvnIMU2017"},
                             {2018, "SOFTWARE\\Corvane\\cvnIMU2018"}, {2019, "SOFTWARE\\Corvane\\cvnIMU2019"},
                             {2020, "SOFTWARE\\Corvane\\cvnIMU2020"}};

// The composed main window; the settings name a folder for every edition, each archive
// with the taxpayer "DAL <year>" and the group "GRUPPO <year>".
class FinestraImporta : public ::testing::Test {
protected:
    // The archives and the settings naming them must exist before the window starts, and
    // ComponiMainForm needs the started window. `old` ends with each turn of the loop, so no
    // archive is still being written by then.
    FinestraImporta()
    {
        QList<QPair<QString, test::InstallazioneProva::Chiavi>> sezioni;
        for (const Edizione& e : Edizioni) {
            const QString cartella = vecchio.sub(QString::number(e.anno));
            sezioni.append({e.chiave, {{"DataPath", cartella}}});
            test::ArchivioPrecedente old(cartella, e.anno);
            old.Soggetto(QStringLiteral("DAL %1").arg(e.anno));
            old.Gruppo(QStringLiteral("GRUPPO %1").arg(e.anno));
        }
        impostazioni = inst.impostazioni({}, sezioni);
        test::AvviaMainForm(finestra, impostazioni, estensioni);
        ComponiMainForm(*finestra);
    }
    // The installed chooser outlives a test, and the lambdas capture locals by reference, so it is
    // emptied before those references could be used again.
    ~FinestraImporta() override { ImpostaSceltaCartellaArchivio({}); }

    QString Cartella(int anno) const { return QDir(vecchio.path()).filePath(QString::number(anno)); }
    QAction* Azione(const QString& nome) { return finestra->azioni()[nome]; }

    test::InstallazioneProva inst;
    test::TempDir vecchio;
    test::MessaggiScriptati messaggi;
    MessaggiImpostati impostati{messaggi};
    Impostazioni impostazioni;
    EstensioniAvvioProgramma estensioni;
    // Declared last and so destroyed first, while the settings, extensions and scripted messages
    // it was started with still exist.
    std::unique_ptr<TMainForm> finestra;
};

} // namespace

TEST_F(FinestraImporta, YearlyActionsFindTheFolderOrAskForIt)
{
    QStringList inizi;
    // Captured by reference, so a later assignment changes what the chooser returns. Left empty,
    // it plays a cancelled choice.
    QString scelta;
    ImpostaSceltaCartellaArchivio([&](QWidget*, const QString& inizio) {
        inizi << inizio;
        return scelta;
    });
    // Two levels up from the data folder: for /a/b/c the inner call gives /a/b and the outer one
    // /a.
    const QString inizio = QFileInfo(QFileInfo(inst.dati).absolutePath()).absolutePath();
    for (const Edizione& e : Edizioni) {
        SCOPED_TRACE(e.anno);
        const QString cognome = QStringLiteral("DAL %1").arg(e.anno);
        QAction* azione = Azione(QStringLiteral("ActionImportaDaIMU%1").arg(e.anno));
        ASSERT_TRUE(azione);
        EXPECT_EQ(azione->text(), QStringLiteral("Importa dati da Vantix IMU %1 ...").arg(e.anno));
        QString titolo;
        bool nota = false;
        // Used for both imports of an edition. It copies the form's state into locals because the
        // form is checked only after the action has returned.
        auto conferma = [&titolo, &nota](TImportaIMU2012Form* f) {
            titolo = f->windowTitle();
            nota = f->cxLabelNOTA->isVisible();
            f->cxButtonOK->click();
        };

        // the settings name the folder: no question
        test::QuandoAppare<TImportaIMU2012Form>(conferma);
        azione->trigger();
        EXPECT_EQ(titolo, QStringLiteral("Importazione dati da Vantix IMU %1").arg(e.anno));
        EXPECT_EQ(nota, e.anno < 2020);
        EXPECT_EQ(Cognomi().count(cognome), 1);
        EXPECT_TRUE(messaggi.messaggi().isEmpty());

        // the folder gone: "No" ends the action, "Si" asks for the folder and imports from it
        const QString spostata = Cartella(e.anno) + "-spostata";
        // The settings still name the old path, which now leads nowhere, while the archive itself
        // stays readable under the new name.
        ASSERT_TRUE(QDir().rename(Cartella(e.anno), spostata));
        messaggi.rispondi(Pulsante::No);
        azione->trigger();
        ASSERT_EQ(messaggi.messaggi().size(), 1);
        EXPECT_EQ(messaggi.ultimo().testo,
                  QStringLiteral("Impossibile trovare l'archivio dati di Vantix IMU %1. Si desidera specificarne il percorso manualmente?")
                      .arg(e.anno));
        EXPECT_EQ(messaggi.ultimo().predefinito, Pulsante::No);
        EXPECT_TRUE(inizi.isEmpty());
        scelta = spostata;
        messaggi.rispondi(Pulsante::Si);
        test::QuandoAppare<TImportaIMU2012Form>(conferma);
        azione->trigger();
        EXPECT_EQ(inizi, QStringList({inizio}));
        // Importing the same archive again adds a second row; a taxpayer already present is not
        // merged.
        EXPECT_EQ(Cognomi().count(cognome), 2);
        // Both records are cleared so that the next edition again expects exactly one message and
        // one chooser call.
        inizi.clear();
        messaggi.azzera();
    }
    EXPECT_EQ(Cognomi().size(), 2 * int(std::size(Edizioni)));

    // another archive: the folder is always chosen; cancelled, nothing happens
    scelta.clear();
    Azione("ActionImportaDaAltroArchivio")->trigger();
    EXPECT_EQ(inizi, QStringList({inizio}));
    EXPECT_TRUE(messaggi.messaggi().isEmpty());
    EXPECT_EQ(Cognomi().size(), 2 * int(std::size(Edizioni)));
}

TEST_F(FinestraImporta, TheWindowIsRestoredAndTheGroupsRefilledAlsoAfterAnError)
{
    db::Table& immobili = finestra->dati().DBISAMTableIMMOBILI;
    auto* inserimento = finestra->findChild<InserimentoDati*>("InserimentoDati", Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(inserimento);
    QComboBox* filtro = inserimento->cxComboBoxGRUPPO();
    QComboBox* editore = inserimento->dettaglioSoggetto()->cxDBComboBoxGRUPPO(0);
    ASSERT_TRUE(filtro && editore);
    // Absent now, so finding the group after the import proves that the lists were refilled.
    EXPECT_EQ(filtro->findText("GRUPPO 2020"), -1);
    // True only with all three connections in place; a single one missing makes it false.
    auto pannelloCollegato = [&immobili] {
        return immobili.hasHandler(db::TableEvent::AfterScroll) && immobili.hasOnChange("COMUNE") && immobili.hasOnChange("SIMPLEINPUT");
    };
    ASSERT_TRUE(pannelloCollegato());

    finestra->dxNavBar1LinkClick(Pagina::Immobili);
    // Both variables start with the opposite of what is expected, so the checks also fail if the
    // dialog never appears.
    bool collegatoDurante = true;
    Qt::CursorShape cursore = Qt::BusyCursor;
    test::QuandoAppare<TImportaIMU2012Form>([&](TImportaIMU2012Form* f) {
        collegatoDurante = pannelloCollegato();
        cursore = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
        f->cxButtonOK->click();
    });
    Azione("ActionImportaDaIMU2020")->trigger();
    EXPECT_TRUE(messaggi.messaggi().isEmpty());
    EXPECT_FALSE(collegatoDurante);
    EXPECT_EQ(cursore, Qt::ArrowCursor); // the choice is made with the normal cursor
    EXPECT_EQ(finestra->paginaCorrente(), Pagina::Soggetti);
    EXPECT_EQ(finestra->dati().DBISAMTableSOGGETTI["COGNOME-RAGSOC"].asString(), "DAL 2020");
    EXPECT_TRUE(pannelloCollegato());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_GE(filtro->findText("GRUPPO 2020"), 0);
    EXPECT_GE(editore->findText("GRUPPO 2020"), 0);

    // a folder without an archive: the error, and the window back all the same
    test::TempDir vuota;
    ImpostaSceltaCartellaArchivio([&vuota](QWidget*, const QString&) { return vuota.path(); });
    // Moves off the taxpayers' page again; otherwise the page left by the first import would
    // satisfy the check below.
    finestra->dxNavBar1LinkClick(Pagina::Immobili);
    Azione("ActionImportaDaAltroArchivio")->trigger();
    ASSERT_EQ(messaggi.messaggi().size(), 1);
    EXPECT_EQ(messaggi.ultimo().tipo, TipoMessaggio::Errore);
    EXPECT_EQ(finestra->paginaCorrente(), Pagina::Soggetti);
    EXPECT_TRUE(pannelloCollegato());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Cognomi(), QStringList({"DAL 2020"}));
}

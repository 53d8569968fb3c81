#include "app/Composizione.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "core/ui/MainForm.h"
#include "imports/ArchivioPrecedente.h"
#include "imports/LetturaTabelle.h"
#include "imports/ui/ImportaArchivioForm.h"
#include "platform/Settings.h"
#include "support/AvvioMainForm.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::imports;

namespace {

template <class T>
void Appena(std::function<void(T*)> f, int tentativi = 200)
{
    QTimer::singleShot(10, [f, tentativi] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            f(w);
            return;
        }
        if (tentativi > 0)
            Appena<T>(f, tentativi - 1);
        else
            ADD_FAILURE() << "no window";
    });
}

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
        test::ArchivioPrecedente old(vecchio.path(), 2019);
        old.Soggetto("ROSSI");
        old.Soggetto("VERDI");
        old.Soggetto("BIANCHI");
    }
    Appena<TImportaIMU2012Form>([](TImportaIMU2012Form* f) {
        EXPECT_EQ(f->windowTitle(), "Importazione dati da Vantix IMU 2019");
        EXPECT_TRUE(f->cxLabelNOTA->isVisible());
        ASSERT_EQ(f->cxGridSOGGETTI->rowCount(), 3);
        EXPECT_EQ(f->Selezionati().size(), 3); // an earlier edition: all ticked
        // the user leaves out VERDI with a double click on its row
        QTableWidget* g = f->cxGridSOGGETTI;
        emit g->cellDoubleClicked(1, 1);
        EXPECT_EQ(g->item(1, 0)->checkState(), Qt::Unchecked);
        QTest::mouseClick(f->cxButtonOK, Qt::LeftButton);
    });
    EXPECT_TRUE(EseguiImportaIMU2012(inst.archivio, vecchio.path(), 2019));
    EXPECT_EQ(Cognomi(), QStringList({"BIANCHI", "ROSSI"}));

    Appena<TImportaIMU2012Form>([](TImportaIMU2012Form* f) {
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

class FinestraImporta : public ::testing::Test {
protected:
    FinestraImporta()
    {
        impostazioni = inst.impostazioni({}, {{"SOFTWARE\\Corvane\\cvnIMU2020", {{"DataPath", vecchio.path()}}}});
        {
            test::ArchivioPrecedente old(vecchio.path(), 2020);
            old.Soggetto("DAL 2020");
        }
        test::AvviaMainForm(finestra, impostazioni, estensioni);
    }
    ~FinestraImporta() override { ImpostaSceltaCartellaArchivio({}); }

    test::InstallazioneProva inst;
    test::TempDir vecchio;
    test::MessaggiScriptati messaggi;
    MessaggiImpostati impostati{messaggi};
    Impostazioni impostazioni;
    EstensioniAvvioProgramma estensioni;
    std::unique_ptr<TMainForm> finestra;
};

} // namespace

TEST_F(FinestraImporta, YearlyActionsFindTheFolderOrAskForIt)
{
    // 2020: the settings name the folder
    Appena<TImportaIMU2012Form>([](TImportaIMU2012Form* f) { f->cxButtonOK->click(); });
    ActionImportaDaIMUExecute(*finestra, 2020);
    EXPECT_EQ(Cognomi(), QStringList({"DAL 2020"}));
    EXPECT_EQ(finestra->dati().DBISAMTableSOGGETTI.recordCount(), 1);

    // 2019: no folder; "No" ends the action, "Si" asks for the folder
    QStringList inizi;
    ImpostaSceltaCartellaArchivio([&](QWidget*, const QString& inizio) {
        inizi << inizio;
        return vecchio.path();
    });
    messaggi.rispondi(Pulsante::No);
    ActionImportaDaIMUExecute(*finestra, 2019);
    EXPECT_EQ(messaggi.ultimo().testo,
              "Impossibile trovare l'archivio dati di Vantix IMU 2019. Si desidera specificarne il percorso manualmente?");
    EXPECT_TRUE(inizi.isEmpty());
    messaggi.rispondi(Pulsante::Si);
    Appena<TImportaIMU2012Form>([](TImportaIMU2012Form* f) { f->cxButtonOK->click(); });
    ActionImportaDaIMUExecute(*finestra, 2019);
    EXPECT_EQ(inizi.size(), 1);
    EXPECT_EQ(Cognomi().size(), 2);

    // another archive: the folder is always chosen; cancelled, nothing happens
    ImpostaSceltaCartellaArchivio([](QWidget*, const QString&) { return QString(); });
    ActionImportaDaIMUExecute(*finestra, 2021);
    EXPECT_EQ(Cognomi().size(), 2);
}

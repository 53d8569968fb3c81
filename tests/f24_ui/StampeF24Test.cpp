// The main window's F24 print commands over a fake entry routine that writes one small
// PDF per producing taxpayer: questions, computation passes, merge order, deletions.
#include "f24/ui/StampeF24.h"

#include "Composizione.h"
#include "core/Calcolo.h"
#include "core/Documenti.h"
#include "core/Globali.h"
#include "core/ProgressBar.h"
#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "platform/Messaggi.h"
#include "platform/pdf/DocumentoPdf.h"
#include "support/ApriRegistrato.h"
#include "support/AvvioMainForm.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/PdfPoppler.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <set>

using namespace vx;
using namespace vx::f24;
using namespace vx::test;

namespace {

// One entry per call that reaches the fake entry routine. A semplificato of -1 marks a call of the
// full model; a simplified call keeps default argomenti and leaves passate at 0, since only the
// full variant records them.
struct Chiamata {
    QString soggetto;
    ArgomentiModelloF24 argomenti;
    int semplificato = -1; // nTipo of a simplified call
    int passate = 0;       // computation passes before the call
};

// Writes "<TempPath>/F24 <surname> <n>.PDF" with the surname on one page for the
// taxpayers in `producono`.
class EntrataFinta : public InterfacciaEntrataF24 {
public:
    EntrataFinta(TMainForm& f, QString temp) : m_f(f), m_temp(std::move(temp)) {}
    QString ModelloF24(const ArgomentiModelloF24& a) override
    {
        // The record is made before any decision about a file, so a taxpayer who produces nothing
        // still counts as called. The stored number is the running total of passes, not those of
        // this call alone, so a test clears the list first to count from zero. The check avoids
        // calling an empty std::function, which would throw.
        chiamate.push_back({cognome(), a, -1, passate ? passate() : 0});
        // The flag is raised through the caller's pointer and never lowered, so what the caller
        // put there stays for other taxpayers.
        if (beniMerce.count(cognome()) && a.quotaStataleBeniMerce)
            *a.quotaStataleBeniMerce = true;
        return produci();
    }
    QString ModelloF24Semplificato(const ArgomentiModelloF24Semplificato& a) override
    {
        Chiamata c{cognome(), {}, a.nTipo};
        chiamate.push_back(c);
        if (beniMerce.count(cognome()) && a.quotaStataleBeniMerce)
            *a.quotaStataleBeniMerce = true;
        return produci(a.nTipo == 0 ? "ACCONTO" : a.nTipo == 1 ? "SALDO" : "UNICO");
    }
    std::set<QString> producono;
    std::set<QString> beniMerce; // a State share of goods for sale left out
    std::vector<Chiamata> chiamate;
    std::function<int()> passate;

private:
    // The taxpayer is read from the window's current record, so what gets recorded depends on
    // where the print command has moved the table cursor.
    QString cognome() { return m_f.dati().DBISAMTableSOGGETTI["COGNOME-RAGSOC"].asString(); }
    QString produci(const QString& extra = {})
    {
        // An empty path stands for "no file for this taxpayer".
        if (!producono.count(cognome()))
            return {};
        pdf::DocumentoPdf d;
        const int p = d.nuovaPagina(210, 297);
        d.scriviTesto(p, {20, 20, 150, 10}, cognome() + u' ' + extra, {});
        // The current call is already in the list, so numbering starts at 1. The number keeps two
        // slips of one taxpayer apart: in a simplified acconto and saldo run BIANCHI gets "F24
        // BIANCHI 1.PDF" and "F24 BIANCHI 2.PDF".
        const QString file = QDir(m_temp).filePath(QStringLiteral("F24 %1 %2.PDF").arg(cognome()).arg(chiamate.size()));
        d.salva(file);
        return file;
    }
    TMainForm& m_f;
    QString m_temp;
};

using AperturaRegistrata = test::ApriRegistrato;

// Anomalies for some taxpayers, at the saldo pass.
class CalcoloAnomalie : public InterfacciaCalcolo {
public:
    // Takes a reference to the pointer because this object is built before the window exists; the
    // fixture fills the pointer later. Until then it is null, so no computation may run during
    // start-up.
    explicit CalcoloAnomalie(TMainForm*& f) : m_f(f) {}
    QString CalcolaIMU2021(bool acconto) override
    {
        const QString c = m_f->dati().DBISAMTableSOGGETTI["COGNOME-RAGSOC"].asString();
        // Pass log in call order: a full computation of ROSSI adds "ROSSI/A" and then "ROSSI/S".
        passate << c + (acconto ? "/A" : "/S");
        // An empty string means no anomaly. Reporting at the saldo pass alone gives one anomaly
        // text per computation, not two.
        return !acconto && anomalie.contains(c) ? anomalie.value(c) : QString();
    }
    QHash<QString, QString> anomalie;
    QStringList passate;

private:
    TMainForm*& m_f;
};

// Starts a real main window on a test installation and links the print commands to the fakes.
// Dialogs are answered from a script and opened documents are recorded, so no test waits for a
// user.
class StampeF24Test : public ::testing::Test {
protected:
    StampeF24Test() : calcolo(puntatore)
    {
        cartella = QDir::currentPath();
        impostazioni = inst.impostazioni();
        // The call fills finestra as well as returning the window, so the lines below may
        // dereference it. From here on calcolo can read the current taxpayer.
        puntatore = &test::AvviaMainForm(finestra, impostazioni, estensioni, &calcolo);
        entrata = std::make_unique<EntrataFinta>(*finestra, finestra->avvio().archivio().cartelle().temp);
        AzioniF24Attive tutte{true, true, true, true};
        stampe = CollegaStampeF24(*finestra, *entrata, tutte);
        // Linked last, once both objects exist; the fake can then note how many passes came before
        // a call.
        entrata->passate = [this] { return int(calcolo.passate.size()); };
    }
    ~StampeF24Test() override
    {
        // The window goes first because its actions are linked to entrata. Left to member order,
        // entrata, declared later, would be destroyed before it.
        finestra.reset();
        // Runs before the members are destroyed, so the working directory is back in place by the
        // time inst goes.
        QDir::setCurrent(cartella);
    }
    void soggetti(std::initializer_list<const char*> cognomi)
    {
        db::Table& s = finestra->dati().DBISAMTableSOGGETTI;
        for (const char* c : cognomi) {
            s.append();
            s["COGNOME-RAGSOC"] = c;
            s["NATURA"] = "PERSONA FISICA";
            s.post();
        }
    }
    QString corrente() { return finestra->dati().DBISAMTableSOGGETTI["COGNOME-RAGSOC"].asString(); }
    // Surnames in call order, with repeats when a taxpayer is called twice.
    QStringList chiamati() const
    {
        QStringList l;
        for (const auto& c : entrata->chiamate)
            l << c.soggetto;
        return l;
    }
    QString temp() const { return finestra->avvio().archivio().cartelle().temp; }

    InstallazioneProva inst;
    ConMessaggiScriptati box;
    AperturaRegistrata apertura;
    // Built from apertura, which therefore has to be declared above it.
    ApriDocumentoImpostato apri{apertura};
    TMainForm* puntatore = nullptr;
    // Holds a reference to puntatore, declared just above.
    CalcoloAnomalie calcolo;
    EstensioniAvvioProgramma estensioni;
    Impostazioni impostazioni;
    std::unique_ptr<TMainForm> finestra;
    std::unique_ptr<EntrataFinta> entrata;
    StampeF24* stampe = nullptr;
    QString cartella;
};

} // namespace

TEST_F(StampeF24Test, OneTaxpayerComputesUnlessAComputationPageShows)
{
    soggetti({"ROSSI"});
    entrata->producono = {"ROSSI"};
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24Saldo"));
    EXPECT_EQ(calcolo.passate, (QStringList{"ROSSI/A", "ROSSI/S"}));
    ASSERT_EQ(entrata->chiamate.size(), 1u);
    const ArgomentiModelloF24& a = entrata->chiamate[0].argomenti;
    EXPECT_EQ(a.nTipo, F24Saldo);
    EXPECT_FALSE(a.lSilent);
    EXPECT_FALSE(a.lModificabile);

    // the "Modello F24" page showing: its summary is used, no anomaly question
    calcolo.passate.clear();
    // The anomaly is bait: if the next print computed again, a question would turn up in the box.
    calcolo.anomalie["ROSSI"] = "Aliquota mancante";
    finestra->dxNavBar1LinkClick(Pagina::F24);
    // Cleared again after the page is opened, so that passes run by the page itself are not
    // counted against the print command.
    calcolo.passate.clear();
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24Acconto"));
    ASSERT_EQ(entrata->chiamate.size(), 2u);
    EXPECT_EQ(entrata->chiamate[1].passate, 0);
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST_F(StampeF24Test, AnomalyQuestionOfOneTaxpayer)
{
    soggetti({"ROSSI"});
    calcolo.anomalie["ROSSI"] = "Immobile senza rendita";
    // Answers are queued before the command runs, because the dialog opens and closes inside
    // esegui.
    box.rispondi(Pulsante::No);
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24Unico"));
    EXPECT_TRUE(entrata->chiamate.empty());
    ASSERT_EQ(box.messaggi().size(), 1);
    EXPECT_EQ(box.ultimo().testo, DomandaAnomalie("Immobile senza rendita"));
    EXPECT_EQ(DomandaAnomalie("X", "ROSSI MARIO"),
              "Attenzione. Sono state riscontrate le seguenti possibili anomalie, per ROSSI MARIO:\r\n\r\nX\r\n\r\nProseguire?");
    // No is the preselected button, so confirming without reading does not print.
    EXPECT_EQ(box.ultimo().predefinito, Pulsante::No);

    // The anomaly is still set, so the question returns; Yes now lets the call through.
    box.rispondi(Pulsante::Si);
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24AccontoTelematico"));
    ASSERT_EQ(entrata->chiamate.size(), 1u);
    EXPECT_TRUE(entrata->chiamate[0].argomenti.lInvioTelematico);
    EXPECT_TRUE(entrata->chiamate[0].argomenti.lModificabile);
}

TEST_F(StampeF24Test, GroupRunMergesTheProducedFilesInTaxpayerOrder)
{
    soggetti({"BIANCHI", "ROSSI", "VERDI"});
    entrata->producono = {"BIANCHI", "VERDI"};
    // Starts from the middle record, so the check on the current taxpayer at the end can't pass
    // merely because the run stopped on the first or last one.
    finestra->dati().DBISAMTableSOGGETTI.locate("COGNOME-RAGSOC", "ROSSI");
    box.rispondi(Pulsante::Si);
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24AccontoGruppiEditabile"));
    EXPECT_EQ(box.messaggi().first().testo, "Stampare i modelli F24 per tutti i soggetti correntemente visualizzati?");
    EXPECT_EQ(chiamati(), (QStringList{"BIANCHI", "ROSSI", "VERDI"}));
    // document numbers follow the positions in the run, also of a taxpayer without file
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entrata->chiamate[size_t(i)].argomenti.nModCount, i + 1);
        EXPECT_TRUE(entrata->chiamate[size_t(i)].argomenti.lSilent);
        EXPECT_TRUE(entrata->chiamate[size_t(i)].argomenti.lModificabile);
    }
    EXPECT_EQ(calcolo.passate, (QStringList{"BIANCHI/A", "BIANCHI/S", "ROSSI/A", "ROSSI/S", "VERDI/A", "VERDI/S"}));
    ASSERT_EQ(apertura.aperti.size(), 1);
    const QString unione = apertura.aperti.first();
    EXPECT_EQ(unione, QDir(temp()).filePath("F24.PDF"));
    // One page each for BIANCHI and VERDI; ROSSI was called but gave no file.
    EXPECT_EQ(PaginePdf(unione), 2);
    const QString testo = TestoPdf(unione);
    EXPECT_LT(testo.indexOf("BIANCHI"), testo.indexOf("VERDI"));
    EXPECT_EQ(InfoPdf(unione, "Title"), "Modello F24");
    EXPECT_TRUE(QpdfCheck(unione));
    // the single files are gone, the current taxpayer is back
    for (const QString& f : stampe->fileGruppo())
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    EXPECT_EQ(corrente(), "ROSSI");
    EXPECT_FALSE(finestra->cxProgressBar1()->isVisible());
}

TEST_F(StampeF24Test, GroupRunTellsOnceOfStateSharesOfGoodsForSale)
{
    soggetti({"BIANCHI", "ROSSI", "VERDI"});
    // the simplified acconto and saldo run calls twice per taxpayer
    for (const char* azione : {"ActionStampaModelloF24AccontoGruppi", "ActionStampaModelloF24SaldoGruppiEditabile",
                               "ActionStampaModelloF24PredSaldoGruppi", "ActionStampaModelloF24PredAccontoAndSaldoGruppi"}) {
        SCOPED_TRACE(azione);
        box.azzera();
        entrata->beniMerce = {"BIANCHI", "VERDI"};
        box.rispondi(Pulsante::Si);
        ASSERT_TRUE(finestra->azioni().esegui(azione));
        // The opening question plus a single notice, although two taxpayers raise the flag, and in
        // the last action up to four calls do.
        ASSERT_EQ(box.messaggi().size(), 2);
        EXPECT_EQ(box.ultimo().tipo, TipoMessaggio::Informazione);
        EXPECT_EQ(box.ultimo().testo, TestoQuotaStataleBeniMerce());

        // none left out: only the question
        box.azzera();
        // Repeating the same action with no flags shows that nothing is carried over from the run
        // before.
        entrata->beniMerce.clear();
        box.rispondi(Pulsante::Si);
        ASSERT_TRUE(finestra->azioni().esegui(azione));
        EXPECT_EQ(box.messaggi().size(), 1);
    }
}

TEST_F(StampeF24Test, GroupRunWithOneFileOpensItAndDeletesNothing)
{
    soggetti({"BIANCHI", "ROSSI"});
    entrata->producono = {"ROSSI"};
    box.rispondi(Pulsante::Si);
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24SaldoGruppi"));
    ASSERT_EQ(apertura.aperti.size(), 1);
    EXPECT_TRUE(QFile::exists(apertura.aperti.first()));
    // With a single file there is no merge: the path opened is the taxpayer's own file, which must
    // therefore survive the run.
    EXPECT_EQ(stampe->fileGruppo(), apertura.aperti);
    EXPECT_EQ(entrata->chiamate[1].argomenti.nModCount, 0); // not fillable

    // nobody produces: nothing opened
    entrata->producono.clear();
    // The recorder keeps adding to its list, so the first run's entry is removed before checking
    // for none.
    apertura.aperti.clear();
    box.rispondi(Pulsante::Si);
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24SaldoGruppi"));
    EXPECT_TRUE(apertura.aperti.isEmpty());
}

TEST_F(StampeF24Test, NoAtAGroupAnomalyStopsTheRunAndShowsThatTaxpayer)
{
    soggetti({"BIANCHI", "ROSSI", "VERDI"});
    entrata->producono = {"BIANCHI", "ROSSI", "VERDI"};
    calcolo.anomalie["ROSSI"] = "Rendita mancante";
    finestra->dati().DBISAMTableSOGGETTI.first();
    // Used in order: Yes to printing for everyone, No to the anomaly of ROSSI.
    box.rispondi(Pulsante::Si).rispondi(Pulsante::No);
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24UnicoGruppi"));
    EXPECT_EQ(box.ultimo().testo, DomandaAnomalie("Rendita mancante", "ROSSI"));
    // ROSSI is stopped before the entry routine is reached, and VERDI is never tried.
    EXPECT_EQ(chiamati(), QStringList{"BIANCHI"});
    EXPECT_TRUE(apertura.aperti.isEmpty());
    EXPECT_EQ(corrente(), "ROSSI");
    // the file already written is not left behind
    EXPECT_TRUE(QDir(temp()).entryList({"F24 BIANCHI*"}).isEmpty());

    // the question declined before anything starts
    box.rispondi(Pulsante::No);
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24UnicoGruppi"));
    // Still the one call of the first run, as the list was not cleared.
    EXPECT_EQ(chiamati().size(), 1);
}

TEST_F(StampeF24Test, CancelInTheProgressWindowStopsTheRunAndLeavesNoFile)
{
    struct Barra : InterfacciaProgressBar {
        int passi = 0;
        bool consentito = false;
        void Mostra(const QString&) override {}
        void Nascondi() override {}
        void ImpostaLavoro(const QString&) override {}
        void MostraPasso(int, int) override { ++passi; }
        void ConsentiAnnulla(bool c) override { consentito = c; }
        // Step 1 for BIANCHI gives false, step 2 for ROSSI gives true. ROSSI is still called, and
        // the run ends before VERDI.
        bool Annullato() override { return passi >= 2; } // pressed while the second taxpayer runs
    } barra;
    ImpostaProgressBar(&barra);
    soggetti({"BIANCHI", "ROSSI", "VERDI"});
    entrata->producono = {"BIANCHI", "ROSSI", "VERDI"};
    box.rispondi(Pulsante::Si);
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24AccontoGruppi"));
    // The bar is a local object, so it is detached before it goes out of scope.
    ImpostaProgressBar(nullptr);
    EXPECT_TRUE(barra.consentito);
    EXPECT_EQ(chiamati(), (QStringList{"BIANCHI", "ROSSI"}));
    EXPECT_TRUE(apertura.aperti.isEmpty());
    // The pattern needs a space after F24, so it matches the single files, not the merged
    // "F24.PDF"; that one is covered by the empty list of opened documents.
    EXPECT_TRUE(QDir(temp()).entryList({"F24 *"}).isEmpty());
}

TEST_F(StampeF24Test, SimplifiedAccontoAndSaldoOfTwoTaxpayersMergeFourSlips)
{
    soggetti({"BIANCHI", "ROSSI"});
    entrata->producono = {"BIANCHI", "ROSSI"};
    box.rispondi(Pulsante::Si);
    ASSERT_TRUE(finestra->azioni().esegui("ActionStampaModelloF24PredAccontoAndSaldoGruppi"));
    EXPECT_EQ(box.messaggi().first().testo,
              "Stampare i modelli F24 semplificati per tutti i soggetti correntemente visualizzati?");
    ASSERT_EQ(entrata->chiamate.size(), 4u);
    EXPECT_EQ(entrata->chiamate[0].semplificato, 0);
    EXPECT_EQ(entrata->chiamate[1].semplificato, 1);
    ASSERT_EQ(apertura.aperti.size(), 1);
    EXPECT_EQ(apertura.aperti.first(), QDir(temp()).filePath("F24 SEMPLIFICATO.PDF"));
    EXPECT_EQ(PaginePdf(apertura.aperti.first()), 4);
    // Collapses line and page breaks into single spaces, so the order of all four slips can be
    // checked as one string.
    QString testo = TestoPdf(apertura.aperti.first()).simplified();
    EXPECT_TRUE(testo.contains("BIANCHI ACCONTO BIANCHI SALDO ROSSI ACCONTO ROSSI SALDO")) << testo.toStdString();
}

TEST_F(StampeF24Test, InertActionsWithoutTheirWork)
{
    TMainForm::Opzioni opzioni;
    opzioni.splash = false;
    TMainForm altra(impostazioni, opzioni);
    // With just the first flag set, the plain and group commands get a handler while the editable,
    // telematic and simplified ones stay without. Handlers are looked up, not run.
    CollegaStampeF24(altra, *entrata, {true, false, false, false});
    EXPECT_TRUE(altra.azioni().haGestore("ActionStampaModelloF24Acconto"));
    EXPECT_TRUE(altra.azioni().haGestore("ActionStampaModelloF24UnicoGruppi"));
    EXPECT_FALSE(altra.azioni().haGestore("ActionStampaModelloF24AccontoEditabile"));
    EXPECT_FALSE(altra.azioni().haGestore("ActionStampaModelloF24SaldoTelematico"));
    EXPECT_FALSE(altra.azioni().haGestore("ActionStampaModelloF24PredAcconto"));
}

/*
 * Drives the assistance wizard, the consent form and the start of remote assistance by clicking
 * their buttons. The Ticket fixture connects the wizard to the server double and replaces its
 * hooks with lambdas that record or decide, while messages go to a script that the tests read
 * back. The wizard moves through LOGIN, TESTO and FILE in that order, so a test has to log in and
 * describe the problem before it can send. Results are read from the current page, the last
 * message and the POST received by the double.
 */
#include "services/ui/Assistenza.h"
#include "support/MessaggiScriptati.h"
#include "support/QuandoAppare.h"
#include "support/ServerProduttoreFinto.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::services;
using vx::test::ScriviFile;

namespace {

// The wizard on the server double, past its connection page.
struct Ticket {
    // Members are destroyed in reverse order, so the form goes before the client, the message
    // script, the folder and the double it works with. Keep it declared after them.
    test::ServerProduttoreFinto doppio;
    test::TempDir dir;
    test::MessaggiScriptati messaggi;
    // Built from messaggi, which therefore has to be declared first.
    MessaggiImpostati impostati{messaggi};
    std::unique_ptr<ServerProduttore> server;
    TAssistenzaForm f;
    // consensi counts how often consent was asked; consenso is the answer given, which a test can
    // change between two clicks.
    int consensi = 0;
    bool consenso = true;
    QList<QUrl> aperti;

    Ticket()
    {
        doppio.impostaCredenziali("io@studio.example", "segreta", "4521");
        IndirizziServerProduttore ind;
        ind.aliquote = doppio.indirizzoHttp();
        ind.sicuro = doppio.indirizzoHttps();
        ind.fileCA = doppio.fileCA();
        server = std::make_unique<ServerProduttore>(ind);
        // The form gets a plain pointer; the unique_ptr above keeps ownership.
        f.server = server.get();
        // The wizard's ZIP goes into this folder, which lets the tests look for leftover TICKET
        // files.
        f.cCartellaTemp = dir.path();
        f.cSito = "www.corvane.example";
        f.cEmailAssistenza = "assistenza@corvane.example";
        f.intestazione.licenza = "L-77";
        f.infoSistema = [] { return QStringLiteral("Sistema: prova"); };
        // The hooks capture this, so a fixture must stay where it was built and not be copied or
        // moved.
        f.consenso = [this] {
            ++consensi;
            return consenso;
        };
        f.apriIndirizzo = [this](const QUrl& u) { aperti << u; };
        f.show();
        f.AvviaAssistenza(); // what the timer does
    }
    void avanti() { QTest::mouseClick(f.cxButtonAVANTI, Qt::LeftButton); }
    void accedi(const QString& password = "segreta")
    {
        f.cxTextEditEMAIL->setText("io@studio.example");
        f.cxTextEditPASSWORD->setText(password);
        avanti();
    }
    void descrivi()
    {
        f.cxMemoPROBLEMA->setPlainText("La stampa non parte");
        avanti();
    }
    // Returns the parts of the first POST on record, or an empty list if there is none. Logins do
    // not count, since they are not sent as POST. A second ticket sent in the same test would not
    // be seen here.
    QList<test::ParteRicevuta> partiInviate() const
    {
        for (const auto& r : doppio.richieste())
            if (r.metodo == "POST")
                return test::LeggiMultipart(r);
        return {};
    }
};

} // namespace

TEST(Consenso, OgniCasellaDellaFormulaServe)
{
    test::MessaggiScriptati m;
    MessaggiImpostati g(m);
    for (const bool remota : {false, true}) {
        TConsensoTicketForm f(remota);
        f.show();
        EXPECT_EQ(f.windowTitle(), "Consenso al trattamento dati");
        EXPECT_EQ(f.TCK1->isVisible(), !remota);
        EXPECT_EQ(f.TVW3->isVisible(), remota);
        QList<QCheckBox*> caselle = remota ? QList<QCheckBox*>{f.TVW1, f.TVW2, f.TVW3} : QList<QCheckBox*>{f.TCK1, f.TCK2};
        // OK is clicked before each box is ticked, so with three boxes it must refuse at 0, 1 and
        // 2 ticks. Only the click after the loop, with all of them set, may close the form.
        for (QCheckBox* c : caselle) {
            QTest::mouseClick(f.cxButtonOK, Qt::LeftButton);
            EXPECT_EQ(m.ultimo().testo, "Per proseguire è necessario acconsentire alle condizioni per il trattamento dei dati.");
            EXPECT_TRUE(f.isVisible());
            EXPECT_FALSE(f.lResult);
            c->setChecked(true);
        }
        QTest::mouseClick(f.cxButtonOK, Qt::LeftButton);
        EXPECT_TRUE(f.lResult);
        EXPECT_FALSE(f.isVisible());
    }
}

TEST(AssistenzaTicket, LoginSbagliatoOSenzaConnessione)
{
    Ticket t;
    EXPECT_EQ(t.f.dxWizardControl1->currentIndex(), TAssistenzaForm::LOGIN);
    EXPECT_EQ(t.f.cxButtonAVANTI->text(), "&Login");
    EXPECT_EQ(t.f.cxLabelDESCRIZIONE->text(), "Indicare i dati di accesso al sito www.corvane.example e premere Login");
    t.accedi("sbagliata");
    // The final full stop is added by the wizard: EseguiLogin returns this message without it.
    EXPECT_EQ(t.messaggi.ultimo().testo, "Indirizzo email o password non validi.");
    EXPECT_EQ(t.f.dxWizardControl1->currentIndex(), TAssistenzaForm::LOGIN);
    EXPECT_EQ(t.f.cxTextEditPASSWORD->echoMode(), QLineEdit::Password);

    t.doppio.impostaScenario(test::ServerProduttoreFinto::Scenario::CertificatoErrato);
    // The password is the right one this time, so the refusal can only come from the certificate.
    // It also shows that the form accepts another try after a failed login.
    t.accedi();
    EXPECT_EQ(t.messaggi.ultimo().testo, "Connessione non disponibile.");
    EXPECT_EQ(t.f.dxWizardControl1->currentIndex(), TAssistenzaForm::LOGIN);
}

TEST(AssistenzaTicket, TicketConAllegatiInviato)
{
    Ticket t;
    t.accedi();
    EXPECT_EQ(t.f.nCodiceQuentora, 4521);
    // The password field must be emptied once the login has succeeded.
    EXPECT_TRUE(t.f.cxTextEditPASSWORD->text().isEmpty());
    EXPECT_EQ(t.f.dxWizardControl1->currentIndex(), TAssistenzaForm::TESTO);
    // No description has been typed yet, so the wizard must complain and stay on the page.
    t.avanti();
    EXPECT_EQ(t.messaggi.ultimo().testo, "Descrivere in maniera dettagliata il problema riscontrato.");
    EXPECT_EQ(t.f.dxWizardControl1->currentIndex(), TAssistenzaForm::TESTO);
    t.descrivi();
    EXPECT_EQ(t.f.dxWizardControl1->currentIndex(), TAssistenzaForm::FILE);
    EXPECT_TRUE(t.f.cxLabelNESSUNFILE->isVisible());
    // back to the description and on again
    QTest::mouseClick(t.f.cxButtonINDIETRO, Qt::LeftButton);
    EXPECT_EQ(t.f.dxWizardControl1->currentIndex(), TAssistenzaForm::TESTO);
    EXPECT_FALSE(t.f.cxButtonINDIETRO->isEnabled());
    // Nothing is typed again: the earlier description has to survive the step back, or the wizard
    // would stop here as it did with the empty text.
    t.avanti();

    ScriviFile(t.dir.file("a/nota.txt"), "uno");
    ScriviFile(t.dir.file("b/nota.txt"), "due");
    // Stands in for the file dialog and must be set before the click that calls it. The two paths
    // share a file name, and both have to appear in the list.
    t.f.scegliFile = [&](QWidget*) { return QStringList{t.dir.file("a/nota.txt"), t.dir.file("b/nota.txt")}; };
    QTest::mouseClick(t.f.cxButtonADD, Qt::LeftButton);
    EXPECT_EQ(t.f.cxGridALLEGATI->count(), 2);
    EXPECT_FALSE(t.f.cxLabelNESSUNFILE->isVisible());

    // consent refused: nothing leaves
    t.consenso = false;
    QTest::mouseClick(t.f.cxButtonINVIA, Qt::LeftButton);
    EXPECT_TRUE(t.partiInviate().isEmpty());
    EXPECT_TRUE(t.f.isVisible());

    t.consenso = true;
    QTest::mouseClick(t.f.cxButtonINVIA, Qt::LeftButton);
    const auto parti = t.partiInviate();
    // Stops the test here if parts are missing, because the lines below index up to 5.
    ASSERT_EQ(parti.size(), 6);
    EXPECT_EQ(parti[0].corpo, "io@studio.example");
    EXPECT_EQ(parti[1].corpo, "L-77");
    EXPECT_EQ(parti[2].corpo, "4521");
    EXPECT_EQ(parti[3].corpo, "25");
    // Fixes the order of the text: program version, description, system data, then the licence
    // block.
    EXPECT_TRUE(parti[4].corpo.startsWith("Vantix IMU v. 10.01a\r\n\r\nLa stampa non parte\r\n\r\nSistema: prova\r\n\r\nDATI LICENZA\r\nL-77"));
    EXPECT_EQ(parti[5].nome, "allegato");
    EXPECT_EQ(t.messaggi.ultimo().testo, "Il tuo ticket è stato creato correttamente. Un nostro tecnico prenderà in carico la tua "
                                         "richiesta e ti risponderà nel più breve tempo possibile.");
    EXPECT_FALSE(t.f.isVisible());
    // The ZIP made for sending must be gone after a successful send.
    EXPECT_EQ(QDir(t.dir.path()).entryList({"TICKET*"}, QDir::Files), QStringList());
    // the password never appears in what was sent after the login
    for (const auto& p : parti)
        EXPECT_FALSE(p.corpo.contains("segreta"));
}

TEST(AssistenzaTicket, AllegatiTroppoGrandiNonInviati)
{
    Ticket t;
    t.accedi();
    t.descrivi();
    // Random bytes hardly compress, so the ZIP stays over the limit where repeated bytes would
    // shrink far below it. The size is 16781312 bytes, about 16.004 Mb, hence "16,0" in the
    // message. It is a multiple of 4, so filling it as 32-bit words leaves no byte unset, and the
    // fixed seed gives the same data on each run.
    QByteArray casuali(16 * 1024 * 1024 + 4096, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(casuali.data()), casuali.size() / 4);
    ScriviFile(t.dir.file("grande.bin"), casuali);
    t.f.AggiungiAllegati({t.dir.file("grande.bin")});
    QTest::mouseClick(t.f.cxButtonINVIA, Qt::LeftButton);
    EXPECT_TRUE(t.messaggi.ultimo().testo.startsWith("La dimensione del file creato è pari a 16,0 Mb"));
    EXPECT_TRUE(t.partiInviate().isEmpty());
    EXPECT_TRUE(t.f.isVisible());
    // The button must be usable again, so that the user can change the attachments and retry.
    EXPECT_TRUE(t.f.cxButtonINVIA->isEnabled());
    EXPECT_EQ(QDir(t.dir.path()).entryList({"TICKET*"}, QDir::Files), QStringList());
}

TEST(AssistenzaTicket, InvioFallitoOffreLaEmail)
{
    Ticket t;
    t.accedi();
    t.descrivi();
    t.doppio.impostaStatoTicket(500);
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    t.messaggi.rispondi(Pulsante::Si);
    QTest::mouseClick(t.f.cxButtonINVIA, Qt::LeftButton);
    EXPECT_TRUE(t.messaggi.ultimo().testo.startsWith("Errore in fase di creazione del ticket. La richiesta di assistenza NON è stata inviata."));
    // No is the default, so pressing Enter by habit does not open the email program.
    EXPECT_EQ(t.messaggi.ultimo().predefinito, Pulsante::No);
    ASSERT_EQ(t.aperti.size(), 1);
    EXPECT_EQ(t.aperti[0].scheme(), "mailto");
    const QUrlQuery q(t.aperti[0]);
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "Richiesta assistenza per Vantix IMU v. 10.01a (licenza L-77)");
    EXPECT_EQ(t.aperti[0].path(), "assistenza@corvane.example");
    EXPECT_TRUE(t.f.isVisible());
    EXPECT_TRUE(t.f.cxButtonANNULLA->isEnabled());
    // Consent was asked once, for the ticket; the offer of an email does not ask again.
    EXPECT_EQ(t.consensi, 1);
}

TEST(AssistenzaRemota, DopoIlConsensoIlComandoConfigurato)
{
    test::MessaggiScriptati m;
    MessaggiImpostati g(m);
    QStringList avviati;
    // Records "program|arg,arg" without starting anything, and reports a failed start for the
    // program "manca".
    auto avvia = [&](const QString& p, const QStringList& a) {
        avviati << p + "|" + a.join(",");
        return p != "manca";
    };
    // Arms the ticks and the OK click for the next consent form. It has to run before each call,
    // since the form appears and is closed inside AvviaAssistenzaRemota.
    auto consenti = [] {
        test::QuandoAppare<TConsensoTicketForm>([](TConsensoTicketForm* f) {
            for (QCheckBox* c : {f->TVW1, f->TVW2, f->TVW3})
                c->setChecked(true);
            QTest::mouseClick(f->cxButtonOK, Qt::LeftButton);
        });
    };
    // refused consent: nothing started
    test::QuandoAppare<TConsensoTicketForm>([](TConsensoTicketForm* f) {
        QTest::mouseClick(f->cxButtonANNULLA, Qt::LeftButton);
    });
    AvviaAssistenzaRemota("/opt/assistenza/qs --modo 'veloce'", {}, nullptr, avvia);
    EXPECT_TRUE(avviati.isEmpty());

    consenti();
    // The quoted text must stay one argument with its ';' as plain characters: the command is
    // split into program and arguments and not passed to a shell.
    AvviaAssistenzaRemota("/opt/assistenza/qs --modo \"veloce; rm -rf /\"", {}, nullptr, avvia);
    EXPECT_EQ(avviati, QStringList({"/opt/assistenza/qs|--modo,veloce; rm -rf /"}));

    consenti();
    AvviaAssistenzaRemota("", {}, nullptr, avvia);
    EXPECT_EQ(m.ultimo().testo, "Il programma di assistenza remota non è configurato in questa installazione.");

    consenti();
    // The starter returns false for this name, which has to end in an error message.
    AvviaAssistenzaRemota("manca", {}, nullptr, avvia);
    EXPECT_EQ(m.ultimo().tipo, TipoMessaggio::Errore);
}

/*
 * Runs the rate update window end to end against a fake server or a local file. The fixture fills
 * COMUNI and ALIQUOTE and publishes three files; a test then registers through QuandoAppare what
 * to do once a window shows, and only afterwards calls EseguiAutoUpdateAliquote. That order
 * matters, because the handlers act on the window while the call is still running. Results are
 * read back from the ALIQUOTE table, so the tests check what was stored and not only what the
 * widgets display.
 */
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Cp1252.h"
#include "services/ServerProduttore.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/QuandoAppare.h"
#include "support/ServerProduttoreFinto.h"
#include "tax/ui/AggiornamentoAliquoteForm.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vx;
using vx::test::ServerProduttoreFinto;

namespace {

// Builds a municipality's rate file as CRLF-separated lines in code page 1252. Only the
// description varies; the record's code stays 1, the same CODICE that SetUp gives the existing
// rows.
QByteArray FileSostituisci(const QString& descrizione)
{
    const QStringList r = {"<?xml version=\"1.0\"?>", "<comune>", "<delibera>1</delibera>", "x", "x", "<nonaggiornare>0</nonaggiornare>",
                           "<record>", "<nonaggiornare>1</nonaggiornare>", "<descrizione>" + descrizione + "</descrizione>",
                           "<codice>1</codice>", "</record>", "</comune>"};
    return cp1252::codifica(r.join("\r\n") + "\r\n");
}

// Opens the table anew on each call, so it reads stored data and not the state of a window. A
// municipality without rows gives a null string, which fails a comparison with an expected text.
QString Descrizione(int idComune)
{
    db::Table a;
    ApriTabella(a, SystemPath, QString(), "ALIQUOTE");
    a.setRange({idComune}, {idComune});
    a.first();
    return a.eof() ? QString() : a["DESCRIZIONE"].asString();
}

// Members are destroyed in reverse order: the client goes before the server it talks to, and both
// go before the installation that holds the tables.
class FinestraAggiornamento : public ::testing::Test {
protected:
    test::InstallazioneProva inst;
    ServerProduttoreFinto server;
    std::unique_ptr<ServerProduttore> client;
    // IDUNICO values of the two municipalities, 0 until SetUp has posted their rows.
    int roma = 0, milano = 0;

    void SetUp() override
    {
        db::Table comuni, aliquote;
        ApriTabella(comuni, SystemPath, QString(), "COMUNI");
        ApriTabella(aliquote, SystemPath, QString(), "ALIQUOTE");
        for (const auto& [nome, codice] : {std::pair{"ROMA", "H501"}, std::pair{"MILANO", "F205"}}) {
            comuni.append();
            comuni["COMUNE"] = nome;
            comuni["CODICE"] = codice;
            comuni.post();
            // Read after the post, since the row's key is not set here and comes from the table.
            // The rates row below is tied to the municipality through it.
            const int id = comuni["IDUNICO"].asInteger();
            (QString(nome) == "ROMA" ? roma : milano) = id;
            aliquote.append();
            aliquote["IDCOMUNE"] = id;
            aliquote["DESCRIZIONE"] = "VECCHIA";
            aliquote["CODICE"] = 1;
            aliquote.post();
        }
        // Falls between the two dates the tests pass in: after kUltimo (1 March 2021), so the
        // files count as newer, and before 1 January 2022, so there they do not.
        const QDateTime t(QDate(2021, 3, 10), QTime(8, 0));
        server.impostaFileAliquote("H501", FileSostituisci("NUOVA ROMA"), t);
        server.impostaFileAliquote("F205", FileSostituisci("NUOVA MILANO"), t);
        // No COMUNI row has the code Z999, so this file covers the case of an unmatched
        // municipality.
        server.impostaFileAliquote("Z999", FileSostituisci("NESSUNO"), t);
        client = std::make_unique<ServerProduttore>(IndirizziServerProduttore{server.indirizzoHttp(), {}, {}});
    }
};

// Date of the last update as the tests pass it: nine days before the files on the server.
const QDateTime kUltimo(QDate(2021, 3, 1), QTime(0, 0));

} // namespace

TEST(TWarningForm, BoldMarkersAndEscapedText)
{
    // Markers become tags and each CRLF a line break, while angle brackets of the message itself
    // are escaped and stay visible as text.
    EXPECT_EQ(TWarningForm::TestoFormattato("[B]Attenzione![/B]\r\n\r\nNon <interrompere> l'operazione"),
              "<b>Attenzione!</b><br><br>Non &lt;interrompere&gt; l'operazione");
    // A marker left open is closed at the end, so the markup stays balanced.
    EXPECT_EQ(TWarningForm::TestoFormattato("[B]aperto"), "<b>aperto</b>");
    EXPECT_EQ(TWarningForm::TestoFormattato(""), "");
    TWarningForm f("[B]Attenzione![/B] testo");
    EXPECT_EQ(f.windowTitle(), "Informazione");
    EXPECT_TRUE(f.ButtonOK->isDefault());
    EXPECT_TRUE(f.Label->wordWrap());
}

TEST_F(FinestraAggiornamento, WebListShowsTheMatchedMunicipalitiesAndAppliesTheCheckedOnes)
{
    bool avvisoVisto = false;
    test::QuandoAppare<TAutoUpdateAliquoteForm>([&](TAutoUpdateAliquoteForm* f) {
        EXPECT_EQ(f->windowTitle(), "Aggiornamento aliquote (3 comuni)");
        QListWidget* l = f->CheckListBoxCOMUNI;
        ASSERT_EQ(l->count(), 3);
        EXPECT_EQ(l->item(0)->text(), "ROMA");
        EXPECT_EQ(l->item(1)->text(), "MILANO");
        // Without a municipality name to show, the row falls back to the file name and starts
        // unchecked.
        EXPECT_EQ(l->item(2)->text(), "Z999.xml");
        EXPECT_EQ(l->item(2)->checkState(), Qt::Unchecked);
        // the user unchecks MILANO with the space bar
        l->setFocus();
        l->setCurrentRow(1);
        // Space toggles the current row, which is why row 1 is selected first. Ending unchecked
        // also shows that MILANO was offered checked.
        QTest::keyClick(l, Qt::Key_Space);
        EXPECT_EQ(l->item(1)->checkState(), Qt::Unchecked);
        // Registered before the click on ButtonAGGIORNA, because the warning appears while that
        // click is being handled.
        test::QuandoAppare<TWarningForm>([&](TWarningForm* w) {
            avvisoVisto = true;
            EXPECT_EQ(w->Label->text(), "<b>Attenzione!</b><br><br>Non interrompere l'operazione di aggiornamento archivi per alcun motivo!");
            QTest::mouseClick(w->ButtonOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->ButtonAGGIORNA, Qt::LeftButton);
    });
    EXPECT_TRUE(EseguiAutoUpdateAliquote(inst.archivio, client.get(), false, {}, kUltimo));
    EXPECT_TRUE(avvisoVisto);
    EXPECT_EQ(Descrizione(roma), "NUOVA ROMA");
    // The server did hold a new file for MILANO; the old text proves that the unchecked row was
    // skipped.
    EXPECT_EQ(Descrizione(milano), "VECCHIA");
    // A null override cursor means that no wait cursor was left on the application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FinestraAggiornamento, CloseAsksFirstAndChangesNothing)
{
    test::ConMessaggiScriptati messaggi;
    // Answers are used in order: the first click on ButtonCHIUDI gets No, the second gets Si.
    messaggi.rispondi(Pulsante::No).rispondi(Pulsante::Si);
    test::QuandoAppare<TAutoUpdateAliquoteForm>([&](TAutoUpdateAliquoteForm* f) {
        QTest::mouseClick(f->ButtonCHIUDI, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible()); // "No": it stays
        QTest::mouseClick(f->ButtonCHIUDI, Qt::LeftButton);
    });
    // True although no rates changed: the result tells that the window was shown, not that
    // something was applied.
    EXPECT_TRUE(EseguiAutoUpdateAliquote(inst.archivio, client.get(), false, {}, kUltimo));
    ASSERT_EQ(messaggi.messaggi().size(), 2);
    EXPECT_EQ(messaggi.ultimo().testo,
              "Attenzione! Premendo il pulsante chiudi il corrente aggiornamento delle aliquote non verrà più riproposto. Continuare?");
    EXPECT_EQ(messaggi.ultimo().predefinito, Pulsante::No);
    EXPECT_EQ(Descrizione(roma), "VECCHIA");
}

TEST_F(FinestraAggiornamento, NothingToShowAndErrorsLeaveNoFormNorCursor)
{
    // nothing newer, a server error: no form, False
    EXPECT_FALSE(EseguiAutoUpdateAliquote(inst.archivio, client.get(), false, {}, QDateTime(QDate(2022, 1, 1), QTime(0, 0))));
    // With kUltimo the server would have three files to offer, so the False below comes from the
    // error alone.
    server.impostaScenario(ServerProduttoreFinto::Scenario::Errore500);
    EXPECT_FALSE(EseguiAutoUpdateAliquote(inst.archivio, client.get(), false, {}, kUltimo));
    // a local folder without files
    EXPECT_FALSE(EseguiAutoUpdateAliquote(inst.archivio, client.get(), true, "UPDATE901", kUltimo));
    // no connection: the error leaves the entry routine, the cursor restored
    quint16 chiusa;
    {
        // Starting a server and destroying it yields a local port on which nothing listens any
        // more, so the connection is refused.
        ServerProduttoreFinto spento;
        chiusa = spento.portaHttp();
    }
    ServerProduttore irraggiungibile(IndirizziServerProduttore{QUrl(QString("http://127.0.0.1:%1").arg(chiusa)), {}, {}});
    // Unlike the error answer above, which gives False, a failed connection reaches the caller as
    // an exception.
    EXPECT_THROW(EseguiAutoUpdateAliquote(inst.archivio, &irraggiungibile, false, {}, kUltimo), http::ErroreHttp);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FinestraAggiornamento, ChosenFileOfTheMunicipalitiesTable)
{
    const QString percorso = inst.dir.file("H501.xml");
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(FileSostituisci("DAL FILE"));
    f.close();
    // Takes the place of the file dialog. The choice stays set beyond this call, and it refers to
    // the local percorso.
    ImpostaSceltaFileAliquote([&](QWidget*) { return percorso; });
    test::QuandoAppare<TAutoUpdateAliquoteForm>([&](TAutoUpdateAliquoteForm* w) {
        EXPECT_EQ(w->windowTitle(), "Aggiornamento aliquote (1 comuni)");
        test::QuandoAppare<TWarningForm>([](TWarningForm* a) { a->ButtonOK->click(); });
        w->ButtonAGGIORNA->click();
    });
    // A local update needs no client. The date passed is the current one, later than the file just
    // written, and the chosen file is offered all the same.
    EXPECT_TRUE(EseguiAutoUpdateAliquote(inst.archivio, nullptr, true, {}, QDateTime::currentDateTime()));
    EXPECT_EQ(Descrizione(roma), "DAL FILE");
    // cancelled choice: nothing to show, but the call still counts as done
    ImpostaSceltaFileAliquote([](QWidget*) { return QString(); });
    EXPECT_TRUE(EseguiAutoUpdateAliquote(inst.archivio, nullptr, true, {}, QDateTime::currentDateTime()));
    // Clears the replaced choice so that it does not carry over into later tests.
    ImpostaSceltaFileAliquote({});
}

/*
 * Tests the search for a municipality's IMU deliberation: picking the link out of the service's
 * page, then the whole run that posts the form, opens the document and saves it. The page scan is
 * tested as a plain function on HTML text. The full runs use the server double, with the form over
 * TLS and the documents over plain HTTP, a recorder in place of the system's opener, and scripted
 * answers to the questions. What the tests check is the return value, the requests received, the
 * addresses opened, the messages shown and the files left in DELIBERE.
 */
#include "platform/ApriFile.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/ServerProduttoreFinto.h"
#include "tax/CercaDelibera.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;
using vx::test::ServerProduttoreFinto;

namespace {

// Start that a document link must have to be accepted for 2021. It is used as text by the scan
// test and nothing is fetched from it.
const QString kPrefisso = "http://servizio.example/dipartimentopolitichefiscali/fiscalitalocale/tributi_locali/dati/2021/";
// Path at which the double answers the form; the tests replace its page to choose what the search
// finds.
const QByteArray kModulo = "/finanze2/dipartimentopolitichefiscali/fiscalitalocale/IUC_newDF/risultato.htm";

// One result row: the tax stands in the second cell and the link in the fourth, with quotes around
// the address.
QString Riga(const QString& tributo, const QString& link)
{
    return "<tr><td>ROMA (RM)</td><td>" + tributo + "</td><td>Delibera n. 12 del 30/03/2021</td><td><a href=\"" + link +
           "\">scarica</a></td></tr>";
}

// Stands in for the system's opener: it notes the addresses asked for and reports success. Opening
// a file or starting a program reports failure, as these tests expect neither.
class ApriRegistrato : public InterfacciaApriFile {
public:
    QList<QUrl> aperti;
    EsitoApertura ApriFile(const QString&) override { return EsitoApertura::AvvioFallito; }
    EsitoApertura ApriIndirizzo(const QUrl& u) override
    {
        aperti << u;
        return EsitoApertura::Riuscita;
    }
    EsitoApertura AvviaProgramma(const QString&, const QStringList&) override { return EsitoApertura::AvvioFallito; }
};

// The service on the double: the form over HTTPS, the documents over HTTP.
ServizioDelibere Servizio(const ServerProduttoreFinto& server)
{
    ServizioDelibere servizio;
    servizio.indirizzo = server.indirizzoHttps();
    servizio.documenti = server.indirizzoHttp();
    servizio.fileCA = server.fileCA();
    return servizio;
}

// The service's page answers with the 2021 IMU deliberation of H501; its link.
QString PaginaConDelibera(ServerProduttoreFinto& server, const ServizioDelibere& servizio)
{
    // Built from the service's own prefix, so it points at the double and passes the check on
    // where links may lead. The code is in lower case, as the scan looks for it.
    const QString link = servizio.PrefissoDocumenti(2021) + "h501.pdf";
    server.impostaRisposta(kModulo, 200, ("<table>" + Riga("IMU", link) + "</table>").toUtf8());
    return link;
}

} // namespace

TEST(ScansionaPaginaDelibere, FindsTheImuRowAndItsKind)
{
    const QString imu = kPrefisso + "h501.pdf";
    const QString regolamento = kPrefisso + "cimunic_h501.pdf";
    // `rigaIMU` is the search mode passed in: true looks in the IMU row, false accepts a link from
    // the page at large. `rigaDopo` is the mode handed back.
    struct Caso {
        const char* nome;
        QString pagina;
        bool rigaIMU;
        bool trovata, regolamento, rigaDopo;
        QString link;
    };
    // In the first case the TARI row comes before the IMU row and its link also holds the code, so
    // the right link proves that the row was respected. The regulation differs from a deliberation
    // by "cimunic_" in the file name. The fallback case starts with false, takes the TARI link and
    // hands back true, while the empty page leaves the mode at false.
    const Caso casi[] = {
        {"IMU row", "<table>" + Riga("TARI", kPrefisso + "x_h501.pdf") + Riga("IMU", imu) + "</table>", true, true, false, true, imu},
        {"IMU+TASI row", "<table>" + Riga("IMU+TASI", imu) + "</table>", true, true, false, true, imu},
        {"only a regulation", "<table>" + Riga("IMU", regolamento) + "</table>", true, true, true, true, regolamento},
        {"no IMU row: fallback on the page switches the row search on", "<table>" + Riga("TARI", imu) + "</table>", false, true, false, true, imu},
        {"code only in upper case", "<table>" + Riga("IMU", kPrefisso.toUpper() + "H501.PDF") + "</table>", true, false, false, true, ""},
        {"no deliberations", "<p>Non ci sono delibere aliquote per il comune selezionato</p>" + Riga("IMU", imu), true, false, false, true, ""},
        {"link off the service", "<table>" + Riga("IMU", "http://altro.example/dati/2021/h501.pdf") + "</table>", true, false, false, true, ""},
        {"link not a pdf", "<table>" + Riga("IMU", kPrefisso + "h501.exe") + "</table>", true, false, false, true, ""},
        {"empty page", "", false, false, false, false, ""},
    };
    for (const Caso& c : casi) {
        // Names the case in a failure message, since the checks are the same for each one.
        SCOPED_TRACE(c.nome);
        const auto e = ScansionaPaginaDelibere(c.pagina, "H501", kPrefisso, c.rigaIMU);
        EXPECT_EQ(e.trovata, c.trovata);
        EXPECT_EQ(e.regolamento, c.regolamento);
        EXPECT_EQ(e.rigaIMU, c.rigaDopo);
        EXPECT_EQ(e.link, c.link);
    }
}

TEST(CercaDeliberaIMU, PostsTheFormOpensAndSavesThePdf)
{
    test::InstallazioneProva inst;
    ServerProduttoreFinto server;
    ServizioDelibere servizio = Servizio(server);
    const QString link = PaginaConDelibera(server, servizio);
    const QByteArray pdf = "%PDF-1.4 delibera\n%%EOF\n";
    // The double finds its answers by path, so the path is cut out of the full link.
    server.impostaRisposta(QUrl(link).path().toUtf8(), 200, pdf, "application/pdf");

    ApriRegistrato apri;
    // Declared after `apri`, so it is gone before the recorder it refers to.
    ApriFileImpostato impostato(apri);
    test::ConMessaggiScriptati messaggi;
    // The first flag opens the document and shows messages, the second saves the file, and the
    // last picks 2020 instead of 2021. The name holds "/../" to show that it cannot lead out of
    // DELIBERE.
    EXPECT_TRUE(CercaDeliberaIMU(inst.archivio, servizio, "H501", "ROMA/../Città", true, true, true, false));
    ASSERT_EQ(apri.aperti.size(), 1);
    EXPECT_EQ(apri.aperti[0].toString(), link);

    const auto r = server.richieste();
    // At least the form and the document; stops here because r[0] is read next.
    ASSERT_GE(r.size(), 2);
    EXPECT_TRUE(r[0].tls);
    EXPECT_EQ(r[0].metodo, "POST");
    const auto campi = test::LeggiModulo(r[0].corpo);
    QStringList nomi;
    for (const auto& c : campi)
        nomi << QString::fromUtf8(c.first);
    // Fixes the names and their order, on which the indexes below rely: 0 is "cc", 2 "cm", 4
    // "anno" and 5 "tributo".
    EXPECT_EQ(nomi, QStringList({"cc", "lista", "cm", "r", "anno", "tributo", "tipodoc", "pagina"}));
    EXPECT_EQ(campi[0].second, "H501");
    EXPECT_EQ(QString::fromUtf8(campi[2].second), QString::fromUtf8("roma/../città")); // only A to Z lowered
    EXPECT_EQ(campi[4].second, "2021");
    EXPECT_EQ(campi[5].second, "IUC");

    // the name is made fit for a file name inside DELIBERE
    const QStringList salvati = QDir(inst.archivio.cartelle().temp + "/DELIBERE").entryList(QDir::Files);
    ASSERT_EQ(salvati.size(), 1);
    EXPECT_FALSE(salvati[0].contains('/'));
    QFile f(inst.archivio.cartelle().temp + "/DELIBERE/" + salvati[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pdf);
    // A run that finds, opens and saves the document shows no message.
    EXPECT_TRUE(messaggi.messaggi().isEmpty());
}

TEST(CercaDeliberaIMU, PreviousYearRegulationQuestionAndNotFound)
{
    test::InstallazioneProva inst;
    ServerProduttoreFinto server;
    ServizioDelibere servizio = Servizio(server);
    // For 2020 the page offers a regulation only, which leads to the question instead of opening
    // at once.
    const QString regolamento = servizio.PrefissoDocumenti(2020) + "cimunic_h501.pdf";
    server.impostaRisposta(kModulo, 200, ("<table>" + Riga("IMU", regolamento) + "</table>").toUtf8());
    ApriRegistrato apri;
    ApriFileImpostato impostato(apri);
    test::ConMessaggiScriptati messaggi;

    messaggi.rispondi(Pulsante::No);
    // True although the answer was No: the result says that something was found, not that it was
    // opened.
    EXPECT_TRUE(CercaDeliberaIMU(inst.archivio, servizio, "H501", "ROMA", true, false, true, true));
    EXPECT_EQ(messaggi.ultimo().testo, "Delibera IMU non trovata. Visualizzare il regolamento comunale?");
    EXPECT_TRUE(apri.aperti.isEmpty());
    const auto campi = test::LeggiModulo(server.richieste()[0].corpo);
    // "pagina" is the last field, so leaving it out does not move the others and index 4 is still
    // the year.
    EXPECT_EQ(campi.size(), 7); // no "pagina" for 2020
    EXPECT_EQ(campi[4].second, "2020");
    messaggi.rispondi(Pulsante::Si);
    CercaDeliberaIMU(inst.archivio, servizio, "H501", "ROMA", true, false, true, true);
    ASSERT_EQ(apri.aperti.size(), 1);

    // a 2020 link is not a 2021 one
    EXPECT_FALSE(CercaDeliberaIMU(inst.archivio, servizio, "H501", "ROMA", true, false, true, false));
    EXPECT_EQ(messaggi.ultimo().testo, "Delibera IMU non trovata.");

    // empty answers are asked again, at most the attempts set; nothing found is silent unless shown
    server.impostaRisposta(kModulo, 200, "");
    // Clears the requests of the earlier calls, so that the count below covers this one alone.
    server.dimenticaRichieste();
    servizio.tentativi = 4;
    const int prima = int(messaggi.messaggi().size());
    EXPECT_FALSE(CercaDeliberaIMU(inst.archivio, servizio, "H501", "ROMA", false, true, true, false));
    // An empty page is asked for again until `tentativi` is used up: 4 set, 4 requests.
    EXPECT_EQ(server.richieste().size(), 4);
    EXPECT_EQ(messaggi.messaggi().size(), prima);
    // The folder is not made ahead of time: this call asked to save but had nothing to write.
    EXPECT_FALSE(QDir(inst.archivio.cartelle().temp + "/DELIBERE").exists());

    // no service configured: nothing found
    EXPECT_FALSE(CercaDeliberaIMU(inst.archivio, ServizioDelibere{}, "H501", "ROMA", true, false, true, false));
    EXPECT_EQ(messaggi.ultimo().testo, "Delibera IMU non trovata.");
}

// A download that fails leaves no file, and a deliberation saved earlier stays as it was.
TEST(CercaDeliberaIMU, AFailedDownloadLeavesNoFileAndKeepsTheEarlierOne)
{
    test::InstallazioneProva inst;
    ServerProduttoreFinto server;
    ServizioDelibere servizio = Servizio(server);
    const QString link = PaginaConDelibera(server, servizio);
    server.impostaRisposta(QUrl(link).path().toUtf8(), 500, "errore interno");
    test::ConMessaggiScriptati messaggi;
    const QString cartella = inst.archivio.cartelle().temp + "/DELIBERE";

    // Still true, because the deliberation was found even though its file answers 500. Hidden
    // files are listed too, so that a leftover partial file would show.
    EXPECT_TRUE(CercaDeliberaIMU(inst.archivio, servizio, "H501", "ROMA", false, true, true, false));
    EXPECT_TRUE(QDir(cartella).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // Opening a QFile makes no folders, so this relies on DELIBERE having been made by the call
    // above.
    QFile prima(cartella + "/MILANO.pdf");
    ASSERT_TRUE(prima.open(QIODevice::WriteOnly));
    prima.write("%PDF-1.4 salvata prima\n%%EOF\n");
    // Closed so that the content is on disk before the next download tries for the same name.
    prima.close();
    // The name MILANO gives the file MILANO.pdf, the one just written. The code stays H501 because
    // the page holds that link.
    EXPECT_TRUE(CercaDeliberaIMU(inst.archivio, servizio, "H501", "MILANO", false, true, true, false));
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{"MILANO.pdf"});
    ASSERT_TRUE(prima.open(QIODevice::ReadOnly));
    EXPECT_EQ(prima.readAll(), "%PDF-1.4 salvata prima\n%%EOF\n");
    EXPECT_TRUE(messaggi.messaggi().isEmpty());
}

/*
 * Walks the update wizard from the version check to the delivered installer, using a server made
 * of in-memory fields and a test key pair for the signature. The first click on the forward button
 * checks the version, the second downloads and verifies the file, and the third hands it over. The
 * outcome is left in cResult: the path of the installer, "NOUPDATE", "ANNULLAOP", or nothing when
 * the form is closed on its first page.
 */
#include "services/ui/AutoAggiornamento.h"
#include "support/MessaggiScriptati.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "support/ChiaviProva.h"

using namespace vx;
using vx::test::Chiavi;
using namespace vx::services;

namespace {

// The answers are read from the fields at each call, so a test can still change them after the
// form has been given the pointer.
struct ServerFinto : InterfacciaServerAggiornamento {
    bool raggiungibile = true;
    QByteArray versione = "Anno 2021<br>Versione:10.02<br>https://agg.example/setup.exe";
    QByteArray installer = QByteArray(300000, 'x');
    QByteArray firma;
    std::function<void(int blocco)> durante; // run at each block of the download

    bool Raggiungibile() override { return raggiungibile; }
    RispostaAggiornamento ControllaVersione() override { return {200, versione, -1, {}}; }
    RispostaAggiornamento Dimensione(const QUrl& link) override { return {200, {}, installer.size(), link}; }
    RispostaAggiornamento Scarica(const QUrl& link, QIODevice& file, const ProgressoAggiornamento& p) override
    {
        // The detached signature is fetched through the same method as the installer, told apart
        // only by its .sig ending.
        if (link.path().endsWith(".sig")) {
            file.write(firma);
            return {200, {}, firma.size(), link};
        }
        int blocco = 0;
        // 300000 bytes make five blocks, numbered 0 to 4; the last has 37856 bytes, as mid() stops
        // at the end of the data.
        for (qsizetype i = 0; i < installer.size(); i += 65536) {
            file.write(installer.mid(i, 65536));
            // Runs before the progress call, so a cancel made in the hook can already take effect
            // at the same block.
            if (durante)
                durante(blocco++);
            // The minimum keeps the last report at 300000 instead of 327680. A false return stops
            // the download with an exception.
            if (p && !p(std::min<qint64>(i + 65536, installer.size()), installer.size()))
                throw Errore("annullato");
        }
        return {200, {}, installer.size(), link};
    }
};

struct Procedura {
    test::TempDir dir;
    test::MessaggiScriptati messaggi;
    MessaggiImpostati impostati{messaggi};
    Chiavi chiavi;
    ServerFinto server;
    TAutoUpdateForm f;
    Procedura()
    {
        // Signs the installer as it is now; a test that changes the bytes later needs a new
        // signature.
        server.firma = chiavi.firma(server.installer);
        f.server = &server;
        f.cCartellaDownload = dir.file("aggiornamenti");
        f.cChiavePubblica = chiavi.pubblica();
        f.cContatti = "Tel. 011 000000";
        f.show();
    }
    void avanti() { QTest::mouseClick(f.cxButtonDOWNLOAD, Qt::LeftButton); }
    void annulla() { QTest::mouseClick(f.cxButtonANNULLA, Qt::LeftButton); }
    // The link ends in setup.exe, but the saved name also carries the version, 10.02 written
    // without its dot.
    QString file() const { return dir.file("aggiornamenti/setup1002.exe"); }
};

} // namespace

TEST(AutoAggiornamento, AggiornamentoGratuitoScaricatoEConsegnato)
{
    Procedura p;
    EXPECT_EQ(p.f.windowTitle(), "Auto aggiornamento");
    EXPECT_TRUE(p.f.cxLabelHINT1->text().isEmpty());
    p.avanti();
    EXPECT_EQ(p.f.PageControlAUTOUPD->currentIndex(), 1);
    EXPECT_EQ(p.f.cxLabel1->text(), "E' disponibile un aggiornamento gratuito alla versione 10.02");
    // 300000 / 1024 is 292.97, and the decimals are dropped, not rounded.
    EXPECT_EQ(p.f.cxLabel2->text(), "Dimensione del file: 292 Kb.");
    EXPECT_TRUE(p.f.cxButtonDOWNLOAD->isEnabled());
    EXPECT_TRUE(p.f.cxButtonNOVITA->isVisible());
    EXPECT_EQ(p.f.cxLabelHINT2->text(), "Premere <b>Avanti</b> per iniziare il download degli aggiornamenti disponibili.");
    p.avanti();
    EXPECT_EQ(p.f.PageControlAUTOUPD->currentIndex(), 2);
    EXPECT_EQ(p.f.cxLabelSTATODOWNLOAD->text(), "Download in corso (292 Kb. di 292 Kb.) - 00:00:00 al termine");
    // Only the label shows the path in lower case; cResult below keeps it as it is on disk.
    EXPECT_EQ(p.f.cxLabelFILESALVATO->text(), "Il file è stato salvato in: " + p.file().toLower());
    p.avanti();
    EXPECT_EQ(p.f.cResult, p.file());
    EXPECT_FALSE(p.f.isVisible());
}

TEST(AutoAggiornamento, NessunoAPagamentoOSenzaConnessione)
{
    struct Caso {
        const char* versione;
        bool raggiungibile;
        const char* etichetta;
        const char* pulsante;
        bool avantiVisibile;
    };
    // The rows are the installed version itself, an older one, a newer one of a later year, which
    // is sold, and no connection. 9.99 must compare as a number: as text it would sort after
    // 10.01a and look like an update.
    const Caso casi[] = {
        {"Anno 2021<br>Versione:10.01a<br>https://a.example/s.exe", true, "Nessun aggiornamento attualmente disponibile",
         "Fine", true},
        {"Anno 2021<br>Versione:9.99<br>https://a.example/s.exe", true, "Nessun aggiornamento attualmente disponibile",
         "Fine", true},
        {"Anno 2022<br>Versione:10.02<br>https://a.example/s.exe", true,
         "E' disponibile un aggiornamento a pagamento alla v. 10.02", "Chiudi", false},
        {"", false, "Connessione non disponibile", "Chiudi", true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.versione);
        Procedura p;
        p.server.versione = c.versione;
        p.server.raggiungibile = c.raggiungibile;
        p.avanti();
        EXPECT_EQ(p.f.cxLabel1->text(), c.etichetta);
        EXPECT_EQ(p.f.cxButtonANNULLA->text(), c.pulsante);
        // The forward button may stay visible, but then it must be disabled.
        EXPECT_FALSE(p.f.cxButtonDOWNLOAD->isEnabled() && p.f.cxButtonDOWNLOAD->isVisible());
        EXPECT_EQ(p.f.cxButtonDOWNLOAD->isVisible(), c.avantiVisibile);
        if (!c.avantiVisibile) {
            EXPECT_EQ(p.f.cxLabelHINT3->text(), "Tel. 011 000000");
        }
        p.annulla();
        EXPECT_EQ(p.f.cResult, "NOUPDATE");
        // These outcomes are shown in the form's labels alone, without a message box.
        EXPECT_TRUE(p.messaggi.messaggi().isEmpty());
    }
}

TEST(AutoAggiornamento, FirmaNonValidaNonConsegnaNulla)
{
    Procedura p;
    // Flipping one bit keeps the signature's length and makes it wrong for these bytes.
    p.server.firma[0] = char(p.server.firma[0] ^ 0x40);
    p.avanti();
    p.avanti();
    EXPECT_EQ(p.messaggi.ultimo().tipo, TipoMessaggio::Errore);
    EXPECT_EQ(p.messaggi.ultimo().testo, "La firma dell'aggiornamento non è valida: il file è stato eliminato.");
    EXPECT_FALSE(QFile::exists(p.file()));
    // After the failed check the wizard returns to the page that offers the download.
    EXPECT_EQ(p.f.PageControlAUTOUPD->currentIndex(), 1);
    p.annulla();
    EXPECT_EQ(p.f.cResult, "NOUPDATE");
}

TEST(AutoAggiornamento, AnnullamentoDuranteIlDownload)
{
    for (const bool conferma : {false, true}) {
        Procedura p;
        // The cancel click happens at the second block, inside the download that the second
        // avanti() started. The reply is queued first, because the click asks for confirmation at
        // once.
        p.server.durante = [&](int blocco) {
            if (blocco == 1) {
                p.messaggi.rispondi(conferma ? Pulsante::Ok : Pulsante::Annulla);
                p.annulla();
            }
        };
        p.avanti();
        p.avanti();
        EXPECT_EQ(p.messaggi.messaggi().first().testo, "Annullare il download del service pack?");
        EXPECT_EQ(p.messaggi.messaggi().first().predefinito, Pulsante::Annulla);
        if (conferma) {
            EXPECT_EQ(p.f.cResult, "ANNULLAOP");
            EXPECT_FALSE(p.f.isVisible());
            EXPECT_FALSE(QFile::exists(p.file()));
        } else {
            EXPECT_EQ(p.f.PageControlAUTOUPD->currentIndex(), 2); // the download went on
            EXPECT_TRUE(QFile::exists(p.file()));
        }
    }
}

TEST(AutoAggiornamento, AvvioAutomaticoMostraComeDisattivarlo)
{
    Procedura p;
    // A second form without a server: it is closed before any request is made.
    TAutoUpdateForm f;
    // Set before show(), so the hint for automatic starts is there when the first page appears.
    f.lAuto = true;
    f.show();
    EXPECT_EQ(f.cxLabelHINT1->text(), "E' possibile disabilitare questa funzione tramite il menù Strumenti | Impostazioni generali ...");
    // closed on the first page: no decision
    QTest::mouseClick(f.cxButtonANNULLA, Qt::LeftButton);
    EXPECT_EQ(f.cResult, QString());
}

/*
 * Checks the update logic without a network, from reading the version answer to handing over a
 * verified installer. A server double answers from plain fields, so a test spoils one field and
 * sees how ControllaAggiornamento or ScaricaAggiornamento reacts. The check runs first, and its
 * result is what the download takes as input. Keys and signatures are made on the spot, and the
 * target folder is inspected after each attempt for leftovers.
 */
#include "services/AutoUpdate.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "support/ChiaviProva.h"

using namespace vx;
using vx::test::Chiavi;
using namespace vx::services;

namespace {

// The server as the update sees it, each answer settable.
struct ServerFinto : InterfacciaServerAggiornamento {
    // The default answer offers 10.02 for the year 2021, which the check classes as a free update.
    QByteArray versione = "Anno 2021<br>Versione:10.02<br>https://agg.example/setup.exe";
    int statoVersione = 200;
    QByteArray installer = QByteArray(300000, 'x');
    int statoInstaller = 200;
    qint64 annunciati = -2; // -2: the real length
    QUrl finale;            // where the redirects ended (empty: the address asked)
    QByteArray firma;
    int statoFirma = 200;
    // Addresses passed to Dimensione and Scarica, in call order; the version query is not logged,
    // so an empty list means that the check went no further.
    QList<QUrl> chiesti;

    bool Raggiungibile() override { return true; }
    RispostaAggiornamento ControllaVersione() override { return {statoVersione, versione, -1, {}}; }
    // Status 200 whatever statoInstaller says, so a spoiled download still gets past the check.
    RispostaAggiornamento Dimensione(const QUrl& link) override
    {
        chiesti << link;
        return {200, {}, annunciati == -2 ? installer.size() : annunciati, link};
    }
    RispostaAggiornamento Scarica(const QUrl& link, QIODevice& file, const ProgressoAggiornamento& p) override
    {
        chiesti << link;
        // The signature arrives through the same method as the installer and is told apart by its
        // ending; it reports no progress.
        if (link.path().endsWith(".sig")) {
            file.write(firma);
            return {statoFirma, {}, firma.size(), link};
        }
        const qint64 totale = annunciati == -2 ? installer.size() : annunciati;
        // Sends blocks of 65536 bytes: the default 300000 make four full blocks and a last one of
        // 37856, so progress is reported five times.
        for (qsizetype i = 0; i < installer.size(); i += 65536) {
            file.write(installer.mid(i, 65536));
            // The minimum keeps the last report at 300000 instead of 327680. An empty callback is
            // allowed and simply skipped.
            if (p && !p(std::min<qint64>(i + 65536, installer.size()), totale))
                throw Errore("annullato");
        }
        // The final address is the requested one unless a test sets finale to imitate a redirect.
        return {statoInstaller, {}, totale, finale.isEmpty() ? link : finale};
    }
};

} // namespace

TEST(AutoUpdate, RispostaEConfrontoDelleVersioni)
{
    // Empty pieces between the <br> marks are skipped, and so is the space after the colon.
    const auto v = LeggiRispostaVersione("Anno 2022<br><br>Versione: 10.02b<br>https://x.example/s.exe<br>");
    EXPECT_EQ(v.anno, "2022");
    EXPECT_EQ(v.versione, "10.02b");
    EXPECT_EQ(v.link, "https://x.example/s.exe");
    // Year and version without an address are not a usable answer.
    EXPECT_THROW(LeggiRispostaVersione("Anno 2021<br>Versione:10.02"), Errore);

    struct Caso {
        const char *a, *b;
        int segno;
    };
    // Numbers are compared part by part as numbers, so 10.10 follows 10.9 and 10.1 equals 10.01.
    // Missing parts count as zero, a letter comes after no letter, and its case is ignored. The
    // 24-digit part does not fit in 64 bits and must still rank as the larger.
    const Caso casi[] = {
        {"10.01a", "10.01a", 0}, {"10.02", "10.01a", 1},  {"9.99", "10.01a", -1}, {"10.10", "10.9", 1},
        {"10.01b", "10.01a", 1}, {"10.01", "10.01a", -1}, {"10.1.0", "10.01", 0}, {"10.01a", "10.1A", 0},
        {"444333333444444444.0.0", "10.01a", 1},          {"10.01a", "444333333444444444444444.0.0", -1},
    };
    for (const auto& c : casi) {
        const int r = ConfrontaVersioni(c.a, c.b);
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before
        // comparing.
        EXPECT_EQ((r > 0) - (r < 0), c.segno) << c.a << " " << c.b;
    }
    EXPECT_EQ(NomeFileInstaller("/u/agg", "10.02"), "/u/agg/setup1002.exe");
    // The version comes from the server and ends up in a path, so only its letters and digits are
    // kept: 10.0/../../2 b becomes 1002b and the file stays in the folder.
    EXPECT_EQ(NomeFileInstaller("/u/agg", "10.0/../../2 b"), "/u/agg/setup1002b.exe");
}

TEST(AutoUpdate, EsitiDelControllo)
{
    struct Caso {
        const char* risposta;
        TipoAggiornamento tipo;
    };
    // A newer version for the same year is free, one for a later year has to be paid for, and an
    // equal or older one is not proposed.
    const Caso casi[] = {
        {"Anno 2021<br>Versione:10.01a<br>https://a.example/s.exe", TipoAggiornamento::Nessuno},
        {"Anno 2021<br>Versione:9.99<br>https://a.example/s.exe", TipoAggiornamento::Nessuno}, // older: never offered
        {"Anno 2022<br>Versione:10.02<br>https://a.example/s.exe", TipoAggiornamento::APagamento},
        {"Anno 2021<br>Versione: 10.02<br>https://a.example/s.exe", TipoAggiornamento::Gratuito},
        {"Anno 2021<br>Versione:10.02<br><br>", TipoAggiornamento::Nessuno}, // no address: two lines only
    };
    for (const auto& c : casi) {
        ServerFinto s;
        s.versione = c.risposta;
        // The row without an address has to throw, so its tipo is only a filler and is never
        // compared.
        if (QByteArray(c.risposta).endsWith("<br><br>")) {
            EXPECT_THROW(ControllaAggiornamento(s), Errore);
            continue;
        }
        const auto r = ControllaAggiornamento(s);
        EXPECT_EQ(r.tipo, c.tipo) << c.risposta;
        if (r.tipo == TipoAggiornamento::Gratuito) {
            EXPECT_EQ(r.server.versione, "10.02");
            // The size is what the server announces, here the length of the double's default
            // installer.
            EXPECT_EQ(r.dimensione, 300000);
        } else {
            EXPECT_TRUE(s.chiesti.isEmpty()) << "no HEAD without a free update";
        }
    }
    ServerFinto errore;
    errore.statoVersione = 500;
    EXPECT_THROW(ControllaAggiornamento(errore), ErroreRispostaServer);
    ServerFinto inChiaro;
    // A newer version offered over plain http is an error, not merely an absent update.
    inChiaro.versione = "Anno 2021<br>Versione:10.02<br>http://a.example/s.exe";
    EXPECT_THROW(ControllaAggiornamento(inChiaro), Errore);
}

// Takes one good setting and spoils a single thing per case. Whatever fails, the caller must get
// Errore, and no installer may appear under its final name.
TEST(AutoUpdate, DownloadVerificato)
{
    Chiavi chiavi;
    test::TempDir dir;
    const QString cartella = dir.file("utente/aggiornamenti");
    struct Caso {
        const char* nome;
        std::function<void(ServerFinto&)> prepara;
        bool riuscito;
    };
    const Caso casi[] = {
        {"buono", [](ServerFinto&) {}, true},
        {"stato 500", [](ServerFinto& s) { s.statoInstaller = 500; }, false},
        {"corto", [](ServerFinto& s) { s.annunciati = 400000; }, false},
        {"senza lunghezza", [](ServerFinto& s) { s.annunciati = -1; }, false},
        {"redirect in chiaro", [](ServerFinto& s) { s.finale = QUrl("http://altro.example/s.exe"); }, false},
        {"firma di altro", [](ServerFinto& s) { s.firma[3] = char(s.firma[3] ^ 1); }, false},
        {"firma mancante", [](ServerFinto& s) { s.statoFirma = 404; }, false},
        {"firma vuota", [](ServerFinto& s) { s.firma.clear(); }, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ServerFinto s;
        // Signed before prepara runs, so each case starts from a valid signature. One case then
        // flips the lowest bit of its fourth byte; another announces 400000 bytes while 300000
        // arrive.
        s.firma = chiavi.firma(s.installer);
        c.prepara(s);
        const auto controllo = ControllaAggiornamento(s);
        // Each fault must come to light in the download, so the check has to succeed in all the
        // cases.
        ASSERT_EQ(controllo.tipo, TipoAggiornamento::Gratuito);
        const QString atteso = cartella + "/setup1002.exe";
        if (c.riuscito) {
            EXPECT_EQ(ScaricaAggiornamento(s, controllo, cartella, chiavi.pubblica()), atteso);
            QFile f(atteso);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), s.installer);
            // The download folder must not be readable by the group or by others.
            EXPECT_EQ(QFile::permissions(cartella) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
            // Removed so that the next cases start without the file, and so that the listing below
            // has to be empty after a success too.
            QFile::remove(atteso);
        } else {
            EXPECT_THROW(ScaricaAggiornamento(s, controllo, cartella, chiavi.pubblica()), Errore);
            EXPECT_FALSE(QFile::exists(atteso));
        }
        // Hidden files are listed as well, so a temporary file left under a dotted name would be
        // noticed.
        EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // without the key in the settings nothing is handed on
    ServerFinto s;
    // Installer and signature are good here, so the refusals that follow can only come from the
    // key.
    s.firma = chiavi.firma(s.installer);
    EXPECT_THROW(ScaricaAggiornamento(s, ControllaAggiornamento(s), cartella, QByteArray()), Errore);
    // a key of another pair
    Chiavi altre;
    EXPECT_THROW(ScaricaAggiornamento(s, ControllaAggiornamento(s), cartella, altre.pubblica()), Errore);

    // cancelled from the progress
    int chiamate = 0;
    // The callback accepts the first report and refuses the second. The double signals a stop with
    // a plain Errore, yet the caller must get ErroreAnnullato, so that a cancellation can be told
    // from a failure.
    EXPECT_THROW(ScaricaAggiornamento(s, ControllaAggiornamento(s), cartella, chiavi.pubblica(),
                                      [&](qint64, qint64) { return ++chiamate < 2; }),
                 ErroreAnnullato);
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList());
}

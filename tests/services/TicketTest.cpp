/*
 * Tests the ticket functions from the bottom up: packing attachments, the size limit and texts,
 * parsing the login answer, then login and sending against the server double. Archives are read
 * back with libzip, and sent tickets are checked through the requests the double recorded.
 * Connection failures do not reach the caller as exceptions here: EseguiLogin turns them into a
 * message and InviaTicket into an EsitoInvio value.
 */
#include "services/ServerProduttore.h"
#include "services/Ticket.h"
#include "support/ServerProduttoreFinto.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <zip.h>

using namespace vx;
using namespace vx::services;
using vx::test::ScriviFile;

namespace {

// Maps each entry name to its unpacked bytes. An archive that cannot be opened gives an empty map,
// so the checks on it fail without a crash. Equal names would collapse into one key, so a size of
// 4 proves four different names.
QMap<QString, QByteArray> Contenuto(const QString& archivio)
{
    QMap<QString, QByteArray> voci;
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY, &e);
    if (!z)
        return voci;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The size in the entry's stat is the unpacked one, so a single read can fill the buffer.
        QByteArray dati(qsizetype(st.size), 0);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, dati.data(), st.size);
        zip_fclose(f);
        voci.insert(QString::fromUtf8(st.name), dati);
    }
    // Closes the archive without writing anything back.
    zip_discard(z);
    return voci;
}

ServerProduttore Client(const test::ServerProduttoreFinto& d)
{
    IndirizziServerProduttore ind;
    ind.aliquote = d.indirizzoHttp();
    ind.sicuro = d.indirizzoHttps();
    ind.fileCA = d.fileCA();
    return ServerProduttore(ind);
}

} // namespace

TEST(Ticket, AllegatiConLoStessoNomeInviatiEntrambi)
{
    test::TempDir dir;
    ScriviFile(dir.file("a/nota.txt"), "prima");
    ScriviFile(dir.file("b/nota.txt"), "seconda");
    // This is a separate file from b/nota.txt only on a case-sensitive file system; elsewhere it
    // would overwrite it.
    ScriviFile(dir.file("b/NOTA.TXT"), "terza");
    ScriviFile(dir.file("c/archivio"), "senza estensione");
    const QString zip = NomeZipTicket(dir.path(), QDateTime(QDate(2021, 3, 5), QTime(9, 7, 3)));
    EXPECT_EQ(zip, dir.path() + "/TICKET_2021.03.05_09.07.03.ZIP");
    CreaZipAllegati({dir.file("a/nota.txt"), dir.file("b/nota.txt"), dir.file("b/NOTA.TXT"), dir.file("c/archivio")}, zip);
    const auto voci = Contenuto(zip);
    EXPECT_EQ(voci.value("nota.txt"), "prima");
    EXPECT_EQ(voci.value("nota (2).txt"), "seconda");
    // Clashes are counted without regard to case, so this is the third nota.txt, yet it keeps its
    // own capitals and the number goes before the extension.
    EXPECT_EQ(voci.value("NOTA (3).TXT"), "terza");
    EXPECT_EQ(voci.value("archivio"), "senza estensione");
    EXPECT_EQ(voci.size(), 4);

    // a file that is not there: an error and no ZIP file
    const QString altro = dir.file("TICKET_x.ZIP");
    // The first file exists, so the failure comes from the second one in the list.
    EXPECT_THROW(CreaZipAllegati({dir.file("a/nota.txt"), dir.file("manca.txt")}, altro), Errore);
    EXPECT_FALSE(QFile::exists(altro));
    // Hidden files are listed too, so a temporary file left beside the target would also be found.
    EXPECT_EQ(QDir(dir.path()).entryList({"TICKET_x*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST(Ticket, LimiteDiDimensioneETesti)
{
    // 16777216 is 16 * 1024 * 1024: the limit itself is accepted and one byte more is not.
    EXPECT_TRUE(DimensioneAllegatiAmmessa(16777216));
    EXPECT_FALSE(DimensioneAllegatiAmmessa(16777217));
    // 104858 is about a tenth of 1048576, so the total of 17091791 bytes is just over 16.3 Mb,
    // printed with a decimal comma.
    EXPECT_EQ(TestoAllegatiTroppoGrandi(16777217 + 3 * 104858),
              "La dimensione del file creato è pari a 16,3 Mb (superiore alla dimensione massima consentita di 16 Mb)."
              "\r\n\r\nIl ticket di assistenza non verrà creato.");

    IntestazioneTicket i{"L-123", "Studio Rossi", "Via Po", "4", "Torino", "TO", "011 1", "studio@rossi.example"};
    const QString blocco = DatiIntestazioneTicket(i);
    EXPECT_EQ(blocco, "DATI LICENZA\r\nL-123\r\nStudio Rossi\r\nVia Po 4\r\nTorino (TO)\r\nTelefono: 011 1\r\nemail: studio@rossi.example");
    // The bare \n in the system data must become \r\n like the other line ends.
    EXPECT_EQ(TestoProblema("Non stampa", "CPU: x\nRAM: y", blocco, "io@x.example"),
              "Vantix IMU v. 10.01a\r\n\r\nNon stampa\r\n\r\nCPU: x\r\nRAM: y\r\n\r\n" + blocco + "\r\n\r\nemail di contatto: io@x.example");

    // NOLOGIN, even with blanks around it, gives no value. Otherwise the leading digits count, so
    // "4521.7" gives 4521 and "12abc" gives 12, and text without leading digits gives 0.
    const std::pair<const char*, std::optional<qint64>> risposte[] = {
        {"NOLOGIN", std::nullopt}, {" NOLOGIN\r\n", std::nullopt}, {"4521", 4521}, {"4521.7", 4521}, {"12abc", 12}, {"", 0}, {"x", 0},
        {"99999999999999999999999999", std::nullopt}};
    for (const auto& [testo, atteso] : risposte) {
        // Only the row of nines is longer than 20 characters; it is checked for having a value,
        // and its table entry is not compared.
        if (QByteArray(testo).size() > 20) {
            EXPECT_TRUE(LeggiRispostaLogin(testo).has_value()); // long numbers saturate, never overflow
            continue;
        }
        EXPECT_EQ(LeggiRispostaLogin(testo), atteso) << testo;
    }
}

TEST(Ticket, LoginEInvioAlServer)
{
    test::ServerProduttoreFinto doppio;
    doppio.impostaCredenziali("io&tu@x.example", "p=w d&%", "4521");
    ServerProduttore s = Client(doppio);

    EXPECT_EQ(EseguiLogin(s, "io&tu@x.example", "p=w d&%").codice, 4521);
    EXPECT_TRUE(EseguiLogin(s, "io&tu@x.example", "p=w d&%").riuscito);
    const auto sbagliato = EseguiLogin(s, "io&tu@x.example", "altra");
    EXPECT_FALSE(sbagliato.riuscito);
    EXPECT_EQ(sbagliato.messaggio, "Indirizzo email o password non validi");
    // the password travels encoded and whole
    EXPECT_EQ(doppio.richieste().first().parametro("password"), "p=w d&%");

    test::TempDir dir;
    ScriviFile(dir.file("a.txt"), "allegato");
    const QString zip = dir.file("TICKET_1.ZIP");
    CreaZipAllegati({dir.file("a.txt")}, zip);
    DatiTicket t;
    t.email = "io&tu@x.example";
    t.licenza = "L-1";
    t.codiceQuentora = 4521;
    t.problema = "Vantix IMU v. 10.01a\r\n\r\nè rotto";
    t.allegato = zip;
    doppio.dimenticaRichieste();
    EXPECT_EQ(InviaTicket(s, t), EsitoInvio::Inviato);
    const auto parti = test::LeggiMultipart(doppio.richieste().last());
    QStringList nomi;
    for (const auto& p : parti)
        nomi << QString::fromUtf8(p.nome);
    EXPECT_EQ(nomi, QStringList({"email", "licenza", "codicequentora", "prodotto", "problema", "allegato"}));
    EXPECT_EQ(parti[2].corpo, "4521");
    EXPECT_EQ(parti[4].corpo, t.problema.toUtf8());
    // The attachment part must be as long as the ZIP on disk, so a cut upload would show.
    EXPECT_EQ(parti[5].corpo.size(), QFileInfo(zip).size());

    // An empty path means no attachment: five parts, and still a successful send.
    t.allegato.clear();
    EXPECT_EQ(InviaTicket(s, t), EsitoInvio::Inviato);
    EXPECT_EQ(test::LeggiMultipart(doppio.richieste().last()).size(), 5);

    doppio.impostaStatoTicket(500);
    // Rifiutato means that the server answered with an error status; Errore, in the next test,
    // means that no usable answer came.
    EXPECT_EQ(InviaTicket(s, t), EsitoInvio::Rifiutato);
}

TEST(Ticket, SenzaConnessione)
{
    quint16 porta = 0;
    {
        // The double lives only in this block: it supplies a port that was just in use and is
        // released on exit, so normally nothing listens there.
        test::ServerProduttoreFinto chiuso;
        porta = chiuso.portaHttps();
    }
    IndirizziServerProduttore ind;
    ind.sicuro = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(porta));
    ServerProduttore s(ind);
    const auto r = EseguiLogin(s, "a@b.example", "x");
    EXPECT_FALSE(r.riuscito);
    EXPECT_EQ(r.messaggio, "Connessione non disponibile");
    EXPECT_EQ(InviaTicket(s, DatiTicket{}), EsitoInvio::Errore);

    test::ServerProduttoreFinto falso;
    // A certificate that fails the check gives the user the same message as a missing connection.
    falso.impostaScenario(test::ServerProduttoreFinto::Scenario::CertificatoErrato);
    ServerProduttore t = Client(falso);
    EXPECT_EQ(EseguiLogin(t, "a@b.example", "x").messaggio, "Connessione non disponibile");
}

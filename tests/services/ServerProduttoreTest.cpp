/*
 * Runs ServerProduttore against a server double and checks both sides of each exchange: what the
 * caller gets back and what request the double recorded. A test first sets the double's answers,
 * builds the client from the double's own addresses and CA file, makes its calls, then reads
 * richieste() by index, so the order of the calls decides what each index means. HTTP statuses
 * such as 404 and 500 come back in stato, while a missing address or a wrong certificate raises
 * http::ErroreHttp.
 */
#include "services/ServerProduttore.h"
#include "platform/Settings.h"
#include "support/ServerProduttoreFinto.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;
using vx::test::ServerProduttoreFinto;

namespace {

// The values are matched by position: rates address, HTTPS address, CA file. The first two are
// both URLs, so swapping them would still compile.
IndirizziServerProduttore Indirizzi(const ServerProduttoreFinto& server)
{
    return {server.indirizzoHttp(), server.indirizzoHttps(), server.fileCA()};
}

} // namespace

TEST(ServerProduttore, AddressesComeFromTheSettings)
{
    const Impostazioni imp = Impostazioni::CaricaDaTesto(QStringLiteral("[Installazione]\n"
                                                                        "IndirizzoServerAliquote=http://aliquote.example:8080/\n"
                                                                        "IndirizzoServerProduttore=ftp://sbagliato.example\n"
                                                                        "CertificatiCAServer=/etc/ca.pem\n"));
    const auto ind = IndirizziServerProduttore::DaImpostazioni(imp);
    EXPECT_EQ(ind.aliquote.host(), "aliquote.example");
    EXPECT_EQ(ind.aliquote.port(), 8080);
    EXPECT_TRUE(ind.sicuro.isEmpty()); // not http(s): no address
    EXPECT_EQ(ind.fileCA, "/etc/ca.pem");
    // The base ends with a slash and the path starts with one; the joined address must hold just
    // one of them.
    EXPECT_EQ(ServerProduttore::Indirizzo(ind.aliquote, "/archivi/x.xml").toString(), "http://aliquote.example:8080/archivi/x.xml");
    // a request without an address is an error, not a request elsewhere
    ServerProduttore s(IndirizziServerProduttore{});
    EXPECT_THROW(s.ElencoAliquote(1000), http::ErroreHttp);
    EXPECT_THROW(s.ControllaVersione(), http::ErroreHttp);
    // The reachability check reports a missing address as false, where the two requests above
    // throw.
    EXPECT_FALSE(s.Raggiungibile(100));
}

// The rates archive over its default plain HTTP, and over HTTPS when its address says so.
TEST(ServerProduttore, RatesRequestsGoToTheirPaths)
{
    for (const bool https : {false, true}) {
        SCOPED_TRACE(https ? "https" : "http");
        ServerProduttoreFinto server;
        // The date and time set here are the ones the listing has to print next to the file name.
        server.impostaFileAliquote("H501", "<?xml version=\"1.0\"?>\r\n<comune>\r\n</comune>\r\n", QDateTime(QDate(2021, 3, 15), QTime(10, 20, 30)));
        IndirizziServerProduttore ind = Indirizzi(server);
        if (https)
            ind.aliquote = server.indirizzoHttps();
        ServerProduttore s(ind);
        const auto elenco = s.ElencoAliquote(5000);
        EXPECT_EQ(elenco.stato, 200);
        EXPECT_TRUE(elenco.corpo.contains("H501.xml   2021-03-15 10:20:30")) << elenco.corpo.toStdString();
        const auto file = s.FileAliquote("H501");
        EXPECT_EQ(file.stato, 200);
        EXPECT_TRUE(file.corpo.startsWith("<?xml"));
        EXPECT_EQ(s.FileAliquote("Z999").stato, 404);
        // Copied before the Raggiungibile call below, so the count covers the listing, H501 and
        // Z999; the request answered with 404 is recorded too.
        const auto r = server.richieste();
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[0].percorso, "/vexbin/getdir.aspx?dir=archivi/vq4/2021");
        EXPECT_EQ(r[1].percorso, "/archivi/vq4/2021/H501.xml");
        EXPECT_EQ(r[1].tls, https);
        EXPECT_TRUE(s.Raggiungibile(2000));
    }
}

TEST(ServerProduttore, VersionCheckAndInstallerOverVerifiedHttps)
{
    ServerProduttoreFinto server;
    const QByteArray installer(70000, 'x');
    const QUrl link = server.impostaInstaller("setup1002.exe", installer);
    server.impostaVersione("2021", " 10.02", link.toString());
    ServerProduttore s(Indirizzi(server));
    const auto v = s.ControllaVersione();
    EXPECT_EQ(v.stato, 200);
    // Splitting gives one piece more than there are '<' characters, so 3 pieces mean exactly two
    // tags, enough to separate year, version and link.
    EXPECT_EQ(v.corpo.split('<').size(), 3);
    EXPECT_EQ(server.richieste()[0].percorso, "/vexbin/update.aspx?prodotto=25&versione=10.01a&anno=2021");
    EXPECT_TRUE(server.richieste()[0].tls);

    QUrl conCredenziali = link;
    // User info in a URL is what an HTTP client would normally turn into an Authorization header;
    // request 1 must arrive without it.
    conCredenziali.setUserInfo("utente:segreto");
    const auto h = s.DimensioneInstaller(conCredenziali);
    EXPECT_EQ(h.lunghezza, installer.size());
    EXPECT_FALSE(server.richieste()[1].intestazioni.contains("authorization"));

    QBuffer file;
    file.open(QIODevice::WriteOnly);
    qint64 visti = 0;
    // The callback keeps the last byte count it is given, which must end at the full 70000, and
    // returns true to let the transfer go on.
    EXPECT_EQ(s.ScaricaInstaller(link, file, [&](qint64 f, qint64) { visti = f; return true; }).stato, 200);
    EXPECT_EQ(file.data(), installer);
    EXPECT_EQ(visti, installer.size());

    // The client that has just succeeded is reused, so the certificate is the only thing that
    // changed.
    server.impostaScenario(ServerProduttoreFinto::Scenario::CertificatoErrato);
    EXPECT_THROW(s.ControllaVersione(), http::ErroreHttp);
}

TEST(ServerProduttore, TicketLoginEncodesTheCredentials)
{
    ServerProduttoreFinto server;
    server.impostaCredenziali("mario@example.it", "p&ss=w rd", "4711");
    ServerProduttore s(Indirizzi(server));
    // Without encoding, the '&' would end the password at "p" and start another parameter, so this
    // value shows that it arrives whole.
    EXPECT_EQ(s.LoginTicket("mario@example.it", "p&ss=w rd").corpo, "4711");
    // Wrong credentials are an ordinary answer with the body NOLOGIN, not an exception.
    EXPECT_EQ(s.LoginTicket("mario@example.it", "sbagliata").corpo, "NOLOGIN");
    const auto r = server.richieste()[0];
    EXPECT_EQ(r.soloPercorso(), "/vexbin/insertticket.aspx");
    EXPECT_EQ(r.parametro("mode"), "login");
    EXPECT_EQ(r.parametro("password"), "p&ss=w rd");
}

TEST(ServerProduttore, TicketPartsInOrderAndTheAttachmentOnlyWhenItExists)
{
    ServerProduttoreFinto server;
    test::TempDir dir;
    const QString zip = dir.path() + "/TICKET.ZIP";
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The \x04 escape stops at 'z' because that is not a hex digit; a letter from a to f there
    // would be read as part of the number.
    f.write("PK\x03\x04zip");
    f.close();
    ServerProduttore s(Indirizzi(server));
    // The licence is empty on purpose: its part is still expected in the list below, unlike a
    // missing attachment.
    DatiTicket t{"mario@example.it", "", 4711, QString::fromUtf8("Vantix IMU v. 10.01a\r\n\r\nNon stampa l'F24 è"), zip};
    EXPECT_EQ(s.InviaTicket(t).stato, 200);
    auto parti = test::LeggiMultipart(server.richieste()[0]);
    QStringList nomi;
    for (const auto& p : parti)
        nomi << QString::fromUtf8(p.nome);
    EXPECT_EQ(nomi, QStringList({"email", "licenza", "codicequentora", "prodotto", "problema", "allegato"}));
    EXPECT_EQ(parti[2].corpo, "4711");
    EXPECT_EQ(parti[3].corpo, "25");
    // The text holds an 'è', two bytes in UTF-8, so the part has to declare its charset and an
    // 8bit encoding.
    EXPECT_EQ(parti[4].intestazioni.value("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(parti[4].intestazioni.value("content-transfer-encoding"), "8bit");
    EXPECT_EQ(parti[5].intestazioni.value("content-type"), "application/octet-stream");
    EXPECT_EQ(parti[5].corpo, QByteArray("PK\x03\x04zip"));
    EXPECT_EQ(server.richieste()[0].percorso, "/vexbin/insertticket.aspx?mode=insert");

    // A path to a file that does not exist drops the attachment part, leaving 5 of 6, and the
    // ticket is still sent.
    t.allegato = dir.path() + "/manca.zip";
    server.impostaStatoTicket(500);
    EXPECT_EQ(s.InviaTicket(t).stato, 500);
    EXPECT_EQ(test::LeggiMultipart(server.richieste()[1]).size(), 5);
}

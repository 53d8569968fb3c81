/*
 * Sends real requests through ClientHttp to a local fake server and checks both sides of the
 * exchange: the Risposta handed back and the request the server recorded. A test registers a reply
 * by path, may then switch the server to a fault scenario, and builds the address with Su. A
 * status such as 404 or 500 comes back as a reply, whereas a transfer without a complete reply
 * throws ErroreHttp, whose kind TipoErrore extracts for comparison.
 */
#include "platform/Http.h"
#include "support/ServerProduttoreFinto.h"

#include <QBuffer>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::http;
using vx::test::ServerProduttoreFinto;

namespace {

// Joins by plain text, so percorso must start with a slash and carry its query already
// percent-encoded.
QUrl Su(const QUrl& base, const QString& percorso)
{
    return QUrl(base.toString() + percorso);
}

// Runs f and turns the exception into a value that EXPECT_EQ can compare. Exceptions of other
// types are not caught here and go on to the test.
ErroreHttp::Tipo TipoErrore(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErroreHttp& e) {
        return e.tipo();
    }
    ADD_FAILURE() << "no transfer error";
    // Reached only after the failure is recorded: a test expecting Indirizzo still fails, even
    // though this filler value equals its expected one.
    return ErroreHttp::Tipo::Indirizzo;
}

} // namespace

TEST(ClientHttp, GetReturnsBodyAndStatusAndKeepsTheQuery)
{
    ServerProduttoreFinto server;
    server.impostaRisposta("/pagina", 200, "contenuto");
    ClientHttp c;
    const Risposta r = c.get(Su(server.indirizzoHttp(), "/pagina?a=1&b=x%20y"));
    EXPECT_EQ(r.stato, 200);
    EXPECT_EQ(r.corpo, "contenuto");
    EXPECT_EQ(r.lunghezza, 9);
    ASSERT_EQ(server.richieste().size(), 1);
    // The query reaches the server exactly as the caller encoded it; parametro decodes it, so %20
    // turns into a space.
    EXPECT_EQ(server.richieste()[0].percorso, "/pagina?a=1&b=x%20y");
    EXPECT_EQ(server.richieste()[0].parametro("b"), "x y");
}

TEST(ClientHttp, AnErrorStatusIsAReplyNotAnError)
{
    ServerProduttoreFinto server;
    ClientHttp c;
    // No reply is registered for this path, which the fake server answers with 404; the next
    // scenario makes the same path give 500.
    EXPECT_EQ(c.get(Su(server.indirizzoHttp(), "/manca")).stato, 404);
    server.impostaScenario(ServerProduttoreFinto::Scenario::Errore500);
    const Risposta r = c.get(Su(server.indirizzoHttp(), "/manca"));
    EXPECT_EQ(r.stato, 500);
    EXPECT_FALSE(r.ok());
}

TEST(ClientHttp, TransfersWithoutAReplyThrowByKind)
{
    ServerProduttoreFinto server;
    server.impostaRisposta("/x", 200, QByteArray(4000, 'a'));
    ClientHttp c;
    quint16 chiusa;
    {
        ServerProduttoreFinto spento;
        // The port is noted while this second server is alive and used once the block has
        // destroyed it, so the request below finds no listener there.
        chiusa = spento.portaHttp();
    }
    EXPECT_EQ(TipoErrore([&] { c.get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(chiusa))); }), ErroreHttp::Tipo::Connessione);
    EXPECT_EQ(TipoErrore([&] { c.get(QUrl("ftp://127.0.0.1/x")); }), ErroreHttp::Tipo::Indirizzo);
    EXPECT_EQ(TipoErrore([&] { c.get(QUrl()); }), ErroreHttp::Tipo::Indirizzo);

    server.impostaScenario(ServerProduttoreFinto::Scenario::RispostaCorta);
    // A body cut short counts as a lost connection, so a caller cannot mistake partial data for
    // the whole.
    EXPECT_EQ(TipoErrore([&] { c.get(Su(server.indirizzoHttp(), "/x")); }), ErroreHttp::Tipo::Connessione);

    server.impostaScenario(ServerProduttoreFinto::Scenario::Lento, 5000);
    OpzioniRichiesta op;
    op.scadenzaMs = 300;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(TipoErrore([&] { c.get(Su(server.indirizzoHttp(), "/x"), op); }), ErroreHttp::Tipo::Scaduto);
    // The bound sits between the 300 ms deadline and the 5000 given to the slow scenario:
    // finishing below it shows that the client gave up by itself.
    EXPECT_LT(t.elapsed(), 3000);
    // the client is usable again after a cut transfer
    server.impostaScenario(ServerProduttoreFinto::Scenario::Normale);
    EXPECT_EQ(c.get(Su(server.indirizzoHttp(), "/x")).corpo.size(), 4000);
}

TEST(ClientHttp, HttpsVerifiesTheServerCertificate)
{
    ServerProduttoreFinto server;
    server.impostaRisposta("/s", 200, "sicuro");
    {
        ClientHttp sconosciuto; // the test authority is not trusted
        EXPECT_EQ(TipoErrore([&] { sconosciuto.get(Su(server.indirizzoHttps(), "/s")); }), ErroreHttp::Tipo::Certificato);
    }
    ClientHttp c;
    c.aggiungiCertificatiCA(server.fileCA());
    const Risposta r = c.get(Su(server.indirizzoHttps(), "/s"));
    EXPECT_EQ(r.corpo, "sicuro");
    EXPECT_TRUE(server.richieste().last().tls);

    // Trusting the authority is not enough: with the wrong certificate served, the client that has
    // just succeeded must refuse.
    server.impostaScenario(ServerProduttoreFinto::Scenario::CertificatoErrato);
    EXPECT_EQ(TipoErrore([&] { c.get(Su(server.indirizzoHttps(), "/s")); }), ErroreHttp::Tipo::Certificato);
    // the host name is part of the check: the certificate names 127.0.0.1 and localhost only
    server.impostaScenario(ServerProduttoreFinto::Scenario::Normale);
    EXPECT_EQ(c.get(QUrl(QStringLiteral("https://localhost:%1/s").arg(server.portaHttps()))).corpo, "sicuro");
    EXPECT_THROW(c.aggiungiCertificatiCA(QStringLiteral("/nessuno/ca.pem")), ErroreHttp);
}

TEST(ClientHttp, HeadGivesTheSizeWithoutBody)
{
    ServerProduttoreFinto server;
    server.impostaRisposta("/file.exe", 200, QByteArray(12345, 'z'), "application/octet-stream");
    ClientHttp c;
    const Risposta r = c.head(Su(server.indirizzoHttp(), "/file.exe"));
    EXPECT_EQ(r.stato, 200);
    // The length is the size the server announces, since a HEAD reply has no body to count.
    EXPECT_EQ(r.lunghezza, 12345);
    EXPECT_TRUE(r.corpo.isEmpty());
    EXPECT_EQ(server.richieste()[0].metodo, "HEAD");
}

TEST(ClientHttp, StreamsIntoADeviceWithProgressAndCanBeCancelled)
{
    ServerProduttoreFinto server;
    const QByteArray dati(300000, 'q');
    server.impostaRisposta("/grande", 200, dati, "application/octet-stream");
    ClientHttp c;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qint64 ultimo = 0, totale = 0;
    OpzioniRichiesta op;
    op.destinazione = &buffer;
    // Returning true lets the transfer go on, false ends it with Annullato. The last call must
    // report 300000 bytes of 300000, which the checks after the transfer read from the captured
    // variables.
    op.progressoRicezione = [&](qint64 fatti, qint64 tot) {
        ultimo = fatti;
        totale = tot;
        return true;
    };
    const Risposta r = c.get(Su(server.indirizzoHttp(), "/grande"), op);
    EXPECT_EQ(r.stato, 200);
    EXPECT_TRUE(r.corpo.isEmpty());
    EXPECT_EQ(buffer.data(), dati);
    EXPECT_EQ(ultimo, dati.size());
    EXPECT_EQ(totale, dati.size());

    // Clearing the pointer keeps the aborted transfers below out of the buffer.
    op.destinazione = nullptr;
    op.progressoRicezione = [](qint64, qint64) { return false; };
    EXPECT_EQ(TipoErrore([&] { c.get(Su(server.indirizzoHttp(), "/grande"), op); }), ErroreHttp::Tipo::Annullato);
    // an error of the callback reaches the caller, not the event loop
    op.progressoRicezione = [](qint64, qint64) -> bool { throw Errore(QStringLiteral("disco pieno")); };
    EXPECT_THROW(c.get(Su(server.indirizzoHttp(), "/grande"), op), Errore);
}

TEST(ClientHttp, FormPostKeepsFieldOrderAndEncodesValues)
{
    ServerProduttoreFinto server;
    server.impostaRisposta("/modulo", 200, "ok");
    ClientHttp c;
    // An unencoded & would split the second field in two, and a bare = would blur name and value
    // in the last. The empty field must still be sent, hence the count of four.
    c.postModulo(Su(server.indirizzoHttp(), "/modulo"), {{"cc", "H501"}, {"cm", "roma & dintorni"}, {"vuoto", ""}, {"a", "è=1"}});
    const auto r = server.richieste()[0];
    EXPECT_EQ(r.metodo, "POST");
    EXPECT_EQ(r.intestazioni.value("content-type"), "application/x-www-form-urlencoded");
    const auto campi = vx::test::LeggiModulo(r.corpo);
    ASSERT_EQ(campi.size(), 4);
    EXPECT_EQ(campi[0], qMakePair(QByteArray("cc"), QByteArray("H501")));
    EXPECT_EQ(campi[1].second, "roma & dintorni");
    EXPECT_EQ(campi[2].second, "");
    EXPECT_EQ(QString::fromUtf8(campi[3].second), QString::fromUtf8("è=1"));
}

TEST(ClientHttp, MultipartSendsPartsInOrderWithTheirHeadersAndFiles)
{
    ServerProduttoreFinto server;
    server.impostaRisposta("/invio", 200, "ok");
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The length is explicit because the text holds a zero byte, at which a plain construction
    // would stop; 12 covers the 11 written bytes and the terminating zero.
    const QByteArray binario = QByteArray("PK\x03\x04\x00\xff dati", 12) + QByteArray(200000, '\x01');
    file.write(binario);
    // The file is sent by name, so buffered bytes must reach the disk first.
    file.flush();
    ClientHttp c;
    OpzioniRichiesta op;
    const Risposta r = c.postMultipart(Su(server.indirizzoHttp(), "/invio"),
                                       {{"email", "a@b.it", {}, {}, {}},
                                        {"testo", "riga 1\r\nè", {}, "text/plain; charset=utf-8", {{"Content-Transfer-Encoding", "8bit"}}},
                                        {"allegato", {}, file.fileName(), "application/octet-stream", {}}},
                                       op);
    EXPECT_EQ(r.stato, 200);
    const auto parti = vx::test::LeggiMultipart(server.richieste()[0]);
    ASSERT_EQ(parti.size(), 3);
    EXPECT_EQ(parti[0].nome, "email");
    EXPECT_EQ(parti[0].corpo, "a@b.it");
    EXPECT_EQ(parti[1].nome, "testo");
    EXPECT_EQ(parti[1].intestazioni.value("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(parti[1].intestazioni.value("content-transfer-encoding"), "8bit");
    EXPECT_EQ(QString::fromUtf8(parti[1].corpo), QString::fromUtf8("riga 1\r\nè"));
    EXPECT_EQ(parti[2].nome, "allegato");
    // The part carries the base name, without the local directory.
    EXPECT_EQ(parti[2].nomeFile, QFileInfo(file.fileName()).fileName().toUtf8());
    EXPECT_EQ(parti[2].corpo, binario);

    EXPECT_THROW(c.postMultipart(Su(server.indirizzoHttp(), "/invio"), {{"allegato", {}, "/nessuno/file.zip", {}, {}}}), ErroreHttp);
}

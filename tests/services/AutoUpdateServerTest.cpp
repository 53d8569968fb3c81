// The update through the client of the maker's server, against its 127.0.0.1 double.
#include "services/AutoUpdate.h"
#include "services/AutoUpdateProduttore.h"
#include "services/ServerProduttore.h"
#include "support/ServerProduttoreFinto.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

using namespace vx;
using namespace vx::services;

namespace {

// Gives the public half of the key as PEM text, the form in which ScaricaAggiornamento receives
// it.
QByteArray Pem(EVP_PKEY* k)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(b, k);
    char* dati = nullptr;
    // dati points into memory owned by the BIO, so QByteArray has to copy it before BIO_free.
    const long n = BIO_get_mem_data(b, &dati);
    QByteArray pem(dati, int(n));
    BIO_free(b);
    return pem;
}

// Signs the data with SHA-256 and the given key, to stand as the .sig file beside the installer.
QByteArray Firma(EVP_PKEY* k, const QByteArray& dati)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, k);
    size_t n = 0;
    // With a null buffer the call only reports the largest size the signature can take.
    EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(dati.constData()), size_t(dati.size()));
    QByteArray s(int(n), 0);
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(s.data()), &n, reinterpret_cast<const unsigned char*>(dati.constData()),
                   size_t(dati.size()));
    // The second call sets n to the bytes really written. An ECDSA signature varies in length, at
    // most 72 bytes for P-256, so the spare tail must be cut off.
    s.resize(int(n));
    EVP_MD_CTX_free(ctx);
    return s;
}

// A complete update setting: the server double, a fresh key pair, an installer with its signature,
// and the real client pointed at the double. A test can use it as it stands or change one answer
// to provoke a failure.
struct Ambiente {
    test::ServerProduttoreFinto doppio;
    test::TempDir dir;
    EVP_PKEY* chiave = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    QByteArray installer = QByteArray(200000, 'i');
    std::unique_ptr<ServerProduttore> client;
    // Built on a reference to *client, so it is declared after it and therefore destroyed before
    // it.
    std::unique_ptr<ServerAggiornamentoProduttore> server;
    Ambiente()
    {
        IndirizziServerProduttore ind;
        ind.aliquote = doppio.indirizzoHttp();
        ind.sicuro = doppio.indirizzoHttps();
        ind.fileCA = doppio.fileCA();
        client = std::make_unique<ServerProduttore>(ind);
        server = std::make_unique<ServerAggiornamentoProduttore>(*client);
        // The double returns the address it serves the installer from, and the version answer
        // below has to carry that same address.
        const QUrl link = doppio.impostaInstaller("setup.exe", installer);
        // The signature is published under the installer's name with .sig added.
        doppio.impostaInstaller("setup.exe.sig", Firma(chiave, installer));
        doppio.impostaVersione("2021", "10.02", link.toString());
    }
    ~Ambiente() { EVP_PKEY_free(chiave); }
    QString cartella() const { return dir.file("agg"); }
};

} // namespace

TEST(AutoUpdateServer, AggiornamentoGratuitoDalServer)
{
    Ambiente a;
    ASSERT_TRUE(a.server->Raggiungibile());
    const auto c = ControllaAggiornamento(*a.server);
    ASSERT_EQ(c.tipo, TipoAggiornamento::Gratuito);
    EXPECT_EQ(c.dimensione, a.installer.size());
    const QString file = ScaricaAggiornamento(*a.server, c, a.cartella(), Pem(a.chiave));
    // The local name comes from the version, not from the address: 10.02 loses its dot and
    // setup.exe is saved as setup1002.exe.
    EXPECT_EQ(file, a.cartella() + "/setup1002.exe");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), a.installer);
    // the request the server was sent
    bool versione = false;
    for (const auto& r : a.doppio.richieste())
        if (r.soloPercorso() == "/vexbin/update.aspx") {
            versione = true;
            EXPECT_TRUE(r.tls);
            EXPECT_EQ(r.parametro("prodotto"), "25");
            // The request carries the version in use, 10.01a, which is older than the 10.02 on
            // offer; that makes the update one to propose.
            EXPECT_EQ(r.parametro("versione"), "10.01a");
            EXPECT_EQ(r.parametro("anno"), "2021");
        }
    EXPECT_TRUE(versione);
}

TEST(AutoUpdateServer, RisposteGuasteDelServer)
{
    {
        Ambiente a;
        // An error status has its own exception type, whereas the wrong certificate below is only
        // required to raise Errore.
        a.doppio.impostaScenario(test::ServerProduttoreFinto::Scenario::Errore500);
        EXPECT_THROW(ControllaAggiornamento(*a.server), ErroreRispostaServer);
    }
    {
        Ambiente a;
        a.doppio.impostaScenario(test::ServerProduttoreFinto::Scenario::CertificatoErrato);
        EXPECT_THROW(ControllaAggiornamento(*a.server), Errore);
    }
    {
        Ambiente a;
        // The check runs while the server still answers well, so the short answer set next can
        // only affect the download.
        const auto c = ControllaAggiornamento(*a.server);
        a.doppio.impostaScenario(test::ServerProduttoreFinto::Scenario::RispostaCorta);
        EXPECT_THROW(ScaricaAggiornamento(*a.server, c, a.cartella(), Pem(a.chiave)), Errore);
        // A failed download must leave nothing behind, partial files with hidden names included.
        EXPECT_EQ(QDir(a.cartella()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    {
        Ambiente a; // a signature of other bytes
        // Replaces the good signature with one made by the same key over other bytes: key and
        // format are right, and only the content fails to match.
        a.doppio.impostaInstaller("setup.exe.sig", Firma(a.chiave, "altro"));
        const auto c = ControllaAggiornamento(*a.server);
        EXPECT_THROW(ScaricaAggiornamento(*a.server, c, a.cartella(), Pem(a.chiave)), Errore);
        EXPECT_EQ(QDir(a.cartella()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

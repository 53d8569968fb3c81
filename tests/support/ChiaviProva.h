#pragma once
// Signing keys made for the tests of the downloaded-installer check.
#include <QByteArray>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace vx::test {

// An Ed25519 key pair made for the test: the public key as PEM, and signing.
struct Chiavi {
    Chiavi() = default;
    Chiavi(const Chiavi&) = delete;
    Chiavi& operator=(const Chiavi&) = delete;
    EVP_PKEY* chiave = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    ~Chiavi() { EVP_PKEY_free(chiave); }
    QByteArray pubblica() const
    {
        BIO* b = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(b, chiave);
        char* dati = nullptr;
        const long n = BIO_get_mem_data(b, &dati);
        QByteArray pem(dati, int(n));
        BIO_free(b);
        return pem;
    }
    QByteArray firma(const QByteArray& dati) const
    {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, chiave);
        size_t n = 0;
        EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(dati.constData()), size_t(dati.size()));
        QByteArray s(int(n), 0);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(s.data()), &n,
                       reinterpret_cast<const unsigned char*>(dati.constData()), size_t(dati.size()));
        EVP_MD_CTX_free(ctx);
        return s;
    }
};

} // namespace vx::test

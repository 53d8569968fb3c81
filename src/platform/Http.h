#pragma once
#include "platform/Errors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QIODevice;

namespace vx::http {

// A transfer that did not end with an HTTP reply: no connection, a TLS certificate that
// does not verify, a cut or short reply, the deadline, a cancel. A reply with any status
// (also 500) is not an error of this kind: the caller reads the status.
class ErroreHttp : public Errore {
public:
    enum class Tipo { Connessione, Certificato, Scaduto, Annullato, Indirizzo };
    ErroreHttp(Tipo tipo, const QString& messaggio, const QString& dettaglio = {})
        : Errore(messaggio, dettaglio), m_tipo(tipo) {}
    Tipo tipo() const noexcept { return m_tipo; }

private:
    Tipo m_tipo;
};

using Intestazioni = QList<QPair<QByteArray, QByteArray>>;

struct Risposta {
    int stato = 0;           // HTTP status
    QByteArray corpo;        // empty when streamed into a device
    Intestazioni intestazioni;
    qint64 lunghezza = -1;   // Content-Length, -1 when the server sent none
    QUrl url;                // the final address (after redirects)
    bool ok() const { return stato == 200; }
    QByteArray intestazione(const QByteArray& nome) const;
};

// One part of a multipart/form-data body: a value or a file.
struct ParteMultipart {
    QString nome;
    QByteArray valore;
    QString percorsoFile;    // when set, the part is the file's content (valore unused)
    QByteArray tipo;         // Content-Type of the part ("" = none)
    Intestazioni intestazioni; // extra headers of the part (Content-Transfer-Encoding...)
};

// Bytes done and expected (-1 when unknown). Returning false cancels the transfer.
using Progresso = std::function<bool(qint64 fatti, qint64 totale)>;

struct OpzioniRichiesta {
    // Whole transfer, connection included; 0 = no deadline.
    int scadenzaMs = 30000;
    // No byte moved for this long ends the transfer; 0 = no limit.
    int inattivitaMs = 0;
    bool seguiRedirect = true;
    // When set, the body is written into it as it arrives (not kept in Risposta::corpo).
    QIODevice* destinazione = nullptr;
    Progresso progressoRicezione;
    Progresso progressoInvio;
    Intestazioni intestazioni;
};

// A blocking HTTP(S) client over Qt Network. Each call runs a local event loop until the
// transfer ends, so the windows keep painting. TLS peers are always verified (chain and
// host name) against the system's authorities plus the extra ones given; there is no way
// to switch verification off.
class ClientHttp {
public:
    ClientHttp();
    ~ClientHttp();
    ClientHttp(const ClientHttp&) = delete;
    ClientHttp& operator=(const ClientHttp&) = delete;

    // Authorities trusted besides the system's (PEM file). Throws ErroreHttp when the file
    // cannot be read or holds no certificate.
    void aggiungiCertificatiCA(const QString& percorsoPem);
    void aggiungiCertificatiCA(const QList<QSslCertificate>& certificati);
    void impostaAgente(const QByteArray& userAgent) { m_agente = userAgent; }

    Risposta get(const QUrl& url, const OpzioniRichiesta& opzioni = {});
    Risposta head(const QUrl& url, const OpzioniRichiesta& opzioni = {});
    Risposta post(const QUrl& url, const QByteArray& corpo, const QByteArray& tipo, const OpzioniRichiesta& opzioni = {});
    // application/x-www-form-urlencoded, the fields in the order given.
    Risposta postModulo(const QUrl& url, const QList<QPair<QString, QString>>& campi, const OpzioniRichiesta& opzioni = {});
    Risposta postMultipart(const QUrl& url, const QList<ParteMultipart>& parti, const OpzioniRichiesta& opzioni = {});

    // Ends the pending transfer (from a timer or a progress callback); the call in
    // progress throws ErroreHttp(Annullato).
    void annulla();
    bool inCorso() const;

    // The form encoding of the fields (percent-encoded, "&"-joined).
    static QByteArray CodificaModulo(const QList<QPair<QString, QString>>& campi);

    struct Stato; // the transfer machinery (Http.cpp)

private:
    std::unique_ptr<Stato> d;
    QByteArray m_agente = "VantixIMU/10.01a";
};

} // namespace vx::http

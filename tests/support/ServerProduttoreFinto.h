#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>

namespace vx::test {

// A request as the double received it.
struct RichiestaRicevuta {
    QByteArray metodo;        // "GET", "HEAD", "POST"
    QByteArray percorso;      // path and query as sent
    QMap<QByteArray, QByteArray> intestazioni; // names in lower case
    QByteArray corpo;
    bool tls = false;
    QByteArray soloPercorso() const { return percorso.left(percorso.indexOf('?') < 0 ? percorso.size() : percorso.indexOf('?')); }
    QByteArray parametro(const QByteArray& nome) const; // a query value, percent-decoded
};

// One part of a multipart/form-data body.
struct ParteRicevuta {
    QByteArray nome, nomeFile;
    QMap<QByteArray, QByteArray> intestazioni; // names in lower case
    QByteArray corpo;
};
QList<ParteRicevuta> LeggiMultipart(const RichiestaRicevuta& r);
// The fields of an application/x-www-form-urlencoded body, in order.
QList<QPair<QByteArray, QByteArray>> LeggiModulo(const QByteArray& corpo);

// A stand-in for the maker's web server, bound to 127.0.0.1 only, on a thread of its own
// (so blocking clients work): plain HTTP on one port, HTTPS on another with a certificate
// for 127.0.0.1/localhost signed by a test authority (fileCA()). It serves
//  - the rates listing  GET /vexbin/getdir.aspx?dir=archivi/vq4/2021
//  - the rates files    GET /archivi/vq4/2021/<CODE>.xml
//  - the version check  GET /vexbin/update.aspx?prodotto=..&versione=..&anno=..
//  - the installer      HEAD/GET /download/<name> (see impostaInstaller)
//  - the ticket login   GET /vexbin/insertticket.aspx?mode=login&email=..&password=..
//  - the ticket         POST /vexbin/insertticket.aspx?mode=insert (multipart)
//  - any fixed reply set with impostaRisposta (deliberation pages, PDFs...)
// on both ports. It stops by itself after `durataMassimaSec` (a test that hangs does not
// keep the port) and when destroyed.
class ServerProduttoreFinto {
public:
    enum class Scenario {
        Normale,
        Lento,             // every reply waits ritardoMs before its first byte
        Errore500,         // every reply is status 500
        RispostaCorta,     // the body is cut: Content-Length promises more than is sent
        CertificatoErrato, // HTTPS presents a certificate of an authority nobody trusts
    };

    explicit ServerProduttoreFinto(int durataMassimaSec = 120);
    ~ServerProduttoreFinto();
    ServerProduttoreFinto(const ServerProduttoreFinto&) = delete;
    ServerProduttoreFinto& operator=(const ServerProduttoreFinto&) = delete;

    quint16 portaHttp() const;
    quint16 portaHttps() const;
    QUrl indirizzoHttp() const;   // "http://127.0.0.1:<port>"
    QUrl indirizzoHttps() const;  // "https://127.0.0.1:<port>"
    // PEM file of the authority that signed the good certificate.
    QString fileCA() const;

    void impostaScenario(Scenario s, int ritardoMs = 15000);

    // Rates: the file of `codice` (served as /archivi/vq4/2021/<codice>.xml) and its entry
    // in the listing with the time of its last change. Entries are listed in the order set.
    void impostaFileAliquote(const QString& codice, const QByteArray& contenuto, const QDateTime& modifica);
    // Replaces the generated listing with a text of its own.
    void impostaElenco(const QByteArray& testo);

    // Version check reply: the three "<br>"-separated lines.
    void impostaVersione(const QString& annoEdizione, const QString& versione, const QString& linkInstaller);
    void impostaRispostaVersione(const QByteArray& testo);
    // The installer served at /download/<nome>; its address on the HTTPS port.
    QUrl impostaInstaller(const QString& nome, const QByteArray& contenuto);

    // The one account of the ticket login; its reply is `codiceCliente`.
    void impostaCredenziali(const QString& email, const QString& password, const QByteArray& codiceCliente);
    // Status of the ticket POST (200 by default).
    void impostaStatoTicket(int stato);

    // A fixed reply to any method on `percorso` (path without query).
    void impostaRisposta(const QByteArray& percorso, int stato, const QByteArray& corpo,
                         const QByteArray& tipo = "text/html; charset=utf-8");

    QList<RichiestaRicevuta> richieste() const;
    void dimenticaRichieste();

    struct Dati;

private:
    std::unique_ptr<Dati> d;
};

} // namespace vx::test

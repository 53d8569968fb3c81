/*
 * Runs one blocking HTTP transfer at a time over Qt Network and turns its outcome into either a
 * Risposta or an ErroreHttp. The public calls only prepare a request and a small sending function;
 * Esegui then applies TLS, headers and limits, waits in a local event loop and decides the result.
 * Stato holds what outlives a call: the network manager, the extra authorities, the pending reply
 * and the cancel flag. Handlers running inside the loop never throw through it: they set a flag or
 * leave an exception behind, abort the reply, and Esegui examines these once the loop has ended.
 */
#include "Http.h"

#include "platform/Segnali.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

namespace vx::http {

QByteArray Risposta::intestazione(const QByteArray& nome) const
{
    // Header names compare without regard to case, and the first match wins when a header is
    // repeated. A missing header and one with an empty value both give an empty array.
    for (const auto& [n, v] : intestazioni)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

struct ClientHttp::Stato {
    QNetworkAccessManager rete;
    QList<QSslCertificate> ca;
    // A QPointer turns null by itself if the reply is deleted, so the checks in annulla and
    // inCorso never see a dangling pointer.
    QPointer<QNetworkReply> corrente;
    bool annullato = false;
};

ClientHttp::ClientHttp() : d(std::make_unique<Stato>())
{
    // every transfer on a fresh connection: no state carried between requests
    d->rete.setAutoDeleteReplies(false);
}

ClientHttp::~ClientHttp()
{
    if (d->corrente)
        d->corrente->abort();
}

void ClientHttp::aggiungiCertificatiCA(const QString& percorsoPem)
{
    QFile f(percorsoPem);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroreHttp(ErroreHttp::Tipo::Certificato, QStringLiteral("Impossibile leggere il certificato %1").arg(percorsoPem),
                         f.errorString());
    const auto certificati = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    // Text without a readable certificate gives an empty list rather than an error, so this test
    // is what reports it. A file may hold several certificates, and all those found are added.
    if (certificati.isEmpty())
        throw ErroreHttp(ErroreHttp::Tipo::Certificato, QStringLiteral("Nessun certificato nel file %1").arg(percorsoPem));
    aggiungiCertificatiCA(certificati);
}

void ClientHttp::aggiungiCertificatiCA(const QList<QSslCertificate>& certificati)
{
    // Appended to the earlier ones; Esegui reads the list at the start of each transfer, so an
    // addition counts from the next request on.
    d->ca += certificati;
}

void ClientHttp::annulla()
{
    // The abort makes the reply finish, which ends the loop in Esegui; the flag is what makes the
    // outcome Annullato instead of a connection error. With no transfer pending the call has no
    // effect, because Esegui clears the flag before sending.
    d->annullato = true;
    if (d->corrente)
        d->corrente->abort();
}

bool ClientHttp::inCorso() const
{
    return !d->corrente.isNull();
}

QByteArray ClientHttp::CodificaModulo(const QList<QPair<QString, QString>>& campi)
{
    QByteArray out;
    for (const auto& [nome, valore] : campi) {
        // Each pair adds at least "=", so out is empty only before the first field. The pairs (a,
        // "1 2") and (b, "x&y") give "a=1%202&b=x%26y": a blank becomes %20, not "+".
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valore);
    }
    return out;
}

namespace {

enum class Metodo { Get, Head, Post };

bool ErroreCertificato(QNetworkReply::NetworkError e)
{
    return e == QNetworkReply::SslHandshakeFailedError;
}

} // namespace

// One transfer: request built by the caller, sent by `invia`, waited for in a local loop.
static Risposta Esegui(ClientHttp::Stato& d, const QByteArray& agente, QNetworkRequest richiesta, const OpzioniRichiesta& op,
                       const std::function<QNetworkReply*(QNetworkAccessManager&, QNetworkRequest&)>& invia)
{
    const QUrl url = richiesta.url();
    // Refused before anything is sent: a relative address, one without a host, or a scheme such as
    // ftp or file.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) || url.host().isEmpty())
        throw ErroreHttp(ErroreHttp::Tipo::Indirizzo, QStringLiteral("Indirizzo non valido: %1").arg(url.toString()));
    // The local loop still delivers timers and signals, so a handler can call back into the same
    // client while a transfer waits. This guard keeps the single corrente and annullato from being
    // shared by two transfers.
    if (d.corrente)
        throw ErroreHttp(ErroreHttp::Tipo::Connessione, QStringLiteral("Un altro trasferimento è in corso"));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Adds to the default authorities, it does not replace them.
    if (!d.ca.isEmpty())
        tls.addCaCertificates(d.ca);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    richiesta.setSslConfiguration(tls);
    richiesta.setHeader(QNetworkRequest::UserAgentHeader, agente);
    // The followed policy refuses a step from https down to http. With seguiRedirect off, a 3xx
    // reply comes back to the caller as an ordinary Risposta.
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           op.seguiRedirect ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
    richiesta.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    richiesta.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Set after the agent, and after the Content-Type chosen by post, so a header of the same name
    // given by the caller replaces them.
    for (const auto& [n, v] : op.intestazioni)
        richiesta.setRawHeader(n, v);
    if (op.progressoInvio)
        richiesta.setAttribute(QNetworkRequest::EmitAllUploadProgressSignalsAttribute, true);
    // This limit aborts the reply inside Qt without setting scaduto, so it surfaces as
    // Connessione, while the overall deadline surfaces as Scaduto.
    if (op.inattivitaMs > 0)
        richiesta.setTransferTimeout(op.inattivitaMs);

    d.annullato = false;
    QNetworkReply* reply = invia(d.rete, richiesta);
    // The manager does not delete replies by itself, so this owner frees the reply on every way
    // out, exceptions included.
    std::unique_ptr<QNetworkReply> proprietario(reply);
    d.corrente = reply;

    bool scaduto = false;
    bool erroreScrittura = false;
    QEventLoop loop;
    QTimer scadenza;
    scadenza.setSingleShot(true);
    std::exception_ptr errore;
    CollegaInterno(&scadenza, &QTimer::timeout, reply, errore, [&] {
        scaduto = true;
        reply->abort();
    });
    CollegaInterno(reply, &QNetworkReply::finished, &loop, errore, [&loop] { loop.quit(); });
    if (op.destinazione) {
        CollegaInterno(reply, &QNetworkReply::readyRead, reply, errore, [&] {
            // redirect bodies are not part of the file
            const QVariant stato = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Read before the status is tested, so that a redirect's body is taken out of the
            // buffer and dropped instead of reaching the file later.
            const QByteArray blocco = reply->readAll();
            if (stato.isValid() && stato.toInt() >= 300 && stato.toInt() < 400)
                return;
            if (op.destinazione->write(blocco) != blocco.size()) {
                erroreScrittura = true;
                reply->abort();
            }
        });
    }
    // a progress callback that answers false cancels; one that throws aborts
    const auto progresso = [&](const Progresso& richiamo) {
        // Holds richiamo by reference: it is a member of op, which outlives the loop.
        return [&d, reply, &richiamo](qint64 fatti, qint64 totale) {
            bool continua = false;
            try {
                continua = richiamo(fatti, totale);
            } catch (...) {
                // The rethrown exception is caught by the CollegaInterno wrapper and kept in
                // errore; the abort is what ends the loop so that it can be rethrown below.
                reply->abort();
                throw;
            }
            if (!continua) {
                d.annullato = true;
                reply->abort();
            }
        };
    };
    if (op.progressoRicezione)
        CollegaInterno(reply, &QNetworkReply::downloadProgress, reply, errore, progresso(op.progressoRicezione));
    if (op.progressoInvio)
        CollegaInterno(reply, &QNetworkReply::uploadProgress, reply, errore, progresso(op.progressoInvio));
    if (op.scadenzaMs > 0)
        scadenza.start(op.scadenzaMs);
    // A reply can already be finished here, and a quit sent before exec is lost, so the loop would
    // wait for a signal that has already passed. User input is held back while waiting; timers and
    // network events still run.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    scadenza.stop();
    // Cleared before any of the throws below, otherwise the next request would be refused as a
    // second transfer.
    d.corrente = nullptr;
    if (errore) {
        reply->abort();
        std::rethrow_exception(errore);
    }

    // User info and query are left out because this text goes into the error details.
    const QString indirizzo = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    // Deadline, cancel and write failure each abort the reply, so they must be tested before
    // reply->error(), which would report them all as a plain connection failure.
    if (scaduto)
        throw ErroreHttp(ErroreHttp::Tipo::Scaduto, QStringLiteral("Il server %1 non ha risposto in tempo").arg(url.host()), indirizzo);
    if (d.annullato)
        throw ErroreHttp(ErroreHttp::Tipo::Annullato, QStringLiteral("Trasferimento annullato"), indirizzo);
    if (erroreScrittura)
        throw ErroreHttp(ErroreHttp::Tipo::Connessione, QStringLiteral("Impossibile scrivere il file ricevuto"), indirizzo);

    const QVariant stato = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError erroreRete = reply->error();
    // an HTTP status is an answer; a cut transfer with a status is not
    const bool erroreDiStato = erroreRete >= QNetworkReply::ContentAccessDenied && erroreRete <= QNetworkReply::UnknownServerError
                               && erroreRete != QNetworkReply::ProtocolUnknownError && erroreRete != QNetworkReply::ProtocolFailure;
    // A 404 sets a content error inside the range above, so it becomes a Risposta with stato 404.
    // A connection closed halfway through a 200 has a valid status but an error outside the range,
    // so it throws.
    if (!stato.isValid() || (erroreRete != QNetworkReply::NoError && !erroreDiStato)) {
        const ErroreHttp::Tipo tipo = ErroreCertificato(erroreRete) ? ErroreHttp::Tipo::Certificato : ErroreHttp::Tipo::Connessione;
        throw ErroreHttp(tipo, QStringLiteral("Connessione al server %1 non riuscita").arg(url.host()),
                         indirizzo + QStringLiteral(": ") + reply->errorString());
    }

    Risposta r;
    r.stato = stato.toInt();
    r.url = reply->url();
    for (const auto& [n, v] : reply->rawHeaderPairs())
        r.intestazioni.append({n, v});
    const QVariant lunghezza = reply->header(QNetworkRequest::ContentLengthHeader);
    // A Content-Length of 0 is kept as 0; without the header the -1 default stays.
    if (lunghezza.isValid())
        r.lunghezza = lunghezza.toLongLong();
    if (op.destinazione) {
        // Takes the bytes that no readyRead handler has consumed by the time the reply finishes.
        const QByteArray resto = reply->readAll();
        if (!resto.isEmpty() && op.destinazione->write(resto) != resto.size())
            throw ErroreHttp(ErroreHttp::Tipo::Connessione, QStringLiteral("Impossibile scrivere il file ricevuto"), indirizzo);
    } else {
        r.corpo = reply->readAll();
    }
    return r;
}

Risposta ClientHttp::get(const QUrl& url, const OpzioniRichiesta& opzioni)
{
    return Esegui(*d, m_agente, QNetworkRequest(url), opzioni, [](QNetworkAccessManager& rete, QNetworkRequest& r) { return rete.get(r); });
}

Risposta ClientHttp::head(const QUrl& url, const OpzioniRichiesta& opzioni)
{
    return Esegui(*d, m_agente, QNetworkRequest(url), opzioni, [](QNetworkAccessManager& rete, QNetworkRequest& r) { return rete.head(r); });
}

Risposta ClientHttp::post(const QUrl& url, const QByteArray& corpo, const QByteArray& tipo, const OpzioniRichiesta& opzioni)
{
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, tipo);
    return Esegui(*d, m_agente, r, opzioni, [&corpo](QNetworkAccessManager& rete, QNetworkRequest& q) { return rete.post(q, corpo); });
}

Risposta ClientHttp::postModulo(const QUrl& url, const QList<QPair<QString, QString>>& campi, const OpzioniRichiesta& opzioni)
{
    return post(url, CodificaModulo(campi), "application/x-www-form-urlencoded", opzioni);
}

Risposta ClientHttp::postMultipart(const QUrl& url, const QList<ParteMultipart>& parti, const OpzioniRichiesta& opzioni)
{
    // Owned here until Esegui returns, because the reply reads the parts and their files while
    // sending. The reply is destroyed inside Esegui, hence before this body.
    auto multi = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const ParteMultipart& p : parti) {
        QHttpPart parte;
        QByteArray disposizione = "form-data; name=\"" + p.nome.toUtf8() + '"';
        if (!p.percorsoFile.isEmpty()) {
            // The body is the parent, so the open files close with it, also when a later part
            // throws.
            auto* file = new QFile(p.percorsoFile, multi.get());
            if (!file->open(QIODevice::ReadOnly))
                throw ErroreHttp(ErroreHttp::Tipo::Connessione, QStringLiteral("Impossibile leggere il file %1").arg(p.percorsoFile),
                                 file->errorString());
            const QString nomeFile = QFileInfo(p.percorsoFile).fileName();
            // A quote would end the filename early, so it becomes an underscore: a"b.txt is sent
            // as a_b.txt.
            disposizione += "; filename=\"" + nomeFile.toUtf8().replace('"', "_") + '"';
            parte.setBodyDevice(file);
        } else {
            parte.setBody(p.valore);
        }
        parte.setRawHeader("Content-Disposition", disposizione);
        if (!p.tipo.isEmpty())
            parte.setRawHeader("Content-Type", p.tipo);
        for (const auto& [n, v] : p.intestazioni)
            parte.setRawHeader(n, v);
        multi->append(parte);
    }
    QNetworkRequest r(url);
    QHttpMultiPart* corpo = multi.get();
    Risposta risposta = Esegui(*d, m_agente, r, opzioni, [corpo](QNetworkAccessManager& rete, QNetworkRequest& q) { return rete.post(q, corpo); });
    return risposta;
}

} // namespace vx::http

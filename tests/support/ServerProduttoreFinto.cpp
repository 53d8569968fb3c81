/*
 * Runs an HTTP and an HTTPS listener on one worker thread and answers from a Dati object that the
 * test thread changes through the setters. Each accepted socket gets a Connessione, which gathers
 * bytes until one request is complete, has Dati::Rispondi record it and choose the reply, then
 * sends that reply as the current scenario alters it and closes. Dati's mutex covers the settings
 * and the request log. The constructor writes the authority file and waits until the ports are
 * known; the destructor joins the thread before Dati is destroyed.
 */
#include "support/ServerProduttoreFinto.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace vx::test {

// The first match wins, and a missing name and a name without a value both come back empty. A '+'
// stays a '+' here, unlike in LeggiModulo.
QByteArray RichiestaRicevuta::parametro(const QByteArray& nome) const
{
    const int q = percorso.indexOf('?');
    if (q < 0)
        return {};
    for (const QByteArray& coppia : percorso.mid(q + 1).split('&')) {
        const int uguale = coppia.indexOf('=');
        const QByteArray n = uguale < 0 ? coppia : coppia.left(uguale);
        if (QByteArray::fromPercentEncoding(n) == nome)
            return uguale < 0 ? QByteArray() : QByteArray::fromPercentEncoding(coppia.mid(uguale + 1));
    }
    return {};
}

QList<QPair<QByteArray, QByteArray>> LeggiModulo(const QByteArray& corpo)
{
    QList<QPair<QByteArray, QByteArray>> campi;
    // Splitting an empty array gives one empty piece, which would show up as a field without a
    // name.
    if (corpo.isEmpty())
        return campi;
    for (const QByteArray& coppia : corpo.split('&')) {
        const int uguale = coppia.indexOf('=');
        QByteArray n = uguale < 0 ? coppia : coppia.left(uguale);
        QByteArray v = uguale < 0 ? QByteArray() : coppia.mid(uguale + 1);
        // The '+' signs are turned into blanks before percent-decoding, so an encoded plus
        // survives: "a+b%2Bc" becomes "a b+c".
        n.replace('+', ' ');
        v.replace('+', ' ');
        campi.append({QByteArray::fromPercentEncoding(n), QByteArray::fromPercentEncoding(v)});
    }
    return campi;
}

static QMap<QByteArray, QByteArray> LeggiIntestazioni(const QByteArray& blocco)
{
    QMap<QByteArray, QByteArray> out;
    for (const QByteArray& riga : blocco.split('\n')) {
        const QByteArray r = riga.trimmed();
        const int due = r.indexOf(':');
        if (due > 0)
            out.insert(r.left(due).trimmed().toLower(), r.mid(due + 1).trimmed());
    }
    return out;
}

static QByteArray ParametroIntestazione(const QByteArray& valore, const QByteArray& nome)
{
    for (QByteArray pezzo : valore.split(';')) {
        pezzo = pezzo.trimmed();
        // The name must open the piece, so a search for "name" does not stop at "filename=".
        if (pezzo.startsWith(nome + '=')) {
            QByteArray v = pezzo.mid(nome.size() + 1);
            if (v.startsWith('"') && v.endsWith('"') && v.size() >= 2)
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

// Walks from separator to separator. A missing boundary gives an empty list, and a malformed part
// ends the walk with the parts read so far.
QList<ParteRicevuta> LeggiMultipart(const RichiestaRicevuta& r)
{
    QList<ParteRicevuta> parti;
    const QByteArray confine = ParametroIntestazione(r.intestazioni.value("content-type"), "boundary");
    if (confine.isEmpty())
        return parti;
    const QByteArray separatore = "--" + confine;
    qsizetype pos = r.corpo.indexOf(separatore);
    while (pos >= 0) {
        pos += separatore.size();
        // Two dashes right after the separator mark the end of the whole body.
        if (r.corpo.mid(pos, 2) == "--")
            break;
        pos += 2; // CR LF
        const qsizetype fineTesta = r.corpo.indexOf("\r\n\r\n", pos);
        // The CR LF before a separator belongs to the separator, not to the content, so searching
        // for both together keeps binary parts exact to the byte.
        const qsizetype prossimo = r.corpo.indexOf("\r\n" + separatore, pos);
        // A blank line found beyond the next separator belongs to a later part, so this one has no
        // complete header block.
        if (fineTesta < 0 || prossimo < 0 || fineTesta > prossimo)
            break;
        ParteRicevuta p;
        p.intestazioni = LeggiIntestazioni(r.corpo.mid(pos, fineTesta - pos));
        const QByteArray disp = p.intestazioni.value("content-disposition");
        p.nome = ParametroIntestazione(disp, "name");
        p.nomeFile = ParametroIntestazione(disp, "filename");
        p.corpo = r.corpo.mid(fineTesta + 4, prossimo - fineTesta - 4);
        parti.append(p);
        // Steps over the CR LF only, leaving pos on the separator, where the top of the loop
        // expects it.
        pos = prossimo + 2;
    }
    return parti;
}

namespace {

// Certificates made once per test program: an authority, a server certificate it signed
// for 127.0.0.1 and localhost, and a self-signed one nobody trusts.
struct Certificati {
    // certPem goes with chiavePem and erratoPem with chiaveErrataPem; a certificate served with
    // the other key would break the handshake.
    QByteArray caPem, certPem, chiavePem, erratoPem, chiaveErrataPem;
};

QByteArray Pem(X509* x)
{
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    char* dati = nullptr;
    // The pointer leads into the BIO's own buffer, so the bytes are copied before BIO_free.
    const long n = BIO_get_mem_data(b, &dati);
    QByteArray out(dati, n);
    BIO_free(b);
    return out;
}

QByteArray Pem(EVP_PKEY* k)
{
    BIO* b = BIO_new(BIO_s_mem());
    // No cipher is given, so the key is written unencrypted and can be loaded without a
    // passphrase.
    PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
    char* dati = nullptr;
    const long n = BIO_get_mem_data(b, &dati);
    QByteArray out(dati, n);
    BIO_free(b);
    return out;
}

// Adds one extension from its text form. Values such as "hash" and "keyid" are worked out from the
// certificates in the context, so the subject's public key and the issuer's key identifier must
// already be in place.
void Estensione(X509* x, X509* emittente, int nid, const char* valore)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emittente, x, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valore);
    if (!e)
        throw std::runtime_error("certificate extension");
    // X509_add_ext stores a copy, so the extension is still ours to free.
    X509_add_ext(x, e, -1);
    X509_EXTENSION_free(e);
}

// Without an issuer the certificate names and signs itself. With one, chiaveEmittente must be the
// issuer's key. The caller frees the result.
X509* Certificato(EVP_PKEY* chiave, const char* cn, X509* emittente, EVP_PKEY* chiaveEmittente, bool autorita, long seriale)
{
    X509* x = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), seriale);
    // Valid from an hour ago until 30 days from now.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 30);
    X509_set_pubkey(x, chiave);
    X509_NAME* nome = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Prove"), -1, -1, 0);
    X509* firmatario = emittente ? emittente : x;
    X509_set_issuer_name(x, X509_get_subject_name(firmatario));
    Estensione(x, firmatario, NID_subject_key_identifier, "hash");
    if (autorita) {
        Estensione(x, firmatario, NID_basic_constraints, "critical,CA:TRUE");
        Estensione(x, firmatario, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        Estensione(x, firmatario, NID_basic_constraints, "CA:FALSE");
        Estensione(x, firmatario, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        Estensione(x, firmatario, NID_ext_key_usage, "serverAuth");
        // Clients compare the host they dialled with these entries; an address used in the URL
        // needs the IP form.
        Estensione(x, firmatario, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    if (emittente)
        Estensione(x, firmatario, NID_authority_key_identifier, "keyid:always");
    // The signature covers everything set above, so it has to come last.
    X509_sign(x, chiaveEmittente ? chiaveEmittente : chiave, EVP_sha256());
    return x;
}

const Certificati& CertificatiProva()
{
    // The initialisation of a local static runs once even with several threads, which matters
    // because both the test thread and the server threads get here.
    static const Certificati c = [] {
        Certificati out;
        EVP_PKEY* kCa = EVP_EC_gen("P-256");
        EVP_PKEY* kSrv = EVP_EC_gen("P-256");
        EVP_PKEY* kBad = EVP_EC_gen("P-256");
        X509* ca = Certificato(kCa, "Autorita di prova", nullptr, nullptr, true, 1);
        X509* srv = Certificato(kSrv, "127.0.0.1", ca, kCa, false, 2);
        // Same name and same extensions as a server certificate, but signed by itself, so a client
        // that trusts only the test authority refuses it on trust and not on the host name.
        X509* bad = Certificato(kBad, "127.0.0.1", nullptr, nullptr, false, 3);
        out.caPem = Pem(ca);
        out.certPem = Pem(srv);
        out.chiavePem = Pem(kSrv);
        out.erratoPem = Pem(bad);
        out.chiaveErrataPem = Pem(kBad);
        X509_free(ca);
        X509_free(srv);
        X509_free(bad);
        EVP_PKEY_free(kCa);
        EVP_PKEY_free(kSrv);
        EVP_PKEY_free(kBad);
        return out;
    }();
    return c;
}

// Built from brace lists in this order (status, body, type); moving a field would change the
// meaning of the returns in Rispondi.
struct Risposta {
    int stato = 200;
    QByteArray corpo;
    QByteArray tipo = "text/html; charset=utf-8";
};

struct FileAliquote {
    QString codice;
    QByteArray contenuto;
    QDateTime modifica;
};

QByteArray Motivo(int stato)
{
    switch (stato) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// The mutex guards the fields from scenario to ricevute. fileCA is written before the thread
// starts, and the ports are atomic because they are read without the lock; port 0 means that
// listening failed.
struct ServerProduttoreFinto::Dati {
    mutable QMutex mutex;
    Scenario scenario = Scenario::Normale;
    int ritardoMs = 15000;
    QList<FileAliquote> aliquote;
    QByteArray elenco;
    bool elencoFisso = false;
    QByteArray versione = "ANNO=2021<br>VERSIONE=10.01a<br>";
    QMap<QString, QByteArray> installer;
    QString email, password;
    QByteArray codiceCliente = "0";
    int statoTicket = 200;
    QMap<QByteArray, Risposta> fisse;
    QList<RichiestaRicevuta> ricevute;

    QTemporaryDir cartella;
    QString fileCA;
    std::atomic<quint16> portaHttp{0}, portaHttps{0};
    QThread* thread = nullptr;
    QSemaphore pronto;

    Risposta Rispondi(const RichiestaRicevuta& r);
};

Risposta ServerProduttoreFinto::Dati::Rispondi(const RichiestaRicevuta& r)
{
    QMutexLocker lock(&mutex);
    // Recorded before any choice, so requests that end in 404 appear in the log too.
    ricevute.append(r);
    const QByteArray percorso = r.soloPercorso();
    // Fixed replies come first and can therefore override any of the built-in addresses below.
    if (fisse.contains(percorso))
        return fisse.value(percorso);
    if (percorso == "/vexbin/getdir.aspx" && r.parametro("dir") == "archivi/vq4/2021") {
        if (elencoFisso)
            return {200, elenco};
        // the server's own directory listing: one entry per file, name and time of change
        QByteArray out = "[To Parent Directory]<br><br>";
        for (const FileAliquote& f : aliquote) {
            // Code "A001" with 5 bytes of content gives "A001.xml   2021-03-01 10:00:00   5<br>".
            const QByteArray nome = (f.codice + QStringLiteral(".xml")).toLatin1();
            out += nome + "   " + f.modifica.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + "   "
                   + QByteArray::number(f.contenuto.size()) + "<br>";
        }
        return {200, out};
    }
    if (percorso.startsWith("/archivi/vq4/2021/") && percorso.toLower().endsWith(".xml")) {
        // 18 is the length of the folder prefix and 4 that of ".xml": a path of 26 characters
        // ending in "A001.xml" leaves 26 - 18 - 4 = 4, "A001". Case is ignored in the code and in
        // the suffix, not in the folder.
        const QString codice = QString::fromLatin1(percorso.mid(18, percorso.size() - 18 - 4));
        for (const FileAliquote& f : aliquote)
            if (f.codice.compare(codice, Qt::CaseInsensitive) == 0)
                return {200, f.contenuto, "text/xml"};
        return {404, "Not found"};
    }
    if (percorso == "/vexbin/update.aspx")
        return {200, versione};
    if (percorso.startsWith("/download/")) {
        const QString nome = QString::fromUtf8(percorso.mid(10));
        if (installer.contains(nome))
            return {200, installer.value(nome), "application/octet-stream"};
        return {404, "Not found"};
    }
    if (percorso == "/vexbin/insertticket.aspx") {
        const QByteArray modo = r.parametro("mode");
        if (modo == "login") {
            // With no email set every login is refused. A refusal is still status 200, so the
            // client has to read the body to tell.
            if (!email.isEmpty() && QString::fromUtf8(r.parametro("email")) == email
                && QString::fromUtf8(r.parametro("password")) == password)
                return {200, codiceCliente};
            return {200, "NOLOGIN"};
        }
        // An insert by another method than POST falls through to the 404 below.
        if (modo == "insert" && r.metodo == "POST")
            return {statoTicket, statoTicket == 200 ? QByteArray("OK") : QByteArray("Errore")};
    }
    return {404, "Not found"};
}

namespace {

// One connection: reads one request, answers it, closes.
class Connessione : public QObject {
public:
    // The object is a child of its socket and goes away with it once the connection ends. It keeps
    // a reference to Dati, which must outlive the server thread.
    Connessione(QTcpSocket* s, ServerProduttoreFinto::Dati& d, bool tls) : QObject(s), m_s(s), m_d(d), m_tls(tls)
    {
        QObject::connect(s, &QTcpSocket::readyRead, this, [this] { Leggi(); });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        if (auto* ssl = qobject_cast<QSslSocket*>(s))
            QObject::connect(ssl, &QSslSocket::sslErrors, s, [s](const QList<QSslError>&) { s->abort(); });
    }

private:
    // Runs at each arrival of data and parses the buffer again from the start. Until the request
    // is complete it returns without side effects other than the grown buffer, so a request may
    // come in pieces of any size.
    void Leggi()
    {
        // One request per connection: whatever arrives after it is ignored.
        if (m_fatto)
            return;
        m_buffer += m_s->readAll();
        const qsizetype fineTesta = m_buffer.indexOf("\r\n\r\n");
        if (fineTesta < 0)
            return;
        RichiestaRicevuta r;
        const QByteArray testa = m_buffer.left(fineTesta);
        const qsizetype primaRiga = testa.indexOf("\r\n");
        const QList<QByteArray> linea = testa.left(primaRiga < 0 ? testa.size() : primaRiga).split(' ');
        if (linea.size() < 2) {
            m_s->abort();
            return;
        }
        r.metodo = linea[0];
        r.percorso = linea[1];
        r.intestazioni = LeggiIntestazioni(primaRiga < 0 ? QByteArray() : testa.mid(primaRiga + 2));
        r.tls = m_tls;
        QByteArray corpo = m_buffer.mid(fineTesta + 4);
        if (r.intestazioni.value("transfer-encoding").toLower() == "chunked") {
            QByteArray pieno;
            qsizetype pos = 0;
            for (;;) {
                const qsizetype finRiga = corpo.indexOf("\r\n", pos);
                if (finRiga < 0)
                    return;
                bool ok = false;
                // Chunk sizes are hexadecimal and may carry an extension after ';', so "1a;x"
                // means 26 bytes.
                const qsizetype n = corpo.mid(pos, finRiga - pos).split(';').first().trimmed().toLongLong(&ok, 16);
                if (!ok) {
                    m_s->abort();
                    return;
                }
                if (n == 0)
                    break;
                // A chunk counts only with its data and closing CR LF. For "5", CR LF, "hello", CR
                // LF: finRiga is 1, 1 + 2 + 5 + 2 = 10 bytes are needed, and the next size line
                // starts at 10.
                if (corpo.size() < finRiga + 2 + n + 2)
                    return;
                pieno += corpo.mid(finRiga + 2, n);
                pos = finRiga + 2 + n + 2;
            }
            r.corpo = pieno;
        } else {
            // No Content-Length means an empty body, as in a plain GET.
            const qsizetype lunghezza = r.intestazioni.value("content-length", "0").toLongLong();
            if (corpo.size() < lunghezza)
                return;
            r.corpo = corpo.left(lunghezza);
        }
        // Set before replying, so data that arrives during a delayed reply cannot cause a second
        // answer.
        m_fatto = true;
        const Risposta risposta = m_d.Rispondi(r);
        Scenario scenario;
        int ritardo;
        {
            // Rispondi has released the mutex by now; it is not recursive, so the two locks must
            // not overlap.
            QMutexLocker lock(&m_d.mutex);
            scenario = m_d.scenario;
            ritardo = m_d.ritardoMs;
        }
        const bool head = r.metodo == "HEAD";
        // Everything is captured by value because a delayed reply runs after this method has
        // returned, and the QPointer tells whether the socket is still there.
        auto invia = [s = QPointer<QTcpSocket>(m_s), risposta, scenario, head] {
            if (!s)
                return;
            int stato = risposta.stato;
            QByteArray corpo = risposta.corpo;
            // Replaces the chosen reply whatever it was, fixed ones included; the request has been
            // recorded all the same.
            if (scenario == Scenario::Errore500) {
                stato = 500;
                corpo = "Errore del server";
            }
            qsizetype dichiarata = corpo.size();
            // A body of 100 bytes is announced as 164 and sent as 50, so the client sees the
            // connection close too early.
            if (scenario == Scenario::RispostaCorta) {
                dichiarata = corpo.size() + 64;
                corpo = corpo.left(corpo.size() / 2);
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(stato) + ' ' + Motivo(stato) + "\r\n";
            out += "Content-Type: " + risposta.tipo + "\r\n";
            out += "Content-Length: " + QByteArray::number(dichiarata) + "\r\n";
            out += "Connection: close\r\n\r\n";
            // HEAD gets the same headers as GET, with the length of the body it does not receive.
            if (!head)
                out += corpo;
            s->write(out);
            // Qt sends what is still waiting to be written before it closes the connection.
            s->disconnectFromHost();
        };
        if (scenario == Scenario::Lento)
            QTimer::singleShot(ritardo, m_s, invia);
        else
            invia();
    }

    using Scenario = ServerProduttoreFinto::Scenario;
    QTcpSocket* m_s;
    ServerProduttoreFinto::Dati& m_d;
    bool m_tls;
    bool m_fatto = false;
    QByteArray m_buffer;
};

class ServerTcp : public QTcpServer {
public:
    ServerTcp(ServerProduttoreFinto::Dati& d, bool tls) : m_d(d), m_tls(tls) {}

protected:
    // Takes the descriptor directly, so these sockets never enter the server's queue of pending
    // connections. As children of the server they are destroyed with it if still open.
    void incomingConnection(qintptr descrittore) override
    {
        if (!m_tls) {
            auto* s = new QTcpSocket(this);
            s->setSocketDescriptor(descrittore);
            new Connessione(s, m_d, false);
            return;
        }
        auto* s = new QSslSocket(this);
        if (!s->setSocketDescriptor(descrittore)) {
            delete s;
            return;
        }
        bool errato;
        {
            QMutexLocker lock(&m_d.mutex);
            // Read once per connection: a change of scenario does not touch a handshake already
            // begun, and plain HTTP is not affected by this one.
            errato = m_d.scenario == ServerProduttoreFinto::Scenario::CertificatoErrato;
        }
        const Certificati& c = CertificatiProva();
        s->setLocalCertificate(QSslCertificate(errato ? c.erratoPem : c.certPem, QSsl::Pem));
        s->setPrivateKey(QSslKey(errato ? c.chiaveErrataPem : c.chiavePem, QSsl::Ec, QSsl::Pem));
        s->setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
        // Created before encryption starts, so its handlers are connected when the first decrypted
        // data arrives.
        new Connessione(s, m_d, true);
        s->startServerEncryption();
    }

private:
    ServerProduttoreFinto::Dati& m_d;
    bool m_tls;
};

} // namespace

ServerProduttoreFinto::ServerProduttoreFinto(int durataMassimaSec) : d(std::make_unique<Dati>())
{
    const Certificati& c = CertificatiProva();
    d->fileCA = QDir(d->cartella.path()).filePath(QStringLiteral("ca-prova.pem"));
    QFile f(d->fileCA);
    if (!f.open(QIODevice::WriteOnly) || f.write(c.caPem) != c.caPem.size())
        throw std::runtime_error("cannot write the test authority");
    f.close();

    Dati* dati = d.get();
    d->thread = QThread::create([dati, durataMassimaSec] {
        ServerTcp http(*dati, false), https(*dati, true);
        // Port 0 lets the system pick a free port, so test programs running side by side do not
        // collide.
        const bool ok = http.listen(QHostAddress::LocalHost, 0) && https.listen(QHostAddress::LocalHost, 0);
        dati->portaHttp = ok ? http.serverPort() : 0;
        dati->portaHttps = ok ? https.serverPort() : 0;
        QTimer fine;
        fine.setSingleShot(true);
        // The timer lives in the server thread, so the slot runs there and currentThread() is the
        // thread to stop.
        QObject::connect(&fine, &QTimer::timeout, [] { QThread::currentThread()->quit(); });
        fine.start(durataMassimaSec * 1000);
        // Released only after both ports are stored, since the constructor reads them as soon as
        // it wakes.
        dati->pronto.release();
        QEventLoop ciclo; // QThread::quit ends it too
        if (ok)
            ciclo.exec();
        // After the time limit only the ports are gone; Dati remains, so the recorded requests can
        // still be read.
        http.close();
        https.close();
    });
    d->thread->start();
    d->pronto.acquire();
    if (!d->portaHttp)
        throw std::runtime_error("the test server could not listen on 127.0.0.1");
}

ServerProduttoreFinto::~ServerProduttoreFinto()
{
    // Has no effect if the time limit has already ended the thread. The wait is needed because the
    // thread uses a plain pointer to Dati.
    d->thread->quit();
    d->thread->wait();
    delete d->thread;
}

quint16 ServerProduttoreFinto::portaHttp() const { return d->portaHttp; }
quint16 ServerProduttoreFinto::portaHttps() const { return d->portaHttps; }

QUrl ServerProduttoreFinto::indirizzoHttp() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(portaHttp()));
}

QUrl ServerProduttoreFinto::indirizzoHttps() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(portaHttps()));
}

QString ServerProduttoreFinto::fileCA() const { return d->fileCA; }

void ServerProduttoreFinto::impostaScenario(Scenario s, int ritardoMs)
{
    QMutexLocker lock(&d->mutex);
    d->scenario = s;
    d->ritardoMs = ritardoMs;
}

// A code already present is updated in place and keeps its position in the listing; here the
// comparison is exact about case.
void ServerProduttoreFinto::impostaFileAliquote(const QString& codice, const QByteArray& contenuto, const QDateTime& modifica)
{
    QMutexLocker lock(&d->mutex);
    for (FileAliquote& f : d->aliquote)
        if (f.codice == codice) {
            f.contenuto = contenuto;
            f.modifica = modifica;
            return;
        }
    d->aliquote.append({codice, contenuto, modifica});
}

void ServerProduttoreFinto::impostaElenco(const QByteArray& testo)
{
    QMutexLocker lock(&d->mutex);
    d->elenco = testo;
    // From now on the listing no longer follows impostaFileAliquote, though the files themselves
    // are still served as set.
    d->elencoFisso = true;
}

// Takes no lock itself, because the method it calls does. "2021", "10.02" and "u" give
// "ANNO=2021<br>VERSIONE=10.02<br>u".
void ServerProduttoreFinto::impostaVersione(const QString& annoEdizione, const QString& versione, const QString& linkInstaller)
{
    impostaRispostaVersione(("ANNO=" + annoEdizione + "<br>VERSIONE=" + versione + "<br>" + linkInstaller).toUtf8());
}

void ServerProduttoreFinto::impostaRispostaVersione(const QByteArray& testo)
{
    QMutexLocker lock(&d->mutex);
    d->versione = testo;
}

QUrl ServerProduttoreFinto::impostaInstaller(const QString& nome, const QByteArray& contenuto)
{
    QMutexLocker lock(&d->mutex);
    d->installer.insert(nome, contenuto);
    // Works while the mutex is held only because the port is read from an atomic; a lock in
    // portaHttps would deadlock here.
    QUrl u = indirizzoHttps();
    u.setPath(QStringLiteral("/download/") + nome);
    return u;
}

void ServerProduttoreFinto::impostaCredenziali(const QString& email, const QString& password, const QByteArray& codiceCliente)
{
    QMutexLocker lock(&d->mutex);
    d->email = email;
    d->password = password;
    d->codiceCliente = codiceCliente;
}

void ServerProduttoreFinto::impostaStatoTicket(int stato)
{
    QMutexLocker lock(&d->mutex);
    d->statoTicket = stato;
}

void ServerProduttoreFinto::impostaRisposta(const QByteArray& percorso, int stato, const QByteArray& corpo, const QByteArray& tipo)
{
    QMutexLocker lock(&d->mutex);
    // A second call for the same path replaces the first. The lookup uses the path without its
    // query, so a key containing '?' would never match.
    d->fisse.insert(percorso, Risposta{stato, corpo, tipo});
}

QList<RichiestaRicevuta> ServerProduttoreFinto::richieste() const
{
    QMutexLocker lock(&d->mutex);
    // A copy taken under the lock; requests that arrive later do not appear in it.
    return d->ricevute;
}

// Empties the log only, so a test can look at the requests of its next step with all settings
// kept.
void ServerProduttoreFinto::dimenticaRichieste()
{
    QMutexLocker lock(&d->mutex);
    d->ricevute.clear();
}

} // namespace vx::test

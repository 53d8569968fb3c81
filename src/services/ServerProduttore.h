#pragma once
#include "core/ServerAliquote.h"
#include "platform/Http.h"

#include <QString>
#include <QUrl>

class QIODevice;

namespace vx {

class Impostazioni;

// Installation settings ([Installazione]) of the maker's web server.
// The rates archive, whole base address ("http://host" = port 80; "https://..." works too).
inline constexpr const char* ImpostazioneServerAliquote = "IndirizzoServerAliquote";
// The program update and the support tickets, over HTTPS ("https://host[:port]").
inline constexpr const char* ImpostazioneServerProduttore = "IndirizzoServerProduttore";
// A PEM file of authorities trusted besides the system's (tests, private installations).
inline constexpr const char* ImpostazioneCertificatiServer = "CertificatiCAServer";

// Program code, version and edition year the server is told.
inline constexpr int CodiceProdotto = 25;
inline constexpr const char* VersioneProgramma = "10.01a";
inline constexpr const char* AnnoEdizione = "2021";

struct IndirizziServerProduttore {
    QUrl aliquote;     // base address of the rates archive
    QUrl sicuro;       // base address of the HTTPS services
    QString fileCA;    // extra authorities ("" = the system's only)
    // From the settings; an address that is missing or not http(s) stays empty (every
    // request to it then fails as an address error).
    static IndirizziServerProduttore DaImpostazioni(const Impostazioni& impostazioni);
};

// What a support ticket sends (multipart parts in this order: email, licenza,
// codicequentora, prodotto, problema, allegato).
struct DatiTicket {
    QString email;
    QString licenza;
    qint64 codiceQuentora = 0;
    QString problema;
    QString allegato; // path of the ZIP file; the part is sent only when the file exists
};

// The one client of the maker's web server: every request the program makes to it.
// Calls throw http::ErroreHttp when no reply came; replies of any status are returned.
class ServerProduttore : public InterfacciaServerAliquote {
public:
    explicit ServerProduttore(IndirizziServerProduttore indirizzi);
    ~ServerProduttore() override;

    const IndirizziServerProduttore& indirizzi() const { return m_indirizzi; }
    http::ClientHttp& client() { return m_client; }

    // GET /vexbin/getdir.aspx?dir=archivi/vq4/2021 on the rates archive.
    http::Risposta ElencoAliquote(int scadenzaMs) override;
    // GET /archivi/vq4/2021/<codice>.xml on the rates archive.
    http::Risposta FileAliquote(const QString& codice) override;
    void Annulla() override { m_client.annulla(); }

    // Whether a plain TCP connection to the rates archive's host and port opens within
    // `ms` (the update wizard's connectivity probe).
    bool Raggiungibile(int ms = 10000) const;
    // GET /vexbin/update.aspx?prodotto=25&versione=10.01a&anno=2021 over HTTPS.
    http::Risposta ControllaVersione();
    // HEAD of the installer's address as the server gave it (no user name or password).
    http::Risposta DimensioneInstaller(const QUrl& link);
    // GET of the installer into `file`; `progresso` may cancel.
    http::Risposta ScaricaInstaller(const QUrl& link, QIODevice& file, const http::Progresso& progresso = {});
    // GET /vexbin/insertticket.aspx?mode=login&email=..&password=.. over HTTPS.
    http::Risposta LoginTicket(const QString& email, const QString& password);
    // POST /vexbin/insertticket.aspx?mode=insert over HTTPS (multipart/form-data).
    http::Risposta InviaTicket(const DatiTicket& ticket, const http::Progresso& progressoInvio = {});

    // Address of `percorso` (with its query, kept as written) under `base`.
    static QUrl Indirizzo(const QUrl& base, const QString& percorsoEQuery);

private:
    IndirizziServerProduttore m_indirizzi;
    http::ClientHttp m_client;
    int m_scadenzaMs = 60000;
};

} // namespace vx

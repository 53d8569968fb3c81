#pragma once
#include "platform/Errors.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QIODevice;

// The program update: the version check on the maker's server, the download of a free
// update and the check of its detached signature.
namespace vx::services {

inline constexpr const char* VersioneInstallata = "10.01a";
inline constexpr const char* AnnoEdizioneInstallata = "2021";
// Installation setting ([Installazione]): PEM file of the public key the installers are
// signed with. Without it no download is ever handed on.
inline constexpr const char* ImpostazioneChiaveAggiornamenti = "ChiavePubblicaAggiornamenti";

// A reply of the server (any status); the calls throw Errore when no reply came.
struct RispostaAggiornamento {
    int stato = 0;
    QByteArray corpo;
    qint64 lunghezza = -1; // Content-Length, -1 when not sent
    QUrl url;              // the final address, after redirects
};

// Bytes done and expected (-1 unknown); false cancels the transfer.
using ProgressoAggiornamento = std::function<bool(qint64 fatti, qint64 totale)>;

// The requests of the update to the maker's server.
class InterfacciaServerAggiornamento {
public:
    virtual ~InterfacciaServerAggiornamento() = default;
    // The connectivity probe.
    virtual bool Raggiungibile() = 0;
    // GET of the version check.
    virtual RispostaAggiornamento ControllaVersione() = 0;
    // HEAD of the installer's address.
    virtual RispostaAggiornamento Dimensione(const QUrl& link) = 0;
    // GET of an address into `file`.
    virtual RispostaAggiornamento Scarica(const QUrl& link, QIODevice& file, const ProgressoAggiornamento& progresso) = 0;
};

// The three lines of the version reply ("<br>" between them, empty pieces dropped):
// edition year from character 6, version from character 10 (a leading non-digit
// dropped), the installer's address. Throws Errore with fewer than three lines.
struct VersioneServer {
    QString anno;
    QString versione;
    QString link;
};
VersioneServer LeggiRispostaVersione(const QByteArray& corpo);

// Versions compared by their numbers ("10.02" after "10.01", "10.10" after "10.9", any
// length without overflow) and then by their letter ("10.01b" after "10.01a", "10.01a"
// after "10.01"). <0, 0, >0.
int ConfrontaVersioni(const QString& a, const QString& b);

// cartella + "/setup" + the letters and digits of the version + ".exe".
QString NomeFileInstaller(const QString& cartella, const QString& versione);

// True when `firma` is a valid signature of the file's bytes under the PEM public key
// (RSA or EC with SHA-256, or Ed25519).
bool VerificaFirma(const QString& file, const QByteArray& firma, const QByteArray& chiavePem);

enum class TipoAggiornamento { Nessuno, APagamento, Gratuito };

struct ControlloAggiornamento {
    TipoAggiornamento tipo = TipoAggiornamento::Nessuno;
    VersioneServer server;
    qint64 dimensione = -1; // of a free update, from the HEAD request
};

// Asks the server for the latest version: nothing newer, a paid upgrade (another
// edition year) or a free update. Throws Errore when the server gives no usable reply
// (ErroreRispostaServer for a status other than 200) or an installer address that is
// not https.
class ErroreRispostaServer : public Errore {
public:
    using Errore::Errore;
};
ControlloAggiornamento ControllaAggiornamento(InterfacciaServerAggiornamento& server);

// Downloads the free update into `cartella` and checks it: status 200, every announced
// byte, an https address also after redirects, and its detached signature (the address
// + ".sig") valid under `chiavePem`. The installer's path; on any failure the file is
// removed and Errore thrown (ErroreAnnullato when the progress cancelled).
class ErroreAnnullato : public Errore {
public:
    using Errore::Errore;
};
QString ScaricaAggiornamento(InterfacciaServerAggiornamento& server, const ControlloAggiornamento& controllo,
                             const QString& cartella, const QByteArray& chiavePem,
                             const ProgressoAggiornamento& progresso = {});

} // namespace vx::services

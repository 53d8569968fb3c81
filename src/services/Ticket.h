#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "services/ServerProduttore.h"

// Support tickets: the attachments' ZIP file, the texts sent and the login reply.
namespace vx::services {

// The largest attachments' ZIP file that is sent (16 MiB).
inline constexpr qint64 DimensioneMassimaAllegati = 16777216;

// TempPath + "/TICKET_" + yyyy.mm.dd + "_" + hh.mm.ss + ".ZIP".
QString NomeZipTicket(const QString& cartellaTemp, const QDateTime& adesso);

// Zips the files under their own names; a name met again is stored with " (2)", " (3)"...
// before its extension, so every file is sent. Written whole under a temporary name and
// renamed. Throws Errore when a file cannot be read or the archive written.
void CreaZipAllegati(const QStringList& file, const QString& zip);

// True when a ZIP file of this size may be sent.
bool DimensioneAllegatiAmmessa(qint64 byte);
// The message for a ZIP file that is too large.
QString TestoAllegatiTroppoGrandi(qint64 byte);

// What identifies the installation in a ticket.
struct IntestazioneTicket {
    QString licenza;  // identification number ("" when none)
    QString titolare; // holder's name
    QString indirizzo, civico, comune, provincia, telefono, email;
};
// "DATI LICENZA" and the lines of the identification block.
QString DatiIntestazioneTicket(const IntestazioneTicket& i);

// The problem text: program and version, description, system information,
// identification block and the contact e-mail.
QString TestoProblema(const QString& descrizione, const QString& infoSistema, const QString& intestazione,
                      const QString& emailContatto);

// The login reply: nullopt for "NOLOGIN", else the customer's code read leniently
// (leading integer part, 0 when none).
std::optional<qint64> LeggiRispostaLogin(const QByteArray& corpo);

struct EsitoLogin {
    bool riuscito = false;
    qint64 codice = 0;  // the customer's code
    QString messaggio;  // to show: wrong credentials or no connection ("" otherwise)
};
// The login with the typed e-mail and password (sent encoded, never kept or logged).
EsitoLogin EseguiLogin(ServerProduttore& server, const QString& email, const QString& password);

enum class EsitoInvio { Inviato, Rifiutato, Errore }; // status 200, another status, no reply
EsitoInvio InviaTicket(ServerProduttore& server, const DatiTicket& ticket, const http::Progresso& progresso = {});

} // namespace vx::services

#pragma once
#include "platform/Errors.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QLocalSocket;

namespace vx {
namespace db {
class Table;
}
class Impostazioni;
} // namespace vx

namespace vx::imports {

// ---- The outside studio program QIRA Studio Tecnico ----
//
// Its tray process is found by the name of its executable (a setting) and reached on a
// local socket of the user's runtime folder named after the user. The lines (UTF-8, each
// ended by LF):
//   tray -> us, on connecting:  "QIRA <major>.<minor>.<release>.<build>"
//   us -> tray, the request:    "32771 <our handle> <TempPath>"
//   tray -> us, the answer:     "32771", once QIRASTUDIO.XML is written in TempPath.
// Our handle is the program's process id; it is also the first line of the drag texts
// this program would send.

// Installation setting ([Installazione]): the file name of the tray executable.
inline constexpr const char* ImpostazioneEseguibileQIRA = "EseguibileQIRA";
inline constexpr const char* EseguibileQIRAPredefinito = "QIRASTUDIOSYSTRAY.EXE";
inline constexpr int MessaggioQIRA = 32771;
inline constexpr const char* FileRispostaQIRA = "QIRASTUDIO.XML";
inline constexpr const char* TabellaCopiaQIRA = "QIRA_COPY_SOGGETTI";

// The text shown when the tray process is missing, unreachable or too old.
QString TestoQIRANonDisponibile();

struct VersioneQIRA {
    int maggiore = 1, minore = 0, rilascio = 8, build = 1; // what a tray that tells none counts as
    // "1.0.9.0"; false (and the version untouched) for any other text.
    bool leggi(const QString& testo);
    // Compared part by part: major, minor, release, build.
    bool almeno(const VersioneQIRA& minima) const;
};
inline constexpr VersioneQIRA VersioneMinimaQIRA{1, 0, 9, 0};

// The handle this program stands under (its process id).
qint64 HandleProgramma();

// Full path of the tray's socket: the runtime folder + "/qirastudio-" + user name.
QString PercorsoSocketQIRA();

// The request of "Importazione soggetti da QIRA Studio Tecnico" and its one answer. The
// answer counts only on the connection opened for the pending request, with a peer that
// is the tray process found, of the same user, on a socket file owned by the user and
// closed to everyone else; anything else arriving is ignored.
class CollegamentoQIRA : public QObject {
public:
    enum class Esito { Inviata, NonDisponibile };

    explicit CollegamentoQIRA(QObject* parent = nullptr);
    ~CollegamentoQIRA() override;

    // Runs when the answer to the pending request arrives (on the event loop).
    void ImpostaRisposta(std::function<void()> risposta) { m_risposta = std::move(risposta); }

    // Finds the running tray executable `eseguibile`, reads its version on the socket and,
    // when it is 1.0.9.0 or later, sends the request for `cartellaTemp` (waiting for the
    // tray's first line up to `attesaMs`). A new request drops the pending one.
    Esito Richiedi(const QString& eseguibile, const QString& cartellaTemp, int attesaMs = 3000);

    bool inAttesa() const { return m_inAttesa; }
    // The version the tray told on the last request (1.0.8.1 when none).
    const VersioneQIRA& versione() const { return m_versione; }
    // Drops the connection and the pending request.
    void Chiudi();

    // The first error of the answer handler (it is also kept from the event loop).
    std::exception_ptr errore() const { return m_errore; }

private:
    void leggi();

    std::unique_ptr<QLocalSocket> m_socket;
    std::function<void()> m_risposta;
    VersioneQIRA m_versione;
    bool m_inAttesa = false;
    std::exception_ptr m_errore;
};

// ---- The answer file: a client data set's XML data packet ----

struct CampoPacchetto {
    QString nome;
    QString tipo; // fieldtype: "string", "date", "i4"...
};

struct PacchettoDati {
    std::vector<CampoPacchetto> campi;
    // One row a map of field name to value: texts as QString, "date" fields as QDate,
    // "dateTime" fields as QDateTime. Fields without a value are absent.
    std::vector<QHash<QString, QVariant>> righe;
};

class ErrorePacchettoDati : public Errore {
public:
    using Errore::Errore;
};

inline constexpr qsizetype MassimaDimensionePacchetto = 16 * 1024 * 1024;
inline constexpr int MassimeRighePacchetto = 100000;
inline constexpr int MassimiCampiPacchetto = 1000;

// Reads a data packet (DATAPACKET, METADATA/FIELDS/FIELD, ROWDATA/ROW). UTF-8 or UTF-16,
// or Windows-1252 / ISO-8859-1 when the declaration says so. A document type declaration
// (and with it every entity of its own), a text past the limits above, a value that does
// not fit its field's type or any other shape throw ErrorePacchettoDati.
PacchettoDati LeggiPacchettoDati(const QByteArray& xml);

// The packet's rows appended to SOGGETTI by the taxpayer mapping (persons and others),
// each row its own transaction. Returns the rows written.
int ImportaSoggettiQIRA(db::Table& soggetti, const PacchettoDati& pacchetto);
// The rows appended to CONTITOLARI of declaration `idDichiarazione`, ORDINE equal to the
// new IDUNICO, each row its own transaction. Returns the rows written (none without a
// declaration).
int ImportaContitolariQIRA(db::Table& contitolari, qint64 idDichiarazione, const PacchettoDati& pacchetto);

// LeggiXMLQIRA: TempPath/QIRASTUDIO.XML read into the taxpayers or, with `lContitolari`,
// into the co-owners of `idDichiarazione`; the tables' controls are disabled meanwhile.
// -1 when there is no such file; otherwise the rows written. The file stays. A file that
// does not load throws ErrorePacchettoDati and writes nothing.
int LeggiXMLQIRA(const QString& cartellaTemp, bool lContitolari, db::Table& soggetti, db::Table& contitolari,
                 qint64 idDichiarazione);

// ---- Taxpayers dropped in the format "CorvaneDrag" ----

inline constexpr const char* FormatoTrascinamento = "CorvaneDrag";

// The folder named by a drag text: two non-empty lines (CR LF between them) whose first,
// read leniently as a number, is not `proprioHandle`, and whose second is an existing
// local folder (its canonical path). Empty for any other text.
QString CartellaTrascinata(const QString& testo, qint64 proprioHandle);

// The rows of QIRA_COPY_SOGGETTI in `cartella` (opened read-only) appended to `soggetti`:
// same-named fields, LDINAS, LDIRES and LSEDELEG in upper case; each row its own
// transaction. 0 when the folder holds no such table.
int CopiaSoggettiTrascinati(const QString& cartella, db::Table& soggetti);

} // namespace vx::imports

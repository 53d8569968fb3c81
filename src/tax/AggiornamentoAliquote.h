#pragma once
#include "tax/FileAliquote.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vx {

class Archivio;
class InterfacciaServerAliquote;

namespace db {
class Table;
}

// One entry of the rates server's listing: the file name (characters 1 to 8) and the time
// of its last change.
struct VoceElencoAliquote {
    QString file;
    QDateTime modifica;
};
// The file entries of a listing, in listing order: entries separated by "<br>", those
// whose upper-case text holds ".XML", with a valid date and time at their fixed positions.
QList<VoceElencoAliquote> LeggiElencoAliquote(const QByteArray& testo);

// An item of the bulk update's list.
struct VoceAggiornamento {
    QString file;       // as listed (code + ".xml")
    QString codice;     // the file name without ".xml"
    QString testo;      // the municipality's name once matched, else the file name
    bool abbinata = false;
    bool spuntata = false;
    QString percorso;   // local file of the item ("" = from the server)
};

// Where the bulk update takes its files from.
enum class OrigineAliquote { Web, Cartella, FileScelto };

// The bulk rates update without its window: lists the files, matches them to
// municipalities, applies the checked ones in list order. Each municipality's file is
// downloaded (or read) and parsed whole before any of its rows changes; its rates rows
// change in one transaction.
class AggiornamentoAliquote {
public:
    // `server` is needed for the web origin only (not owned).
    AggiornamentoAliquote(const Archivio& archivio, InterfacciaServerAliquote* server);

    // The listing's watchdog: a listing download running longer is cut (and throws).
    int scadenzaElencoMs = 10000;

    // Web: downloads the listing; on status 200 adds, in listing order, the files changed
    // after `ultimoControllo`. Throws http::ErroreHttp when the download fails or is cut.
    bool CercaAggiornamentiWeb(const QDateTime& ultimoControllo);
    // The "*.XML" files of SystemPath/`cartella` (no subfolders).
    bool CercaAggiornamentiLocali(const QString& cartella);
    // One file chosen by the user; its folder holds the files of the other items.
    void AggiungiFileScelto(const QString& percorso);
    // Matches every item to the municipality of its code; matched items are checked and
    // show the municipality's name. Returns how many matched.
    int AbbinaComuniXML();

    OrigineAliquote origine() const { return m_origine; }
    QList<VoceAggiornamento>& voci() { return m_voci; }
    const QList<VoceAggiornamento>& voci() const { return m_voci; }

    // Applies the checked items in list order, unchecking each once done (also when its
    // file was skipped); `dopoVoce` runs after each. An error stops the run: the items
    // still checked are the ones left to do.
    void Aggiorna(const std::function<void(int)>& dopoVoce = {});
    // One item: false when its file could not be had or read, its municipality was not
    // found or does not want updates.
    bool AggiornaVoce(const VoceAggiornamento& voce);

private:
    const Archivio& m_archivio;
    InterfacciaServerAliquote* m_server;
    OrigineAliquote m_origine = OrigineAliquote::Web;
    QString m_cartella; // local folder of the files
    QList<VoceAggiornamento> m_voci;
};

// Applies a parsed file to municipality `codice` by the bulk rules (replace-all or merge on
// CODICE;SUBCODICE, the header fields of COMUNI). Nothing changes when the municipality's
// NONAGGIORNARE is on or no municipality has that code; returns whether it was applied.
bool ApplicaFileAliquote(const Archivio& archivio, const QString& codice, const FileAliquoteLetto& file);

// The single update of one municipality (the current row of `comuni`, its ALIQUOTE rows
// the range of `aliquote`): downloads its file and, when the user confirms, replaces its
// rates with the file's, sets DELIBERA2021 and VERSAMENTOMINIMO from the header. Says
// "Nessun aggiornamento presente per il comune di ..." when there is no valid file. Returns
// whether the rates were replaced.
bool AggiornaAliquoteComune(InterfacciaServerAliquote& server, db::Table& comuni, db::Table& aliquote);

// The text of the rates file of the current municipality of `comuni` with its rows in
// `aliquote` (its current range), for the export.
QByteArray EsportaAliquoteComune(db::Table& comuni, db::Table& aliquote);

// The rates server in use for the single update and the bulk update (set by the
// composition; nullptr until then: every call then finds no update).
InterfacciaServerAliquote* ServerAliquoteCorrente();
void ImpostaServerAliquote(InterfacciaServerAliquote* server);

} // namespace vx

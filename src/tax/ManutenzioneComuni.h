#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace vx {

class Archivio;
class Impostazioni;
namespace db {
class Table;
}

// The maintenance utilities of the municipalities table, for the people who prepare the
// rates data. Each walks the given COMUNI cursor (the dialog's, with its filter) from its
// first row and puts its position back at the end; questions and notices go through the
// message boxes in use. Rows of COMUNI and rows of the encrypted ALIQUOTE are two stores:
// each utility writes each store in one transaction of its own.

// Installation settings ([Installazione]) of the utilities' outside files.
// The municipalities of the sibling rental product (see PercorsiManutenzione::fileComuni).
inline constexpr const char* ImpostazioneFileComuniLocazioni = "FileComuniLocazioni";
// The system folder of the product's installation, whose ALIQUOTE "Check aliquote vuote" reads.
inline constexpr const char* ImpostazioneSistemaInstallazione = "CartellaSistemaInstallazione";

struct PercorsiManutenzione {
    // A client-dataset file, read as the table named after the file (COMUNI for
    // "comuni.cds") of the folder holding it, with the fields COMUNE, PROVINCIA, CAP,
    // CODICE and SOPPRESSO.
    QString fileComuni = QStringLiteral("C:\\corvan\\cvnLocazioni\\SYSTEM\\comuni.cds");
    QString sistemaInstallazione = QStringLiteral("C:\\corvan\\cvnIMU2021\\SYSTEM");
    // The settings' values, the defaults above where a setting is missing or empty.
    static PercorsiManutenzione DaImpostazioni(const Impostazioni& impostazioni);
};

// Shows the name of the municipality in hand (the dialog's caption).
using DidascaliaManutenzione = std::function<void(const QString& comune)>;
// Puts a text on the clipboard.
using AppuntiManutenzione = std::function<void(const QString& testo)>;

// Folder and table name of a client-dataset file path ("\" or "/" separated).
void TabellaDaFileDataset(const QString& file, QString& cartella, QString& tabella);

// A number as SQL text: "." as decimal separator, no thousands separator.
QString NumeroPerSQL(double valore);

// "Appendi aliquote statali": the predefined rates for every real municipality (with a
// CODICEISTAT, not suppressed) that has no rate row. False when not confirmed.
bool AppendiAliquoteStatali(const Archivio& archivio, db::Table& comuni);

// "Sincronizza comuni ZE.M.S. (da .cds)": SOPPRESSO copied onto the municipalities of the
// same CODICE, the missing ones appended with the predefined rates; the new names go to
// the clipboard. Returns the new names (empty also when not confirmed).
QStringList SincronizzaComuni(const Archivio& archivio, db::Table& comuni, const QString& fileComuni,
                              const DidascaliaManutenzione& didascalia, const AppuntiManutenzione& appunti);

// "Swap aliquote": the 2021 rates of the deliberated municipalities moved into the 2020
// columns, the 2021 columns emptied, the deliberation state reset. False when not confirmed.
bool SwapAliquote(const Archivio& archivio, db::Table& comuni, const DidascaliaManutenzione& didascalia);

// "Imposta DELIBERA2014": the deliberation looked up, silently, for every municipality not
// abroad, not suppressed and with DELIBERA2020 = 0; found rows are posted unchanged.
// Returns how many were found.
int ImpostaDelibera2014(const Archivio& archivio, db::Table& comuni, const DidascaliaManutenzione& didascalia);

// "Download DELIBERA2014": the same, saving each deliberation into TempPath/DELIBERE, for
// every municipality not abroad and not suppressed (only those with DELIBERA2020 = 0 when
// the question is answered No). Returns how many were found.
int DownloadDelibera2014(const Archivio& archivio, db::Table& comuni, const DidascaliaManutenzione& didascalia);

// "Appendi CANONE CONCORDATO": every real municipality gets its agreed-rent row (5, 2),
// renamed from another agreed-rent sub-code or copied from (5, 1), (5, 0) or (1, 0).
void AppendiCanoneConcordato(const Archivio& archivio, db::Table& comuni, const DidascaliaManutenzione& didascalia);

// "Check aliquote vuote": writes TempPath/AGGALIQUOTE601A.QRY (SQL statements, never run)
// and TempPath/COMUNI.QRY (names of the municipalities without 2020 rates), reading the
// ALIQUOTE of `sistemaInstallazione` too. False when stopped by the answer Yes.
bool CheckAliquoteVuote(const Archivio& archivio, db::Table& comuni, const QString& sistemaInstallazione,
                        const DidascaliaManutenzione& didascalia);

inline constexpr const char* FileAggiornamentoAliquoteQRY = "AGGALIQUOTE601A.QRY";
inline constexpr const char* FileComuniQRY = "COMUNI.QRY";

} // namespace vx

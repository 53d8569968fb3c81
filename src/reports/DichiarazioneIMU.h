#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vx {

class Archivio;
class DatiMainForm;
namespace db {
class Table;
}

// ---- The IMU declaration printed on its models: the values of each model copy ----

// Boxes of one model copy (rows of the model's coordinate table).
inline constexpr int RigheModelloDichiarazione = 169;
// Copies drawn into one temporary file.
inline constexpr int ModelliPerPassata = 5;

// A 16-character fiscal code as "AAA BBB CCCCC DDDDD"; any other text unchanged.
QString FormattaCodiceFiscale(const QString& codice);

// A telephone text split into prefix and number at the first "/", else "-", else ".";
// without any of them the whole text is the number.
struct Telefono {
    QString prefisso;
    QString numero;
};
Telefono DividiTelefono(const QString& testo);

// The four note lines of a note text: cut at line ends, empty pieces dropped; the first
// line holds at most 93 characters and the others 100, the words that do not fit moving to
// the front of the next line (out of the fourth they are dropped). A line of a single word
// that does not fit is left as it is.
QStringList RigheAnnotazioni(const QString& testo);

// Copies a declaration takes: two co-owners and three frames a copy, at least one.
int NumeroModelli(int contitolari, int quadri);
// The number of copies of each pass (5 each, the last what is left).
QList<int> PassateModelli(int modelli);

// One row of a table, field name to value.
using RigaDati = QHash<QString, QVariant>;
RigaDati LeggiRiga(db::Table& tabella);

// What the copies of one declaration show, read once from the tables.
struct DatiDichiarazioneIMU {
    RigaDati dichiarazione; // ANNO, COMUNE, DATA
    RigaDati soggetto;      // the taxpayer
    RigaDati dichiarante;   // the declaration's first declarant (empty when none)
    QList<RigaDati> contitolari;
    QList<RigaDati> quadri;
    QMap<int, QString> annotazioni; // model number -> note text
};

// The declaration's rows from tables ranged on it (declarant, co-owners, frames and notes)
// and the current rows of the declaration and the taxpayer.
DatiDichiarazioneIMU LeggiDatiDichiarazione(db::Table& dichiarazioni, db::Table& soggetti, db::Table& dichiaranti,
                                            db::Table& contitolari, db::Table& quadri, db::Table& annotazioni);

int NumeroModelli(const DatiDichiarazioneIMU& d);

// The 169 values of copy n (1 .. modelli) in the order of the coordinate rows.
QStringList ValoriModelloDichiarazione(const DatiDichiarazioneIMU& d, int n, int modelli);

// The model files of SystemPath + "/DICHIARAZIONE".
inline constexpr const char* FileDichiarazione1 = "dichiarazioneIMU-1.pdf";
inline constexpr const char* FileDichiarazione2 = "dichiarazioneIMU-2.pdf";

// "Stampa dichiarazione IMU": every declaration of the window's current taxpayer, one after
// the other, on the model copies its co-owners and frames need (passes of five copies, one
// temporary file each, merged), saved as "Dichiarazione IMU 2021" (with the taxpayer's name
// when the register is off), opened and registered. The file written; empty when there is
// no declaration (after the information box) or the user cancelled the overwrite question.
// The temporary files are deleted on every way out.
QString StampaDichiarazioneIMU(const Archivio& archivio, DatiMainForm& tabelle);

} // namespace vx

#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

namespace db {
class Table;
}

// The line-based rates file of one municipality: Windows-1252 text, one element per line,
// CR LF line ends, no XML escaping. Read by line beginnings, never by an XML parser.

// The non-empty lines of a rates file (split at CR LF).
QStringList RigheFileAliquote(const QByteArray& testo);
// At least two lines and line 1 exactly "<comune>".
bool FileAliquoteValido(const QStringList& righe);

// The value of a tag line: the text after the opening tag (at most 999 characters) with
// the first occurrence of the closing tag removed.
QString ValoreTag(const QString& riga, const QString& tag);
// A number in the file's format (decimal comma or point, no thousands separators).
std::optional<double> LeggiNumeroFile(const QString& testo);
// An integer read leniently: blanks, "+" and brackets ignored, a "-" anywhere makes it
// negative, anything unreadable gives 0.
int LeggiInteroIndulgente(const QString& testo);
// How a number is written into the file ("0,86").
QString ScriviNumeroFile(double valore);

// One rate row of a file. Unset fields were absent or unreadable in the file.
struct RecordAliquota {
    std::optional<QString> descrizione;
    std::optional<double> aliquota, detrazioni, aliquota2020, detrazioni2020;
    std::optional<bool> quotaStatale, sistema;
    std::optional<QString> note;
    int codice = 0, subcodice = 0;
    bool rimossa = false;
};

// Which reader: the single update of one municipality (ignores "<rimossa>") or the bulk
// update (reads it). Both take the 2020 rate under either spelling of its tag.
enum class LettoreAliquote { Singolo, Massivo };

// The records from line `daRiga` on: "<record>" opens a row, "</record>" closes it (a row
// left open at the end is dropped; a "<record>" inside an open row closes that one first).
QList<RecordAliquota> LeggiRecordAliquote(const QStringList& righe, int daRiga, LettoreAliquote lettore);

// The deliberation state of line 2 (the character after "<delibera>"): -1 when line 2 is
// not a "<delibera>" line, 0 when the character is not a digit.
int StatoDelibera(const QStringList& righe);

// The header of a file as the bulk update reads it.
struct TestataMassiva {
    int daRiga = 5;               // first line of the records
    bool sostituisciTutto = false; // replace every row of the municipality
    std::optional<double> versamentoMinimo;
    bool haUltimaModifica = false; // line 6 is an "<ultimamodifica>" line...
    QDate ultimaModifica;          // ...with this date (null when not a valid date)
    bool nonAggiornare = false;    // switch NONAGGIORNARE on
};
TestataMassiva LeggiTestataMassiva(const QStringList& righe);

// A whole file parsed before anything is applied.
struct FileAliquoteLetto {
    QStringList righe;
    int statoDelibera = -1;
    TestataMassiva testata;
    QList<RecordAliquota> record;
};
// Parses a file for the bulk update; std::nullopt when it fails the common checks.
std::optional<FileAliquoteLetto> LeggiFileAliquoteMassivo(const QByteArray& testo);

// Values the single update takes from the header: DELIBERA2021 from line 2 (when it is a
// "<delibera>" line) and VERSAMENTOMINIMO from line 5 (when numeric).
struct TestataSingola {
    std::optional<int> delibera;
    std::optional<double> versamentoMinimo;
};
TestataSingola LeggiTestataSingola(const QStringList& righe);

// Writes the rates file of the current COMUNI row and the ALIQUOTE rows `aliquote` holds
// (its current range, in index order), in Windows-1252 with CR LF line ends.
QByteArray ScriviFileAliquote(db::Table& comune, db::Table& aliquote);

// Copies the values a record carries into the current (appended or edited) ALIQUOTE row.
void CopiaRecordInAliquota(const RecordAliquota& r, db::Table& aliquote);

} // namespace vx

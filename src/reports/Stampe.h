#pragma once
#include "platform/report/Report.h"

#include <QString>
#include <vector>

namespace vx {

class Archivio;

namespace db {
class Table;
}

// ---- The output of a report drawn line by line ----

enum class FormatoStampa { Pdf, Rtf };

// Where and how a report's file is written.
struct RichiestaStampa {
    QString titolo;               // fixed title, "\BROGLIACCIO IMMOBILI"
    bool cartellaSoggetto = true; // CartellaDocumenti of the taxpayer, else TempPath
    bool conNomeSoggetto = false; // " (" + name + ")" after the title, when AddNomeAStampe
    bool registra = false;        // entered in the documents register
    qint64 idSoggetto = 0;        // the main window's current taxpayer
    QString nomeSoggetto;         // its NomeSoggettoStampa
    FormatoStampa formato = FormatoStampa::Pdf;
    db::Table* documenti = nullptr; // the register shown; nullptr = a cursor of its own
    int attesaMs = 10000;           // the wait for the file
};

// The taxpayer's name of the file names: trimmed COGNOME-RAGSOC + " " + NOME (trimmed
// again by the naming, so an empty NOME leaves no trailing blank).
QString NomeSoggettoStampa(const QString& cognome, const QString& nome);

// Base name (without extension) of a report's file: the folder, the title and the
// taxpayer's name when asked and AddNomeAStampe is on.
QString BaseStampa(const Archivio& archivio, const RichiestaStampa& richiesta);

// The run of a report: the file name (an older file of that name replaced, the next free
// " (n)" name when it cannot be deleted), the handlers run into it, the wait for the file,
// the opening and, for registered reports, the register. Returns the file written.
QString EseguiStampa(const Archivio& archivio, report::Report& report, const RichiestaStampa& richiesta);
// The same for a document already drawn.
QString EseguiStampa(const Archivio& archivio, const report::Documento& documento, const RichiestaStampa& richiesta);
// A list of the whole archive, of no taxpayer: `titolo` in TempPath, not registered.
QString EseguiStampaElenco(const Archivio& archivio, const report::Documento& documento, const QString& titolo);

// ---- The framed page of the worksheets and of the documents-register report ----

struct ColonnaCornice {
    QString didascalia;
    double larghezza = 0; // millimetres; the widths add up to the printable width
    report::Giustifica giustifica = report::Giustifica::Sinistra;
};

struct PaginaIncorniciata {
    QString intestazioneSinistra, intestazioneDestra;
    QString ragioneSociale; // RAGIONESOCIALE of INTESTAZIONE
    std::vector<ColonnaCornice> colonne;
};

// RAGIONESOCIALE of the studio's INTESTAZIONE (SystemPath); empty when there is no row.
QString RagioneSocialeStudio(const Archivio& archivio);

// Draws the framed page (new-page handler) on a report in millimetres whose base font was
// set before print: head line, foot line with "Pagina N di M", frame, column rules,
// captions; ends with the body stops set, the print position on the first body line and
// the body's bottom on the frame's bottom rule. `nAreaStampa`: the printable width.
void StampaPaginaIncorniciata(report::Report& report, const PaginaIncorniciata& pagina, double nAreaStampa);

} // namespace vx

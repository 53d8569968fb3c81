#pragma once
#include "reports/DichiarazioneIMU.h" // RigaDati

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vx {

class Archivio;
namespace db {
class Table;
}
namespace rtf {
class RtfDocumento;
}

// ---- Letters composed from the RTF base texts of TestiPath ----

// A base text of the letters submenu: caption (file name less its extension) and path.
struct TestoBase {
    QString titolo;
    QString percorso;
};
// The files of `cartella` (no subfolders) whose name ends in "." + `estensione`, letter
// case ignored, sorted by name (letter case ignored).
QList<TestoBase> ElencaTestiBase(const QString& cartella, const QString& estensione = QStringLiteral("RTF"));

// The placeholders, in the order they are handled.
QStringList Segnaposti();

// What the placeholders take their values from: the taxpayer, the property current in the
// list, the selected properties (in selection order) and the print date.
struct DatiLettera {
    RigaDati soggetto;
    RigaDati immobileCorrente;
    QList<RigaDati> selezionati;
    QDate dataStampa;
};

// "ROSSI MARIO, nato a Roma (RM) il giorno 1° marzo 1980, residente in ..." or the
// company's name with its registered office, register and codes.
QString DescriviSoggetto(const RigaDati& soggetto);
// "sito in comune di Roma, ..." for the current property, or a heading and one line a
// property for two or more selected ones.
QString DescriviImmobili(const RigaDati& corrente, const QList<RigaDati>& selezionati);

// The text with each placeholder it holds exactly (upper case) replaced by its value,
// when the value is not empty. With two or more selected properties the property
// sentence leaves the last of them current (for the placeholders after it).
QString ValoreSegnaposto(const QString& testo, DatiLettera& dati);

// Every placeholder of the document replaced, in the placeholders' order; an occurrence
// left as it was (another case, empty value) stops the search for that placeholder, and
// after a replacement the search goes on after the inserted text. `dopoOgni` gets the
// text after each placeholder.
void SostituisciSegnaposti(rtf::RtfDocumento& documento, DatiLettera& dati,
                           const std::function<void(const QString& testo)>& dopoOgni = {});

// The case macros "PrimaLetteraMaiuscola[...]", "TuttoMaiuscolo[...]" and
// "TuttoMinuscolo[...]", each closed by the next "]"; one without its "]" stays as it is.
void ApplicaMacroMaiuscole(rtf::RtfDocumento& documento);

// The whole composition of a letter from base text `testoBase` for taxpayer `idSoggetto`:
// placeholders (the clipboard gets the text after each), case macros, the name (the
// base text's name in capitals, in the taxpayer's documents folder with the register on,
// else in TempPath followed by " - " and the taxpayer's name), then saved, opened and
// registered. The file written; empty when the user cancelled the overwrite question.
QString ComponiLettera(const Archivio& archivio, const QString& testoBase, DatiLettera& dati, qint64 idSoggetto,
                       db::Table* documenti);

} // namespace vx

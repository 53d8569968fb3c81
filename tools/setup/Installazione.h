#pragma once
#include <QString>
#include <QTextStream>

namespace vx::setup {

struct OpzioniInstallazione {
    QString radice;           // root of the installation folders
    QString fileImpostazioni; // settings file to write (or to read when it exists)
    QString cartellaDati;     // folder with comuni.csv and stati_esteri.csv
};

// Default root: $XDG_DATA_HOME/Corvane/cvnIMU2021 (~/.local/share/Corvane/cvnIMU2021).
QString RadicePredefinita();

// Writes the settings file when missing and completes the installation it names:
// missing folders, missing tables, default rows of empty reference tables. Never
// overwrites an existing archive or table. Returns the settings file used.
QString CreaInstallazione(const OpzioniInstallazione& opz, QTextStream& log);

// Statutory cadastral multipliers written into MULTI (category, multiplier, revaluation).
struct Moltiplicatore {
    QString categoria;
    double multi;
    double rivaluta;
};
QVector<Moltiplicatore> MoltiplicatoriStatutari();

} // namespace vx::setup

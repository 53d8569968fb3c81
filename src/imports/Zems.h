#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vx::imports {

// A person of a sibling product's file.
struct SoggettoZems {
    QString tipoSoggetto; // "1" Erede, "2" Rinunciatario, "3" Altro soggetto, or empty
    int idUnico = 0;
    QString cognome, nome, luogoNascita, provinciaNascita;
    QDate dataNascita;    // null when the file has none
    QString sesso;        // "MASCHILE", "FEMMINILE" or empty
    QString calcCodice;
    QString codiceFiscale, luogoResidenza, provinciaResidenza, indirizzo, civico, cap;
    bool importa = false;
};

// A property of a sibling product's file.
struct ImmobileZems {
    QString comune, provincia, cap, catasto, ubicazione, zona, sezione, foglio, mappale, sub, categoria, classe;
    double rendita = 0;
    std::optional<bool> calcolo; // the value is computed from the income; unset: the table's default
    double valore = 0;
    QString consistenza;
    bool importa = true;
};

// A line of a .ZEMS file that could not be read (it is skipped whole).
struct ErroreRigaZems {
    int riga = 0; // 1-based
    QString motivo;
};

struct DatiZems {
    QList<SoggettoZems> soggetti;
    QList<ImmobileZems> immobili;
    QList<ErroreRigaZems> errori;
};

// An amount of 11 characters: 9 digits of units and 2 of cents, no separator; a "-"
// anywhere is moved to the front (its place becomes "0"); anything not a number gives 0.
double LeggiImportoZems(const QString& testo);
// A ddmmyyyy date: blank or all zeros give no date; a text that is not a valid date throws
// ErroreConversione.
QDate LeggiDataZems(const QString& testo);

// The records "04" (persons) and "05" (properties) of a .ZEMS file (Windows-1252 text).
// A line shorter than a column reads that column as blank; a malformed line (an
// impossible date, a person number used twice for the same type) is reported with its
// line number and skipped. Other record types are ignored. The first person read is the
// one ticked.
DatiZems LeggiFileZems(const QByteArray& testo);

// CONSISTENZA of a .ZEMS property from its four columns (rooms, square metres, cubic
// metres, hectares): the first non-blank, with its unit.
QString ConsistenzaZems(const QString& vani, const QString& mq, const QString& mc, const QString& ettari);

} // namespace vx::imports

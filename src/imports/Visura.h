#pragma once
#include "platform/Errors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vx {
class Archivio;

// The text of the parcels annexed to a property: `righe` holds one parcel a line (CR LF
// between lines), sheet, parcel and sub-unit separated by tabs. "graffato al mappale ..."
// for one parcel, "graffato ai mappali ..., ... e ..." for more; empty without any.
QString DescrizioneParticelle(const QString& righe);

} // namespace vx

namespace vx::imports {

// A property read from a cadastral survey, in order of discovery.
struct ImmobileVisura {
    QString catasto; // "NCEU" or "NCT"
    QString comune;
    QString sezione;
    QString foglio;
    QString mappale;
    QString sub;
    QString zona;
    QString categoria;
    QString classe;
    QString consistenza;
    double rendita = 0;
    double ral = 0;
    QString ubicazione;
    QString osservazioni;
    int graffato = 0; // 1: a parcel annexed to the preceding property
    bool selezione = true;
};

// SIGLA of a land-register section by NOME (municipality and section in upper case,
// joined by a blank); empty when unknown.
using SezioniCatasto = std::function<QString(const QString& nome)>;

// The text is, with "." read as the decimal separator, a number within [minimo, massimo].
bool NumeroCompreso(const QString& testo, double minimo, double massimo);

// The text lines of a survey PDF, one per text item of each page in drawing order:
// x,y,0,0,"","text" (positions in points, two decimals). ErroreVisura for a file that is
// missing, damaged or not a PDF.
QStringList RigheVisura(const QString& file);

// The survey scanner over such lines: buildings, land parcels and annexed parcels by the
// columns of the survey's tables. Lines of any other shape are ignored.
QList<ImmobileVisura> ScansionaVisura(const QStringList& righe, const SezioniCatasto& sezioni = {});

// Appends the properties to taxpayer `idSoggetto` with the simplified input (100 % all
// year); an annexed row adds its parcel to GRAFFATI of the property before it. One
// transaction. Returns the IDUNICO of the last property written (0 when none).
qint64 CopiaImmobiliVisura(const Archivio& archivio, qint64 idSoggetto, const QList<ImmobileVisura>& immobili);

// The whole import of a survey file into taxpayer `idSoggetto`: the outcome notice unless
// `silenzioso`. True when properties were found and written.
bool EseguiImportaVisure(const Archivio& archivio, qint64 idSoggetto, const QString& file, bool silenzioso);

class ErroreVisura : public Errore {
public:
    using Errore::Errore;
};

} // namespace vx::imports

#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vx {

class Archivio;

namespace db {
class Field;
class Table;
} // namespace db

// Field commands written in an editor's hint: the command word with its ";", then field
// names of the editor's table, separated by ";" ("TROVACAP;LDIRES;CAPDIRES"). They run when
// the user leaves the editor.
enum class ComandoCampo { CalcolaCF, TrovaProvincia, TrovaCAP, CalcolaValoreImmobile };

// Kinds of editor; each command runs only from some of them.
enum class TipoEditore {
    Altro,
    TestoDB,        // text editor bound to a field
    PulsanteDB,     // button editor bound to a field
    LookupDB,       // lookup combo bound to a field
    ComboDB,        // combo box bound to a field
    SpinDB,         // spin editor bound to a field
    CheckDB,        // check box bound to a field
    ImmagineComboDB, // image combo bound to a field
    Testo,          // plain text editor
    Spin,           // plain spin editor
};

struct ComandoDelHint {
    ComandoCampo comando;
    QStringList argomenti; // items of the hint after the command word, empty ones dropped
};

// The commands a hint carries (each word is tested on its own, exactly and case-sensitively,
// on the hint's first characters: "CALCOLACF;", "TROVAPROVINCIA;", "TROVACAP;",
// "CALCOLAVALOREIMMOBILE;"); the arguments are the next 999 characters at most.
QList<ComandoDelHint> ComandiDelHint(const QString& hint);

// True when the command runs from this kind of editor.
bool ComandoPerEditore(ComandoCampo comando, TipoEditore tipo);

// A hint that is a field command is neither shown as a tooltip nor written to the status
// bar ("CALCOLACF", "TROVAPROVINCIA", "CALCOLAVALOREIMMOBILE", "TROVACAP" at the start).
bool HintComandoCampo(const QString& hint);

// The editor being left, as the commands see it.
struct EditoreComando {
    TipoEditore tipo = TipoEditore::Altro;
    QString hint;
    db::Table* tabella = nullptr; // the table behind the editor's data source
    bool solaLettura = false;     // that table is read-only
    // Plain text editor: the text of the component with the given name on the editor's
    // window (false when there is none), and the editor's own text.
    std::function<bool(const QString& nome, QString& testo)> testoComponente;
    std::function<void(const QString& testo)> impostaTesto;
};

// Inputs of the fiscal-code computation, upper-cased; the date as "dd/MM/yyyy".
struct DatiCodiceFiscale {
    QString cognome, nome, luogoNascita, sesso, dataNascita;
};

// The fiscal-code computation "CALCOLACF;" runs (handed in by the program's composition).
class InterfacciaCodiceFiscale {
public:
    virtual ~InterfacciaCodiceFiscale() = default;
    // `comuni` is the municipalities table of the context, its display updates held.
    virtual QString Calcola(const DatiCodiceFiscale& dati, db::Table& comuni) = 0;
};

// What the commands read besides the editor's table: the archive (its multipliers), the
// window's municipalities cursor and the fiscal-code computation. A command that needs a
// missing archive or cursor throws Errore; without a computation "CALCOLACF;" stores nothing.
struct ContestoComandi {
    const Archivio* archivio = nullptr;
    db::Table* comuni = nullptr;
    InterfacciaCodiceFiscale* codiceFiscale = nullptr;
};

// Runs the field commands of the editor's hint (the exit handler of every editor).
// Errors of the table layer (a field that does not exist...) reach the caller.
void ExitComandiHint(const EditoreComando& editore, const ContestoComandi& contesto);

// The commands themselves. `argomenti` as ComandiDelHint gives them; `comuni` is the
// municipalities table positioned by the lookups.
void CalcolaCodiceFiscale(const QStringList& argomenti, db::Table& tabella, bool solaLettura, db::Table& comuni,
                          InterfacciaCodiceFiscale* calcolo);
void TrovaProvincia(const QStringList& argomenti, db::Table& tabella, bool solaLettura, db::Table& comuni);
void TrovaCAP(const QStringList& argomenti, db::Table& tabella, bool solaLettura, db::Table& comuni);
void TrovaCAPEdit(const QStringList& argomenti, const EditoreComando& editore, db::Table& comuni);
void ValoreDaCatasto(const QStringList& argomenti, db::Table& tabella, const Archivio& archivio);

// Value of a property from its cadastral income: multiplier (75 for a professional
// farmer's land, else MULTI of the category's row) x income x RIVALUTA, rounded up to the
// cent; 0 when the category is not in MULTI or its multiplier is not positive. MULTI is
// the archive's.
double ValoreDaMoltiplicatori(const Archivio& archivio, const QString& categoria, bool agricoltore, double rendita);
// The same on MULTI already open (runs that value many properties).
double ValoreDaMoltiplicatori(db::Table& multi, const QString& categoria, bool agricoltore, double rendita);
// The rounding up to the cent used above (a fraction of a cent within 0.0000001 is dropped).
double ArrotondaAlCentesimoSuperiore(double valore);


// Display text of a memo shown on one line: the text with every CR LF removed. The text
// for editing is left whole.
QString GetTextSenzaACapo(const db::Field& campo, bool display);

} // namespace vx

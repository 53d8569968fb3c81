/*
 * Turns the hint of an editor being left into lookups, computations and field writes on that
 * editor's table. ExitComandiHint parses the hint, drops a command that does not suit the kind of
 * editor and calls the function that carries it out. The arguments are mostly field names, found
 * by position through Argomento and Campo, so their order in the hint matters. The town lookups
 * share CampoComune and move the municipalities cursor they are given, while property values come
 * from the archive's MULTI table. Each table write calls edit() first, and nothing here posts the
 * row.
 */
#include "core/ComandiCampo.h"

#include "core/Archivio.h"
#include "platform/Arrotonda.h"
#include "platform/Errors.h"
#include "platform/Formati.h"
#include "platform/Table.h"

#include <cmath>
#include <optional>

namespace vx {

namespace {

struct Parola {
    const char* testo;
    ComandoCampo comando;
};

// Command words with their ";", in the order they are tested.
constexpr Parola Parole[] = {
    {"CALCOLACF;", ComandoCampo::CalcolaCF},
    {"TROVAPROVINCIA;", ComandoCampo::TrovaProvincia},
    {"TROVACAP;", ComandoCampo::TrovaCAP},
    {"CALCOLAVALOREIMMOBILE;", ComandoCampo::CalcolaValoreImmobile},
};

// Upper case of the letters a to z only.
QString MaiuscoleLettere(const QString& testo)
{
    // Accented letters stay as they are: "Forlì" becomes "FORLì".
    QString r = testo;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return r;
}

const QString& Argomento(const QStringList& argomenti, int i)
{
    // A hint with too few names stops here instead of reading past the list. The message counts
    // from one, so a missing index 5 is reported as field 6.
    if (i >= argomenti.size())
        throw ErroreDatabase(QStringLiteral("Campo numero %1 non indicato nel comando del campo").arg(i + 1));
    return argomenti[i];
}

db::Field Campo(db::Table& tabella, const QStringList& argomenti, int i)
{
    return tabella.fieldByName(Argomento(argomenti, i));
}

db::Table& Comuni(const ContestoComandi& contesto)
{
    if (!contesto.comuni)
        throw Errore(QStringLiteral("Tabella COMUNI non aperta"));
    return *contesto.comuni;
}

const Archivio& ArchivioDi(const ContestoComandi& contesto)
{
    if (!contesto.archivio)
        throw Errore(QStringLiteral("Cartella dell'archivio non impostata"));
    return *contesto.archivio;
}

} // namespace

QList<ComandoDelHint> ComandiDelHint(const QString& hint)
{
    QList<ComandoDelHint> comandi;
    for (const Parola& p : Parole) {
        const QString parola = QString::fromLatin1(p.testo);
        // The word includes its ";", so a bare "TROVACAP" yields no command. No word is the start
        // of another, so a hint gives one command at most.
        if (!hint.startsWith(parola, Qt::CaseSensitive))
            continue;
        // "TROVACAP;LDIRES;CAPDIRES" leaves LDIRES as argument 0 and CAPDIRES as argument 1.
        // Dropping empty items shifts the later ones down: in "TROVACAP;;CAPDIRES" the name
        // CAPDIRES becomes argument 0.
        const QString resto = hint.mid(parola.size(), 999);
        comandi.push_back({p.comando, resto.split(u';', Qt::SkipEmptyParts)});
    }
    return comandi;
}

bool ComandoPerEditore(ComandoCampo comando, TipoEditore tipo)
{
    switch (comando) {
    case ComandoCampo::CalcolaCF:
        return tipo == TipoEditore::TestoDB;
    case ComandoCampo::TrovaProvincia:
        return tipo == TipoEditore::LookupDB;
    case ComandoCampo::TrovaCAP:
        return tipo == TipoEditore::TestoDB || tipo == TipoEditore::Testo;
    case ComandoCampo::CalcolaValoreImmobile:
        return tipo == TipoEditore::ComboDB || tipo == TipoEditore::TestoDB || tipo == TipoEditore::SpinDB
               || tipo == TipoEditore::CheckDB;
    }
    return false;
}

bool HintComandoCampo(const QString& hint)
{
    // Looser than ComandiDelHint: the ";" is not required, so "TROVACAP" alone counts as a command
    // hint here although it runs nothing.
    for (const char* parola : {"CALCOLACF", "TROVAPROVINCIA", "CALCOLAVALOREIMMOBILE", "TROVACAP"})
        if (hint.startsWith(QLatin1String(parola), Qt::CaseSensitive))
            return true;
    return false;
}

void ExitComandiHint(const EditoreComando& editore, const ContestoComandi& contesto)
{
    for (const ComandoDelHint& c : ComandiDelHint(editore.hint)) {
        if (!ComandoPerEditore(c.comando, editore.tipo))
            continue;
        // Handled before the table check below, because this variant works through the editor's
        // callbacks and needs no table.
        if (c.comando == ComandoCampo::TrovaCAP && editore.tipo == TipoEditore::Testo) {
            TrovaCAPEdit(c.argomenti, editore, Comuni(contesto));
            continue;
        }
        if (!editore.tabella)
            continue;
        // Comuni and ArchivioDi are evaluated before the call they feed, so a missing cursor or
        // archive throws even when the command would then have returned early.
        switch (c.comando) {
        case ComandoCampo::CalcolaCF:
            CalcolaCodiceFiscale(c.argomenti, *editore.tabella, editore.solaLettura, Comuni(contesto), contesto.codiceFiscale);
            break;
        case ComandoCampo::TrovaProvincia:
            TrovaProvincia(c.argomenti, *editore.tabella, editore.solaLettura, Comuni(contesto));
            break;
        case ComandoCampo::TrovaCAP:
            TrovaCAP(c.argomenti, *editore.tabella, editore.solaLettura, Comuni(contesto));
            break;
        case ComandoCampo::CalcolaValoreImmobile:
            ValoreDaCatasto(c.argomenti, *editore.tabella, ArchivioDi(contesto));
            break;
        }
    }
}

// Arguments in order: surname, name, birthplace, sex and date of birth, then the field that
// receives the code, then an optional boolean field.
void CalcolaCodiceFiscale(const QStringList& argomenti, db::Table& tabella, bool solaLettura, db::Table& comuni,
                          InterfacciaCodiceFiscale* calcolo)
{
    if (solaLettura)
        return;
    // With six names the code is computed unconditionally; a seventh names a boolean field that
    // must be true in the current row.
    if (argomenti.size() > 6 && !Campo(tabella, argomenti, 6).asBoolean())
        return;
    DatiCodiceFiscale dati;
    dati.cognome = MaiuscoleLettere(Campo(tabella, argomenti, 0).asString());
    dati.nome = MaiuscoleLettere(Campo(tabella, argomenti, 1).asString());
    dati.luogoNascita = MaiuscoleLettere(Campo(tabella, argomenti, 2).asString());
    dati.sesso = MaiuscoleLettere(Campo(tabella, argomenti, 3).asString());
    dati.dataNascita = Formati::data(Campo(tabella, argomenti, 4).asDate());
    // Resolved before the check on calcolo, so a wrong field name in the hint shows up even when
    // no computation was handed in.
    db::Field destinazione = Campo(tabella, argomenti, 5);
    if (!calcolo)
        return;
    QString codice;
    {
        // The inner block ends the hold on the display updates of comuni before the editor's own
        // table is changed.
        db::ControlsDisabled sospesi(comuni);
        codice = calcolo->Calcola(dati, comuni).trimmed();
    }
    // An Italian fiscal code for a person has 16 characters. A result of another length, an empty
    // one included, leaves the row untouched and out of edit mode.
    if (codice.size() != 16)
        return;
    tabella.edit();
    destinazione.setValue(codice);
}

namespace {

// The town as the key of COMUNI (its primary index, the name): the row's field, or none.
std::optional<QString> CampoComune(db::Table& comuni, const QStringList& argomenti, bool maiuscolo, const char* campo)
{
    QString citta = argomenti.value(0);
    if (maiuscolo)
        citta = MaiuscoleLettere(citta);
    // Success leaves the cursor on the town's row. No value means the town was not found, which
    // callers must tell apart from a row whose field is empty.
    if (!comuni.findKey({citta}))
        return std::nullopt;
    return comuni.fieldByName(QString::fromLatin1(campo)).asString();
}

// Argument 0 names the field holding the town, argument 1 the field to fill. An unknown town keeps
// the old value, while a known town with an empty column overwrites it.
void CopiaDaComuni(db::Table& comuni, const QStringList& argomenti, db::Table& tabella, bool solaLettura, bool maiuscolo,
                   const char* campo)
{
    if (solaLettura)
        return;
    const QString citta = Campo(tabella, argomenti, 0).asString();
    db::Field destinazione = Campo(tabella, argomenti, 1);
    const auto valore = CampoComune(comuni, {citta}, maiuscolo, campo);
    if (!valore)
        return;
    tabella.edit();
    destinazione.setValue(*valore);
}

} // namespace

void TrovaProvincia(const QStringList& argomenti, db::Table& tabella, bool solaLettura, db::Table& comuni)
{
    // The town is searched as written here, whereas TrovaCAP upper-cases its letters first.
    CopiaDaComuni(comuni, argomenti, tabella, solaLettura, false, "PROVINCIA");
}

void TrovaCAP(const QStringList& argomenti, db::Table& tabella, bool solaLettura, db::Table& comuni)
{
    CopiaDaComuni(comuni, argomenti, tabella, solaLettura, true, "CAP");
}

void TrovaCAPEdit(const QStringList& argomenti, const EditoreComando& editore, db::Table& comuni)
{
    // The third argument names the component that holds the town; the first two are not read here.
    // Both callbacks are tested because calling an empty std::function throws.
    if (argomenti.size() < 3 || !editore.testoComponente || !editore.impostaTesto)
        return;
    QString citta;
    if (!editore.testoComponente(argomenti[2], citta))
        return;
    if (const auto cap = CampoComune(comuni, {citta}, false, "CAP"))
        editore.impostaTesto(*cap);
}

// Arguments in order: register (NCEU or NCT), category, income, farmer flag, the boolean that
// enables the computation, destination. Land ignores the category field and uses the fixed
// category TERRENI.
void ValoreDaCatasto(const QStringList& argomenti, db::Table& tabella, const Archivio& archivio)
{
    if (!Campo(tabella, argomenti, 4).asBoolean())
        return;
    const QString catasto = Campo(tabella, argomenti, 0).asString();
    // Stays 0 for any other register text, and that 0 is still written over the old value.
    double valore = 0;
    if (catasto == QLatin1String("NCEU"))
        valore = ValoreDaMoltiplicatori(archivio, Campo(tabella, argomenti, 1).asString(), false,
                                        Campo(tabella, argomenti, 2).asFloat());
    else if (catasto == QLatin1String("NCT"))
        valore = ValoreDaMoltiplicatori(archivio, QStringLiteral("TERRENI"), Campo(tabella, argomenti, 3).asBoolean(),
                                        Campo(tabella, argomenti, 2).asFloat());
    db::Field destinazione = Campo(tabella, argomenti, 5);
    tabella.edit();
    destinazione.setValue(valore);
}

double ArrotondaAlCentesimoSuperiore(double valore)
{
    // The first rounding removes binary noise that would otherwise add a cent. For example 10.001
    // becomes 1000.1 cents, whose fraction exceeds the tolerance, so the result is 1001 cents, or
    // 10.01; an exact 10.00 stays as it is.
    const double r = ArrotondaDecimali(valore, 6) * 100;
    const double intera = std::trunc(r);
    const double centesimi = r - intera <= 0.0000001 ? intera : std::trunc(r + 1);
    return ArrotondaDecimali(centesimi / 100, 2);
}

double ValoreDaMoltiplicatori(const Archivio& archivio, const QString& categoria, bool agricoltore, double rendita)
{
    db::Table multi;
    archivio.apri(multi, Cartella::Sistema, QStringLiteral("MULTI"));
    return ValoreDaMoltiplicatori(multi, categoria, agricoltore, rendita);
}

double ValoreDaMoltiplicatori(db::Table& multi, const QString& categoria, bool agricoltore, double rendita)
{
    double moltiplicatore = 0;
    double coefficiente = 0;
    // The farmer's 75 also needs the category's row, since RIVALUTA is read from it. With income
    // 100 and RIVALUTA 1.25 it gives 75 x 100 x 1.25 = 9375. Without a row both factors stay 0 and
    // so does the result.
    if (multi.locate(QStringLiteral("CATEGORIA"), categoria)) {
        moltiplicatore = agricoltore ? 75 : multi.fieldByName("MULTI").asFloat();
        coefficiente = multi.fieldByName("RIVALUTA").asFloat();
    }
    if (moltiplicatore <= 0)
        return 0;
    const double valore = moltiplicatore * rendita * coefficiente;
    // A zero or negative product, as from a negative income, is returned unrounded.
    return valore > 0 ? ArrotondaAlCentesimoSuperiore(valore) : valore;
}

QString GetTextSenzaACapo(const db::Field& campo, bool display)
{
    QString testo = campo.asString();
    // Nothing replaces the break, so two lines "Via" and "Roma" show as "ViaRoma". A lone CR or LF
    // stays.
    if (display)
        testo.remove(QStringLiteral("\r\n"));
    return testo;
}

} // namespace vx

/*
 * Runs maintenance jobs over the COMUNI table and the ALIQUOTE rows tied to each municipality by
 * its IDUNICO. Walks over the caller's COMUNI table go through GiroComuni, which puts the position
 * back, and jobs that look into the rates narrow ALIQUOTE to one municipality at a time. Changes
 * to rates are grouped in a transaction that is committed after the last municipality, so an
 * exception on the way skips the commit. The check for empty rates differs: it changes no rates
 * itself but writes SQL statements and a list of names to the temporary folder.
 */
#include "tax/ManutenzioneComuni.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/ProgressBar.h"
#include "core/Routines.h"
#include "platform/Cp1252.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Messaggi.h"
#include "platform/Settings.h"
#include "platform/Table.h"
#include "tax/Aliquote.h"
#include "tax/CercaDelibera.h"

#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace vx {

namespace {

// The description given to the row with code 5 and sub-code 2 by AppendiCanoneConcordato, whether
// that row is reused or new.
const QString kConcordato = QStringLiteral("IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98");

// Walks `comuni` from its first row with the grids held still, and puts the position
// back at the end, whatever happens.
class GiroComuni {
public:
    explicit GiroComuni(db::Table& comuni) : m_c(comuni), m_fermo(comuni)
    {
        // Done before the bookmark is taken and before the walk leaves the row the user may be
        // editing.
        SalvaModificheTabella(m_c);
        m_segno = m_c.bookmark();
    }
    // The body runs before the members are destroyed, so the position is restored while m_fermo
    // still holds the grids. No exception may leave here: one escaping a destructor would end the
    // program.
    ~GiroComuni()
    {
        try {
            // Zero means that no bookmark was taken. The validity test covers a row that can no
            // longer be reached after the run.
            if (m_segno && m_c.bookmarkValid(m_segno))
                m_c.gotoBookmark(m_segno);
        } catch (...) {
            // the position is a courtesy; the run's outcome stands
        }
    }
    // A copy would put the position back a second time, at the end of its own life.
    GiroComuni(const GiroComuni&) = delete;
    GiroComuni& operator=(const GiroComuni&) = delete;

private:
    db::Table& m_c;
    db::ControlsDisabled m_fermo;
    qint64 m_segno = 0;
};

// The progress window for the length of a scope.
class Progresso {
public:
    // The window is not owned, only borrowed through a reference, so it must outlive this object.
    Progresso(const QString& titolo, bool annullabile) : m_p(ProgressBarCorrente())
    {
        m_p.Mostra(titolo);
        m_p.ConsentiAnnulla(annullabile);
    }
    ~Progresso()
    {
        // Cancelling is switched off again, so that the next user of the same window does not
        // inherit it.
        m_p.ConsentiAnnulla(false);
        m_p.Nascondi();
    }
    Progresso(const Progresso&) = delete;
    Progresso& operator=(const Progresso&) = delete;
    InterfacciaProgressBar& operator*() { return m_p; }
    InterfacciaProgressBar* operator->() { return &m_p; }

private:
    InterfacciaProgressBar& m_p;
};

// The caption callback is optional: an empty one is skipped, so the loops can call this without
// testing it.
void Mostra(const DidascaliaManutenzione& didascalia, const QString& nome)
{
    if (didascalia)
        didascalia(nome);
}

// Asks for an ISTAT code, where ComuneItalianoAttivo asks for a province other than "EE". The two
// tests are not interchangeable, though both leave out suppressed municipalities.
bool ComuneReale(db::Table& c)
{
    return !c[QStringLiteral("CODICEISTAT")].asString().isEmpty() && !c[QStringLiteral("SOPPRESSO")].asBoolean();
}

bool ComuneItalianoAttivo(db::Table& c)
{
    return c[QStringLiteral("PROVINCIA")].asString() != QLatin1String("EE") && !c[QStringLiteral("SOPPRESSO")].asBoolean();
}

// The lines, each followed by CR LF, in Windows-1252, written whole or not at all.
void ScriviRighe(const QString& percorso, const QStringList& righe)
{
    // The lines are encoded into one buffer first, so that the count returned by write can be
    // compared with the full size. An empty list gives an empty file, which replaces the results
    // of an earlier run.
    QByteArray dati;
    for (const QString& r : righe)
        dati += cp1252::codifica(r) + "\r\n";
    // QSaveFile writes to a temporary file and replaces the target only in commit, so the throw
    // below leaves a previous file as it was.
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
        throw Errore(QStringLiteral("Impossibile scrivere il file ") + percorso, f.errorString());
}

// Shared by the two public searches. `salva` is passed on to the search of each municipality;
// `tutti` also takes in those whose DELIBERA2020 is already set. Returns how many searches
// succeeded.
int CercaDelibere(const Archivio& archivio, db::Table& c, const DidascaliaManutenzione& didascalia, bool salva, bool tutti)
{
    GiroComuni giro(c);
    int nSteps = c.recordCount();
    Progresso barra(QStringLiteral("Ricerca delle delibere"), true);
    int nStep = 1;
    int trovate = 0;
    for (c.first(); !c.eof(); c.next()) {
        // Comes before the filter, so skipped rows are reported too, in keeping with nSteps, which
        // counts the whole table.
        AggiornacxLabelSTEP(nStep, nSteps);
        // Cancelling ends the walk but is not an error: the municipalities handled so far stand
        // and their count is returned.
        if (barra->Annullato())
            break;
        if (!ComuneItalianoAttivo(c) || (!tutti && c[QStringLiteral("DELIBERA2020")].asInteger() != 0))
            continue;
        const QString nome = c[QStringLiteral("COMUNE")].asString();
        Mostra(didascalia, nome);
        barra->ImpostaLavoro(nome);
        if (CercaDeliberaIMU(archivio, c[QStringLiteral("CODICE")].asString(), nome, false, salva, true, false)) {
            ++trovate;
            c.edit();
            c.post();
        }
    }
    return trovate;
}

// A copy in memory of one rate row, so that a municipality's rows can be searched repeatedly
// without moving the table's cursor. The id leads back to the row.
struct RigaAliquota {
    qint64 id = 0;
    QString descrizione;
    int codice = 0;
    int subcodice = 0;
    double aliquota2020 = 0;
    double detrazioni2020 = 0;
};

std::vector<RigaAliquota> RigheComune(db::Table& a, qint64 idComune)
{
    std::vector<RigaAliquota> righe;
    // The range stays on after the return, with the cursor at its end, so a caller that wants to
    // edit a row must first locate it. The index in use must begin with the municipality's id.
    a.setRange({idComune}, {idComune});
    for (a.first(); !a.eof(); a.next())
        righe.push_back({a[QStringLiteral("IDUNICO")].asLargeInt(), a[QStringLiteral("DESCRIZIONE")].asString(),
                         a[QStringLiteral("CODICE")].asInteger(), a[QStringLiteral("SUBCODICE")].asInteger(),
                         a[QStringLiteral("ALIQUOTA2020")].asFloat(), a[QStringLiteral("DETRAZIONI2020")].asFloat()});
    return righe;
}

// The kinds "Check aliquote vuote" keeps even without 2020 rates (-1000: any sub-code).
bool TipoConservato(int codice, int subcodice)
{
    static const QList<QPair<int, int>> tipi = {{2, -1000}, {1, 0},   {10, 0},  {8, -1}, {7, 0}, {8, 1},  {3, 0},
                                                {3, 127},   {3, 125}, {3, 2},   {3, 3},  {5, 3}, {3, 1},  {3, 62},
                                                {5, 1},     {8, 4},   {9, -1000}, {5, 2}};
    // Only -1000 works as a wildcard: code 2 is kept with any sub-code, while the pair 8, -1
    // matches the sub-code -1 alone. So 8.4 is kept and 8.2 is not.
    for (const auto& [c, s] : tipi)
        if (c == codice && (s == -1000 || s == subcodice))
            return true;
    return false;
}

} // namespace

// A setting that is missing or made of blanks leaves the default of the struct in place, so each
// path can be overridden on its own.
PercorsiManutenzione PercorsiManutenzione::DaImpostazioni(const Impostazioni& impostazioni)
{
    PercorsiManutenzione p;
    const QString file = impostazioni.installazione(QString::fromLatin1(ImpostazioneFileComuniLocazioni)).trimmed();
    const QString sistema = impostazioni.installazione(QString::fromLatin1(ImpostazioneSistemaInstallazione)).trimmed();
    if (!file.isEmpty())
        p.fileComuni = file;
    if (!sistema.isEmpty())
        p.sistemaInstallazione = sistema;
    return p;
}

void TabellaDaFileDataset(const QString& file, QString& cartella, QString& tabella)
{
    // Takes the later of the two kinds of separator, so mixed paths work: "C:\Dati/Comuni.cds"
    // splits into the folder "C:\Dati" and the name "Comuni.cds".
    const qsizetype sep = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    // A bare file name gives an empty folder, which SincronizzaComuni rejects. The name below
    // still comes out whole, because sep + 1 is then 0.
    cartella = sep < 0 ? QString() : file.left(sep);
    QString nome = file.mid(sep + 1);
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    // A point in first place is not taken as the start of an extension, so ".cds" does not shrink
    // to an empty name.
    if (punto > 0)
        nome.truncate(punto);
    tabella = MaiuscoleAZ(nome);
}

// The decimal separator is a point whatever the system's locale, as SQL needs. Fifteen significant
// digits keep the tail of the binary fraction out: 0.86 is written as 0.86.
QString NumeroPerSQL(double valore)
{
    return QString::number(valore, 'g', 15);
}

bool AppendiAliquoteStatali(const Archivio& archivio, db::Table& c)
{
    if (!ChiediConferma(QStringLiteral("La funzione inserirà le aliquote statali per tutti i comuni non soppressi. Continuare?"), Pulsante::No))
        return false;
    GiroComuni giro(c);
    db::Table aliquote;
    archivio.apri(aliquote, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    // One transaction spans all the municipalities, and the commit comes only after the last of
    // them.
    db::Transaction tr(aliquote.database());
    for (c.first(); !c.eof(); c.next())
        if (ComuneReale(c))
            CreaAliquotePredefinite(aliquote, int(c[QStringLiteral("IDUNICO")].asLargeInt()), QStringLiteral("2020"));
    tr.commit();
    return true;
}

QStringList SincronizzaComuni(const Archivio& archivio, db::Table& comuni, const QString& fileComuni,
                              const DidascaliaManutenzione& didascalia, const AppuntiManutenzione& appunti)
{
    // A refusal returns an empty list, the same result as a run that finds no new municipality.
    if (!ChiediConferma(QStringLiteral("La funzione sincronizza i comuni con il file CDS di Vantix Locazioni. Continuare?"), Pulsante::No))
        return {};
    QString cartella, nomeTabella;
    TabellaDaFileDataset(fileComuni, cartella, nomeTabella);
    if (cartella.isEmpty() || nomeTabella.isEmpty() || !CartellaEsiste(cartella))
        throw Errore(QStringLiteral("File dei comuni da sincronizzare non trovato: ") + fileComuni);
    db::Table sorgente(cartella, nomeTabella);
    sorgente.setReadOnly(true); // the other product's table is only read
    if (!sorgente.exists())
        throw Errore(QStringLiteral("File dei comuni da sincronizzare non trovato: ") + fileComuni);
    sorgente.open();
    // The fields are checked before anything is written, so a file with the wrong layout stops
    // with the field's name and not halfway through the copy.
    for (const char* campo : {"COMUNE", "PROVINCIA", "CAP", "CODICE", "SOPPRESSO"})
        if (!sorgente.hasField(QString::fromLatin1(campo)))
            throw Errore(QStringLiteral("Il file dei comuni da sincronizzare non ha il campo ") + QString::fromLatin1(campo) + QStringLiteral(": ")
                         + fileComuni);

    SalvaModificheTabella(comuni);
    db::Table c;
    // A second handle on COMUNI, ordered by code for findKey, so the caller's table keeps its own
    // index and position during the run.
    archivio.apri(c, Cartella::Sistema, QStringLiteral("COMUNI"), QStringLiteral("CodiceIndex"));
    QStringList nuovi;
    QList<int> idNuovi;
    {
        Progresso barra(QStringLiteral("Sincronizzazione dei comuni"), false);
        const int nSteps = sorgente.recordCount();
        int nStep = 1;
        db::Transaction tr(c.database());
        for (sorgente.first(); !sorgente.eof(); sorgente.next()) {
            AggiornacxLabelSTEP(nStep, nSteps);
            const QString nome = sorgente[QStringLiteral("COMUNE")].asString();
            const QString codice = sorgente[QStringLiteral("CODICE")].asString();
            Mostra(didascalia, nome);
            if (codice.isEmpty())
                continue; // a row without a code matches nothing and cannot be told apart
            const bool soppresso = sorgente[QStringLiteral("SOPPRESSO")].asBoolean();
            // For a code already present only SOPPRESSO is brought into line; name, province and
            // CAP stay as they are here. The comparison avoids rewriting rows that do not change.
            if (c.findKey({codice})) {
                if (c[QStringLiteral("SOPPRESSO")].asBoolean() != soppresso) {
                    c.edit();
                    c[QStringLiteral("SOPPRESSO")] = soppresso;
                    c.post();
                }
                continue;
            }
            c.append();
            c[QStringLiteral("COMUNE")] = nome;
            c[QStringLiteral("PROVINCIA")] = sorgente[QStringLiteral("PROVINCIA")].asString();
            c[QStringLiteral("CAP")] = sorgente[QStringLiteral("CAP")].asString();
            c[QStringLiteral("CODICE")] = codice;
            c[QStringLiteral("DELIBERA2021")] = 0;
            c.post();
            // Must be read right after the post, before the next append yields another number.
            // These ids are what the rates are tied to below.
            idNuovi << int(c.lastAutoInc());
            nuovi << nome;
        }
        tr.commit();
    }
    if (!idNuovi.isEmpty()) {
        // the rates are a store of their own: written once the municipalities are in
        db::Table aliquote;
        archivio.apri(aliquote, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
        db::Transaction tr(aliquote.database());
        for (int id : idNuovi)
            CreaAliquotePredefinite(aliquote, id, QStringLiteral("2020"));
        tr.commit();
    }
    // The rows were written through the other handle, so the caller's table has to be read again
    // to show them.
    comuni.refresh();
    if (!nuovi.isEmpty()) {
        if (appunti)
            appunti(nuovi.join(QLatin1Char('\n')));
        MostraInformazione(QStringLiteral("Tabella dei comuni aggiornata. L'elenco dei nuovi comuni è displonibile nel blocco degli appunti"));
    } else {
        MostraInformazione(QStringLiteral("Tabella dei comuni aggiornata. Nessun nuovo comune"));
    }
    return nuovi;
}

bool SwapAliquote(const Archivio& archivio, db::Table& c, const DidascaliaManutenzione& didascalia)
{
    if (!ChiediConferma(QStringLiteral("La funzione sposta ALIQUOTA in ALIQUOTA2020 (and much more). Continuare?"), Pulsante::No))
        return false;
    GiroComuni giro(c);
    db::Table a;
    archivio.apri(a, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    // first the rates, then the deliberation states: a failure in between leaves states
    // a second run still reads right
    {
        db::Transaction tr(a.database());
        for (c.first(); !c.eof(); c.next()) {
            Mostra(didascalia, c[QStringLiteral("COMUNE")].asString());
            const qint64 id = c[QStringLiteral("IDUNICO")].asLargeInt();
            // Decides whether this year's rate replaces the 2020 one. With ALIQUOTA 1.06 and
            // ALIQUOTA2020 0.86, a deliberated municipality ends with 1.06 and another keeps 0.86;
            // ALIQUOTA is emptied in both cases.
            const bool delibera = c[QStringLiteral("DELIBERA2021")].asInteger() > 0;
            a.setRange({id}, {id});
            for (a.first(); !a.eof(); a.next()) {
                a.edit();
                // The deduction moves only together with a rate above zero. The same test protects
                // a repeated run: ALIQUOTA is empty by then, so the values already moved are not
                // overwritten.
                if (delibera && a[QStringLiteral("ALIQUOTA")].asFloat() > 0) {
                    a[QStringLiteral("ALIQUOTA2020")] = a[QStringLiteral("ALIQUOTA")].value();
                    a[QStringLiteral("DETRAZIONI2020")] = a[QStringLiteral("DETRAZIONI")].value();
                }
                a[QStringLiteral("ALIQUOTA")].clear();
                a[QStringLiteral("DETRAZIONI")].clear();
                a.post();
            }
        }
        tr.commit();
    }
    {
        db::Transaction tr(c.database());
        // This must follow the loop over the rates, which reads DELIBERA2021 to choose what to
        // move. No filter applies, so suppressed municipalities are reset too.
        for (c.first(); !c.eof(); c.next()) {
            c.edit();
            c[QStringLiteral("DELIBERA2021")] = 0;
            c[QStringLiteral("ULTIMAMODIFICA")].clear();
            c.post();
        }
        tr.commit();
    }
    MostraInformazione(QStringLiteral("Finito. Speriamo bene per quest'anno!"));
    return true;
}

// Searches without the save option, and only where DELIBERA2020 is still 0.
int ImpostaDelibera2014(const Archivio& archivio, db::Table& comuni, const DidascaliaManutenzione& didascalia)
{
    return CercaDelibere(archivio, comuni, didascalia, false, false);
}

int DownloadDelibera2014(const Archivio& archivio, db::Table& comuni, const DidascaliaManutenzione& didascalia)
{
    // Answering No does not cancel the run; it only restricts it to the municipalities whose
    // DELIBERA2020 is 0.
    const bool tutti = ChiediConferma(
        QStringLiteral("Effettuare il download anche delle delibere dei comuni che hanno già deliberato per l'anno 2021?"), Pulsante::No);
    return CercaDelibere(archivio, comuni, didascalia, true, tutti);
}

// Gives each real municipality a row 5.2 with the agreed-rent description: by renumbering a row of
// code 5 that has one of the listed sub-codes, or else by copying a more general row. Running it
// again finds 5.2 first and only rewrites its description, so no second row is added.
void AppendiCanoneConcordato(const Archivio& archivio, db::Table& c, const DidascaliaManutenzione& didascalia)
{
    GiroComuni giro(c);
    db::Table a;
    archivio.apri(a, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    db::Transaction tr(a.database());
    for (c.first(); !c.eof(); c.next()) {
        if (!ComuneReale(c))
            continue;
        Mostra(didascalia, c[QStringLiteral("COMUNE")].asString());
        const qint64 id = c[QStringLiteral("IDUNICO")].asLargeInt();
        const std::vector<RigaAliquota> righe = RigheComune(a, id);
        auto trova = [&](int codice, int subcodice) -> std::optional<qint64> {
            for (const RigaAliquota& r : righe)
                if (r.codice == codice && r.subcodice == subcodice)
                    return r.id;
            return std::nullopt;
        };
        std::optional<qint64> riga;
        // The order is the precedence, and the first hit ends the search. With 5.42 and 5.91
        // present but no 5.2, the row 5.42 becomes 5.2 and 5.91 stays untouched.
        for (int sub : {2, 42, 52, 91, 107, 124, 159, 215})
            if ((riga = trova(5, sub)))
                break;
        if (riga) {
            // RigheComune left the cursor at the end of the range, so the row must be found again
            // before it is edited.
            a.locate(QStringLiteral("IDUNICO"), *riga);
            a.edit();
            a[QStringLiteral("DESCRIZIONE")] = kConcordato;
            a[QStringLiteral("SUBCODICE")] = 2;
            a.post();
            continue;
        }
        bool daAltriFabbricati = false;
        // Sources for the copy, in order of preference: 5.1, then 5.0, then 1.0. A municipality
        // with none of them is left without the new row.
        riga = trova(5, 1);
        if (!riga)
            riga = trova(5, 0);
        if (!riga && (riga = trova(1, 0)))
            daAltriFabbricati = true;
        if (!riga)
            continue;
        a.locate(QStringLiteral("IDUNICO"), *riga);
        // Starts from a copy so that the rates of the source row carry over; only the description
        // and the codes are then changed.
        a.insertCopy();
        a[QStringLiteral("DESCRIZIONE")] = kConcordato;
        // A copy of the row 1.0 still carries code 1 and would not count as a row of kind 5
        // without this.
        if (daAltriFabbricati)
            a[QStringLiteral("CODICE")] = 5;
        a[QStringLiteral("SUBCODICE")] = 2;
        a.post();
    }
    tr.commit();
}

bool CheckAliquoteVuote(const Archivio& archivio, db::Table& c, const QString& sistemaInstallazione,
                        const DidascaliaManutenzione& didascalia)
{
    GiroComuni giro(c);
    db::Table a, installate;
    archivio.apri(a, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    installate.setDatabaseName(sistemaInstallazione);
    installate.setTableName(QStringLiteral("ALIQUOTE"));
    if (!CartellaEsiste(sistemaInstallazione) || !installate.exists())
        throw Errore(QStringLiteral("Tabella ALIQUOTE dell'installazione non trovata in ") + sistemaInstallazione);
    installate.open(); // only read
    // A column that the installed table does not have is read as 0 below, and a 0 never becomes an
    // assignment.
    const bool ha2015 = installate.hasField(QStringLiteral("ALIQUOTA2015"));
    const bool haDetrazioni2015 = installate.hasField(QStringLiteral("DETRAZIONI2015"));

    QStringList sql, nomi;
    bool completato = true;
    // completato is part of the condition because the break further down leaves only the loop over
    // the rows, not this one.
    for (c.first(); !c.eof() && completato; c.next()) {
        if (!ComuneItalianoAttivo(c))
            continue;
        const QString nome = c[QStringLiteral("COMUNE")].asString();
        Mostra(didascalia, nome);
        const qint64 id = c[QStringLiteral("IDUNICO")].asLargeInt();
        const QString idTesto = QString::number(id);
        const std::vector<RigaAliquota> righe = RigheComune(a, id);
        // True until a row shows a 2020 value, so a municipality without any rows also counts as
        // empty: its name is listed but no statement is produced.
        bool vuote = true;
        for (const RigaAliquota& r : righe)
            vuote = vuote && r.aliquota2020 == 0 && r.detrazioni2020 == 0;
        if (vuote) {
            nomi << nome;
            // the installation's rows of this municipality by IDUNICO
            QHash<qint64, QPair<double, double>> vecchie;
            installate.setRange({id}, {id});
            for (installate.first(); !installate.eof(); installate.next())
                vecchie.insert(installate[QStringLiteral("IDUNICO")].asLargeInt(),
                               {ha2015 ? installate[QStringLiteral("ALIQUOTA2015")].asFloat() : 0.0,
                                haDetrazioni2015 ? installate[QStringLiteral("DETRAZIONI2015")].asFloat() : 0.0});
            for (const RigaAliquota& r : righe) {
                const auto it = vecchie.constFind(r.id);
                // Skipping rows with both values at 0 guarantees that at least one assignment
                // follows, so SET is never left without a list.
                if (it == vecchie.constEnd() || (it->first == 0 && it->second == 0))
                    continue;
                // Only values other than 0 are assigned. For 0.86 and 200 the statement begins
                // "UPDATE ALIQUOTE SET ALIQUOTA2020=0.86,DETRAZIONI2020=200".
                QStringList assegna;
                if (it->first != 0)
                    assegna << QStringLiteral("ALIQUOTA2020=") + NumeroPerSQL(it->first);
                if (it->second != 0)
                    assegna << QStringLiteral("DETRAZIONI2020=") + NumeroPerSQL(it->second);
                sql << QStringLiteral("UPDATE ALIQUOTE SET ") + assegna.join(QLatin1Char(',')) + QStringLiteral(" WHERE IDCOMUNE=") + idTesto
                           + QStringLiteral(" AND IDUNICO=") + QString::number(r.id) + QLatin1Char(';');
            }
            continue;
        }
        // Reached when at least one row has 2020 values. The rows still empty are then candidates
        // for deletion, unless their kind is on the list of those to keep.
        for (const RigaAliquota& r : righe) {
            if (r.aliquota2020 != 0 || r.detrazioni2020 != 0 || TipoConservato(r.codice, r.subcodice))
                continue;
            // Here Yes stops the whole run, and No, the default, goes on to queue the deletion.
            // Rows of codes 8 and 6 are queued without a question, since the test ends before the
            // dialog.
            if (r.codice != 8 && r.codice != 6
                && ChiediConferma(r.descrizione + QStringLiteral("\r\n") + QString::number(r.codice) + QLatin1Char('.') + QString::number(r.subcodice),
                                  Pulsante::No)) {
                completato = false;
                break;
            }
            sql << QStringLiteral("DELETE FROM ALIQUOTE WHERE IDCOMUNE=") + idTesto + QStringLiteral(" AND IDUNICO=") + QString::number(r.id)
                       + QLatin1Char(';');
        }
    }
    // what was found up to a stop is kept too
    const QString temp = archivio.cartelle().temp;
    ScriviRighe(UnisciPercorso(temp, QString::fromLatin1(FileAggiornamentoAliquoteQRY)), sql);
    ScriviRighe(UnisciPercorso(temp, QString::fromLatin1(FileComuniQRY)), nomi);
    return completato;
}

} // namespace vx

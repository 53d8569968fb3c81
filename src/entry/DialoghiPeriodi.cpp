/*
 * Runs the logic of two dialogs that edit the ownership shares and the uses of one or more
 * properties. Each works on an in-memory copy of the rows: preparaMostra loads it, the edit
 * methods change it, and conferma writes the same set of rows to every id in aIDImmobile within
 * one transaction. LogicaPeriodi holds the common steps, while the two derived classes supply the
 * table, the questions and the loading. The text functions turn the rows into the summaries that
 * conferma leaves for the caller. chiudi drops the copies, and the derived destructors call it
 * too.
 */
#include "entry/DialoghiPeriodi.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "entry/Immobili.h"
#include "entry/Periodi.h"
#include "platform/Database.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace vx {

using db::Table;

namespace {

const QString cIDUNICO = QStringLiteral("IDUNICO");
const QString cIDIMMOBILE = QStringLiteral("IDIMMOBILE");
const QString cQUOTA = QStringLiteral("QUOTA");
const QString cUTILIZZO = QStringLiteral("UTILIZZO");
const QString cNUMEROTESTE = QStringLiteral("NUMEROTESTE");

QString Generale(double v) { return Formati::formatta(v, FormatoNumero::Generale, 15, 0); }

// Bookmarks of every row, in list order.
QList<qint64> TutteLeRighe(Table& t)
{
    QList<qint64> righe;
    PosizioneMantenuta pos(t);
    for (t.first(); !t.eof(); t.next())
        righe << t.bookmark();
    return righe;
}

} // namespace

// ---- Texts ----

QString TestoProvenienza(Table& periodi, double* somma, bool* quotaMancante)
{
    QString testo;
    double s = 0;
    bool mancante = false;
    periodi.checkBrowseMode();
    PosizioneMantenuta pos(periodi);
    for (periodi.first(); !periodi.eof(); periodi.next()) {
        const double q = periodi[cQUOTA].asFloat();
        if (periodi[cQUOTA].isNull() || q <= 0) {
            mancante = true;
            break;
        }
        s += q;
        if (!testo.isEmpty())
            testo += QStringLiteral("; ");
        testo += Generale(q) + u'%';
        const QDate acq = periodi[QStringLiteral("DDIACQ")].asDate();
        if (acq.isValid()) {
            testo += QStringLiteral(" dal ") + Formati::data(acq);
            const QDate ven = periodi[QStringLiteral("DDIVEN")].asDate();
            if (ven.isValid())
                testo += QStringLiteral(" al ") + Formati::data(ven);
        }
    }
    if (somma)
        *somma = s;
    if (quotaMancante)
        *quotaMancante = mancante;
    return testo;
}

QString TestoUtilizzo(Table& periodi)
{
    QString testo;
    periodi.checkBrowseMode();
    PosizioneMantenuta pos(periodi);
    for (periodi.first(); !periodi.eof(); periodi.next()) {
        if (!testo.isEmpty())
            testo += QStringLiteral("; ");
        testo += periodi[cUTILIZZO].asString();
        const QDate dal = periodi[QStringLiteral("UTILIZZODAL")].asDate();
        if (dal.isValid())
            testo += QStringLiteral(" dal ") + Formati::data(dal);
        const QDate al = periodi[QStringLiteral("UTILIZZOAL")].asDate();
        if (al.isValid())
            testo += QStringLiteral(" al ") + Formati::data(al);
    }
    return testo;
}

// Gives the use shared by all rows, or an empty string when two rows differ or there are none.
QString TipoComune(Table& periodi)
{
    periodi.checkBrowseMode();
    PosizioneMantenuta pos(periodi);
    periodi.first();
    if (periodi.eof())
        return {};
    const QString primo = periodi[cUTILIZZO].asString();
    for (; !periodi.eof(); periodi.next())
        if (periodi[cUTILIZZO].asString() != primo)
            return {};
    return primo;
}

QString TestoPercentuale(double numeratore, double denominatore)
{
    // The zero test comes first because the second condition divides. The ratio is tested and not
    // its terms, so two negative numbers still give a percentage.
    if (denominatore == 0 || numeratore / denominatore <= 0)
        return {};
    return Formati::numero(numeratore / denominatore * 100, 3);
}

// Returns a fraction, not a percentage: 1 over 4 gives 0.25, the scale impostaQuotaDaFrazione
// expects.
double QuotaDaFrazione(double numeratore, double denominatore)
{
    return denominatore == 0 ? 0 : numeratore / denominatore;
}

// ---- Common part ----

LogicaPeriodi::~LogicaPeriodi() = default;

// A single property may be confirmed with an empty list, which then saves no periods for it. With
// several properties, at least one row is required.
bool LogicaPeriodi::okAbilitato()
{
    return aIDImmobile.size() == 1 || (memoria().active() && !memoria().isEmpty());
}

// Must run before the other actions: it loads the rows, remembers the municipality for
// aliquoteComunali and builds the list of properties to copy from. If the property is not found,
// that list stays empty and copying stays disabled.
void LogicaPeriodi::preparaMostra()
{
    if (aIDImmobile.size() == 1)
        aIDImmobile[0] = std::abs(aIDImmobile[0]);
    carica(aIDImmobile.isEmpty() ? 0 : aIDImmobile.first());

    vociCopia.clear();
    copiaAbilitata = false;
    m_comune.clear();
    if (aIDImmobile.isEmpty())
        return;
    const qint64 primo = aIDImmobile.first();
    m_archivio.apri(DBISAMTableIMMOBILI, Cartella::Dati, QStringLiteral("IMMOBILI"), QStringLiteral("CodIndex"));
    if (!DBISAMTableIMMOBILI.locate(cIDUNICO, std::abs(primo)))
        return;
    m_comune = DBISAMTableIMMOBILI[QStringLiteral("COMUNE")].asString();
    const qint64 soggetto = DBISAMTableIMMOBILI[QStringLiteral("IDSOGGETTO")].asLargeInt();
    // The lookup by IDUNICO is done, so the default order comes back: the range below selects by
    // IDSOGGETTO, to gather the properties of the same subject.
    DBISAMTableIMMOBILI.setIndexName(QString());
    DBISAMTableIMMOBILI.setRange({soggetto}, {soggetto});
    for (DBISAMTableIMMOBILI.first(); !DBISAMTableIMMOBILI.eof(); DBISAMTableIMMOBILI.next()) {
        const qint64 id = DBISAMTableIMMOBILI[cIDUNICO].asLargeInt();
        if (id != primo)
            vociCopia.push_back({id, DescrizioneImmobile(DBISAMTableIMMOBILI)});
    }
    // The walk ended past the last row, so the table is put back on the property being edited.
    DBISAMTableIMMOBILI.locate(cIDUNICO, std::abs(primo));
    copiaAbilitata = true;
}

QList<qint64> LogicaPeriodi::idPositivi() const
{
    QList<qint64> ids;
    for (qint64 id : aIDImmobile)
        ids << std::abs(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Stamps every row of the copy with the id about to be saved. Bookmarks are gathered before the
// first write, so a row that changes place when its IDIMMOBILE changes is neither skipped nor met
// twice.
void LogicaPeriodi::impostaImmobile(qint64 id)
{
    Table& m = memoria();
    const QList<qint64> righe = TutteLeRighe(m);
    PosizioneMantenuta pos(m);
    for (auto it = righe.rbegin(); it != righe.rend(); ++it) {
        m.gotoBookmark(*it);
        m.edit();
        m[cIDIMMOBILE] = id;
        m.post();
    }
}

bool LogicaPeriodi::copiaDa(qint64 idImmobile)
{
    if (idImmobile <= 0)
        return false;
    Table& m = memoria();
    m.checkBrowseMode();
    // The question appears only when there are rows to lose; a refusal leaves them untouched.
    if (!m.isEmpty() && !ConfermaOkAnnulla(domandaSovrascrivi(), Pulsante::Annulla))
        return false;
    db::ControlsDisabled sospesi(m);
    carica(idImmobile);
    m.setIndexName(QStringLiteral("CodIndex"));
    // The loaded rows still carry the id of the property they came from. Zero marks them as not
    // yet assigned, and conferma stamps the real id later.
    for (m.first(); !m.eof(); m.next()) {
        m.edit();
        m[cIDIMMOBILE] = QVariant(0);
        m.post();
    }
    m.setIndexName(QString());
    m.first();
    return true;
}

bool LogicaPeriodi::elimina(const Segnalibri& selezione)
{
    return EliminaSelezionati(memoria(), selezione, domandaEliminaMolti(), domandaEliminaUno());
}

void LogicaPeriodi::chiudi()
{
    EliminaCopiaPeriodi(memoria());
    DBISAMTableIMMOBILI.close();
}

// ---- Shares ----

LogicaProvenienza::~LogicaProvenienza()
{
    // Called here and not in the base destructor, where virtual calls no longer reach the derived
    // class. Nothing may be thrown out of a destructor, hence the empty catch.
    try {
        chiudi();
    } catch (...) {
    }
}

void LogicaProvenienza::carica(qint64 idImmobile) { CaricaProvenienza(m_archivio, DBISAMTablePROVENIENZA_MEM, idImmobile); }

QString LogicaProvenienza::domandaSovrascrivi() const
{
    return QStringLiteral("Sovrascrivere i dati presenti nelle quote di possesso?");
}
QString LogicaProvenienza::domandaEliminaMolti() const { return QStringLiteral("Eliminare le quote selezionate?"); }
QString LogicaProvenienza::domandaEliminaUno() const { return QStringLiteral("Eliminare la quota selezionata?"); }

void LogicaProvenienza::mostra() { preparaMostra(); }

void LogicaProvenienza::appendi()
{
    Table& m = DBISAMTablePROVENIENZA_MEM;
    m.checkBrowseMode();
    // The new row takes the id its siblings carry, read before append() makes the new row current.
    // In an empty list it is 0 until conferma.
    const QVariant id = m.isEmpty() ? QVariant(0) : m[cIDIMMOBILE].value();
    m.append();
    m[cIDIMMOBILE] = id;
    m[cQUOTA] = 100;
    m.post();
}

// Sets the share of the current row, or adds a first row when the list is empty. A fraction of
// zero or less changes nothing.
void LogicaProvenienza::impostaQuotaDaFrazione(double frazione)
{
    if (frazione * 100 <= 0)
        return;
    Table& m = DBISAMTablePROVENIENZA_MEM;
    // Writing the number as text and reading it back rounds it to three decimals: 1/3 is stored as
    // 33.333. If the text cannot be read, the unrounded value is used.
    const auto valore = Formati::leggiNumero(Formati::numero(frazione * 100, 3, false));
    // A row already being inserted into an empty list is completed and not doubled by a second
    // append.
    if (m.isEmpty() && m.state() != db::TableState::Insert) {
        m.append();
        m[cIDIMMOBILE] = QVariant(0);
    } else {
        m.edit();
    }
    m[cQUOTA] = valore.value_or(frazione * 100);
    m.post();
}

// Returns false, with nothing saved, when a share is missing or the user declines a total above
// 100. The small margin keeps rounding in the sum, as with 33.333 + 33.333 + 33.334, from raising
// the question.
bool LogicaProvenienza::conferma()
{
    Table& m = DBISAMTablePROVENIENZA_MEM;
    m.checkBrowseMode();
    if (!okAbilitato())
        return false;
    double somma = 0;
    bool mancante = false;
    cProvenienzaTesto = TestoProvenienza(m, &somma, &mancante);
    if (mancante) {
        MostraInformazione(
            QStringLiteral("Non è stata specificata la quota di possesso per uno o più periodi. Impossibile proseguire"));
        return false;
    }
    if (somma > 100 + 1e-9
        && !ChiediConferma(QStringLiteral("Attenzione la somma delle quote specificate è maggiore del 100%. Proseguire "
                                          "ugualmente?"),
                           Pulsante::No))
        return false;
    const QList<qint64> ids = idPositivi();
    aIDImmobile = ids;
    {
        db::Transaction tx(m_archivio.database(Cartella::Dati, QStringLiteral("PROVENIENZA")));
        // The one set of rows is stamped and saved once per property, so afterwards the copy
        // carries the last id.
        for (qint64 id : ids) {
            impostaImmobile(id);
            SalvaProvenienza(m_archivio, m, id);
        }
        tx.commit();
    }
    lResult = true;
    return true;
}

// ---- Uses ----

LogicaUtilizzo::~LogicaUtilizzo()
{
    try {
        chiudi();
    } catch (...) {
    }
}

QString LogicaUtilizzo::Didascalia()
{
    return QStringLiteral("Periodi di utilizzo - Anno") + u' ' + QString::number(AnnoImposta);
}

// The change rule is set after each load, so rows brought in by copiaDa follow it as well.
void LogicaUtilizzo::carica(qint64 idImmobile)
{
    CaricaUtilizzo(m_archivio, DBISAMTableUTILIZZO_MEM, idImmobile);
    installaRegole();
}

QString LogicaUtilizzo::domandaSovrascrivi() const
{
    return QStringLiteral("Sovrascrivere i dati presenti nei periodi di utilizzo?");
}
QString LogicaUtilizzo::domandaEliminaMolti() const { return QStringLiteral("Eliminare i periodi selezionati?"); }
QString LogicaUtilizzo::domandaEliminaUno() const { return QStringLiteral("Eliminare il periodo selezionato?"); }

void LogicaUtilizzo::installaRegole()
{
    Table& m = DBISAMTableUTILIZZO_MEM;
    // a use other than a main residence has no persons
    m_regola = m.onChange(cUTILIZZO, [&m](db::Field f) {
        if (f.asString().contains(QLatin1String(AbitazionePrincipale)) || m[cNUMEROTESTE].isNull())
            return;
        m[cNUMEROTESTE].clear();
        m.post();
    });
}

void LogicaUtilizzo::riempiUsi()
{
    // Cleared before the check, so without an active rates table the list is empty and not stale.
    usi.clear();
    if (!DBISAMTableALIQUOTE || !DBISAMTableALIQUOTE->active())
        return;
    Table& a = *DBISAMTableALIQUOTE;
    a.refresh();
    PosizioneMantenuta pos(a);
    for (a.first(); !a.eof(); a.next())
        usi << a[QStringLiteral("DESCRIZIONE")].asString();
}

void LogicaUtilizzo::mostra()
{
    riempiUsi();
    preparaMostra();
}

// Same test as the rule in installaRegole: where this is false, a change of use would clear the
// number anyway.
bool LogicaUtilizzo::numeroTesteModificabile()
{
    Table& m = DBISAMTableUTILIZZO_MEM;
    return m.active() && m[cUTILIZZO].asString().contains(QLatin1String(AbitazionePrincipale));
}

// Proposes the period that follows the last row: if that one ends on 30/06, the new row runs from
// 01/07 to 31/12 of the tax year. With no rows, or no end date on the last one, it starts on 1
// January.
void LogicaUtilizzo::appendi()
{
    Table& m = DBISAMTableUTILIZZO_MEM;
    m.checkBrowseMode();
    QDate dal(AnnoImposta, 1, 1);
    QVariant id = 0;
    if (!m.isEmpty()) {
        // Taken from the current row before last() moves the cursor. The scroll handler is
        // detached for that jump only and is back when append() runs.
        id = m[cIDIMMOBILE].value();
        db::EventDetach scroll(m, db::TableEvent::AfterScroll);
        m.last();
        const QDate fine = m[QStringLiteral("UTILIZZOAL")].asDate();
        if (fine.isValid())
            dal = fine.addDays(1);
    }
    m.append();
    m[cIDIMMOBILE] = id;
    m[QStringLiteral("UTILIZZODAL")] = dal;
    m[QStringLiteral("UTILIZZOAL")] = QDate(AnnoImposta, 12, 31);
    m.post();
}

// Depends on the municipality stored by preparaMostra. The locate is more than a check: it leaves
// the municipalities table on the right row before dettaglioComuni is called without arguments.
void LogicaUtilizzo::aliquoteComunali()
{
    if (m_comune.isEmpty()) {
        MostraErrore(QStringLiteral(
            "Non è stato specificato il comune di ubicazione per l'immobile selezionato. Impossibile proseguire"));
        return;
    }
    if (!DBISAMTableCOMUNI || !DBISAMTableCOMUNI->active()
        || !DBISAMTableCOMUNI->locate(QStringLiteral("COMUNE"), m_comune, {true, false})) {
        MostraErrore(QStringLiteral("Comune di ubicazione dell'immobile non correttamente specificato. Impossibile proseguire"));
        return;
    }
    if (dettaglioComuni)
        dettaglioComuni();
    // The list of uses is read again, as the rates may have changed in the meantime.
    riempiUsi();
}

// Derives the number of persons from the first share: 100% gives 1, 50% gives 2, and 30% gives 3
// because the fraction is cut off. No share rows give 1; a share of zero or less gives 0, which
// also avoids the division.
int LogicaUtilizzo::testePredefinite(qint64 idImmobile)
{
    Table& p = DBISAMTablePROVENIENZA_MEM;
    CaricaProvenienza(m_archivio, p, idImmobile);
    p.first();
    if (p.eof())
        return 1;
    const double q = p[cQUOTA].asFloat();
    return q > 0 ? int(100 / q) : 0;
}

bool LogicaUtilizzo::conferma()
{
    Table& m = DBISAMTableUTILIZZO_MEM;
    m.checkBrowseMode();
    if (!okAbilitato())
        return false;
    cTipo = TipoComune(m);
    cUtilizzoTesto = TestoUtilizzo(m);
    const QList<qint64> ids = idPositivi();
    aIDImmobile = ids;
    // Defaults are worked out for all properties before the transaction, since each call reloads
    // the shares table.
    QHash<qint64, int> teste;
    for (qint64 id : ids)
        teste.insert(id, testePredefinite(id));

    // the rows the user left without persons get each property's own default
    const QList<qint64> righe = TutteLeRighe(m);
    // Which rows lack persons must be settled before the save loop writes NUMEROTESTE. With
    // defaults of 2 for the first property and 1 for the second, a test inside the loop would find
    // the 2 already there and save it for both.
    QSet<qint64> senzaTeste;
    {
        PosizioneMantenuta pos(m);
        for (qint64 b : righe) {
            m.gotoBookmark(b);
            if (m[cNUMEROTESTE].isNull() || m[cNUMEROTESTE].asInteger() == 0)
                senzaTeste.insert(b);
        }
    }
    {
        db::Transaction tx(m_archivio.database(Cartella::Dati, QStringLiteral("UTILIZZO")));
        db::FieldEventDetach regole(m, {cUTILIZZO});
        PosizioneMantenuta pos(m);
        for (qint64 id : ids) {
            for (auto it = righe.rbegin(); it != righe.rend(); ++it) {
                m.gotoBookmark(*it);
                m.edit();
                m[cIDIMMOBILE] = id;
                // Only main-residence rows receive a default; a number the user typed is the same
                // for every property.
                if (m[cUTILIZZO].asString().startsWith(QLatin1String(AbitazionePrincipale)) && senzaTeste.contains(*it))
                    m[cNUMEROTESTE] = teste.value(id);
                m.post();
            }
            SalvaUtilizzo(m_archivio, m, id);
        }
        tx.commit();
    }
    // The shares were loaded only to work out the defaults, so their copy is dropped as soon as
    // the save is done.
    EliminaCopiaPeriodi(DBISAMTablePROVENIENZA_MEM);
    lResult = true;
    return true;
}

// Also drops the shares copy, which conferma leaves behind if it throws after testePredefinite has
// filled it.
void LogicaUtilizzo::chiudi()
{
    LogicaPeriodi::chiudi();
    EliminaCopiaPeriodi(DBISAMTablePROVENIENZA_MEM);
}

} // namespace vx

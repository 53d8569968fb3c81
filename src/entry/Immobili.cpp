/*
 * Works on the property rows through the table passed in, whose cursor is the shared state: an
 * action reads the current row or walks the bookmarks of a selection. Assigning shares or uses
 * runs a caller-supplied dialog first, then writes its text to the chosen rows and turns
 * simplified entries into period rows. Reordering copies keys and ids into an indexed table in
 * memory, then walks that index to rewrite ORDINE. Multi-row writes are grouped in a transaction,
 * begun after the questions and dialogs, so a refusal leaves the rows as they were. Functions
 * returning bool give false when nothing was done.
 */
#include "entry/Immobili.h"

#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "entry/Periodi.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"
#include "tax/CercaAliquota.h"

#include <QDate>

#include "entry/AzioniGriglia.h"

namespace vx {

using db::Table;
using db::TableBuilder;
using db::TableState;

namespace {

const QString cIDUNICO = QStringLiteral("IDUNICO");
const QString cORDINE = QStringLiteral("ORDINE");
const QString cIMMOBILI = QStringLiteral("IMMOBILI");
const QString cMEMORY = QString::fromLatin1(db::Database::Memory);

// Shared by VerificaComuneImmobile and by AssegnaUtilizzo, which uses it when a single property is
// involved.
const QString MsgComuneMancante =
    QStringLiteral("Non è stato specificato il comune di ubicazione per l'immobile selezionato. Impossibile proseguire");
const QString MsgComuneNonCorretto =
    QStringLiteral("Comune di ubicazione dell'immobile non correttamente specificato. Impossibile proseguire");

QString Generale(double v) { return Formati::formatta(v, FormatoNumero::Generale, 15, 0); }

// Declared size of a field, used both to size the sort columns and to pad the values. It is 0 for
// a field the table does not have, and padding to 0 leaves a value unchanged.
int Larghezza(Table& t, const QString& campo)
{
    const auto* f = t.definition().field(campo);
    return f ? f->size : 0;
}

// Replaces the property's rows of a period table with one row filled by `riempi`.
void SostituisciPeriodi(const Archivio& archivio, const QString& tabella, qint64 idImmobile,
                        const std::function<void(Table&)>& riempi)
{
    // The old rows go first, so the row appended below is the property's only one in that table.
    EliminaRigheCollegate(archivio, tabella, idImmobile);
    Table t;
    archivio.apri(t, Cartella::Dati, tabella);
    t.append();
    t[QStringLiteral("IDIMMOBILE")] = idImmobile;
    // The callback runs between append and post: it only sets fields, and must not post or move
    // the cursor. IDIMMOBILE is already filled in.
    riempi(t);
    t.post();
    t.close();
}

// A temporary sort table of "MEMORY", dropped when the object goes.
class TabellaOrdinamento {
public:
    // The table name is fixed by the definition, so two objects built from the same definition
    // must not be alive together: the second would drop the table of the first.
    explicit TabellaOrdinamento(const db::TableDef& def) : m_nome(def.name)
    {
        auto mem = db::Database::forFolder(cMEMORY);
        // Removes a table of the same name left from an earlier run, which would otherwise clash
        // with the creation below.
        mem->dropTable(m_nome);
        mem->createTable(def);
        ApriTabella(t, cMEMORY, QString(), m_nome);
    }
    ~TabellaOrdinamento()
    {
        // The table has to be closed before it is dropped. Errors from the drop are swallowed
        // because an exception leaving a destructor would end the program.
        t.close();
        try {
            db::Database::forFolder(cMEMORY)->dropTable(m_nome);
        } catch (...) {
        }
    }
    Table t;

private:
    QString m_nome;
};

// Gives the rows of `immobili` ORDINE = the position of their id in the sort table walked
// in index order.
void RinumeraDaOrdinamento(Table& immobili, Table& ordinamento, const QString& campoId)
{
    // The walk is over the sort table, not over `immobili`, so changing ORDINE cannot disturb it
    // even when `immobili` is itself ordered by that field. With ids 7, 3, 9 in index order, the
    // rows get ORDINE 1, 2 and 3.
    db::Transaction tx(immobili.database());
    int n = 0;
    for (ordinamento.first(); !ordinamento.eof(); ordinamento.next()) {
        ++n;
        // An id that is not found still uses up its number, so the following rows keep their
        // position and a gap remains.
        if (!immobili.locate(cIDUNICO, ordinamento[campoId].value()))
            continue;
        // Rows that already hold the right number are not rewritten. Null is tested separately so
        // that an unset ORDINE gets written.
        if (immobili[cORDINE].isNull() || immobili[cORDINE].asInteger() != n) {
            immobili.edit();
            immobili[cORDINE] = n;
            immobili.post();
        }
    }
    tx.commit();
}

} // namespace

// ---- Record actions ----

void AppendiImmobile(Table& immobili, qint64 idSoggetto, bool daInserisci)
{
    // The new row starts in simplified mode, with a 100% share, no reduction and the value
    // computed rather than typed.
    immobili.append();
    immobili[QStringLiteral("IDSOGGETTO")] = idSoggetto;
    immobili[QStringLiteral("CALCOLO")] = true;
    immobili[QStringLiteral("CATASTO")] = "NCEU";
    immobili[QStringLiteral("SIMPLEINPUT")] = true;
    immobili[QStringLiteral("SIMPLEQUOTA")] = 100;
    immobili[QStringLiteral("SIMPLERIDUZIONE")] = "NESSUNA";
    immobili.post();
    // Done after the post, when the row has its IDUNICO: a row with id 120 gets ORDINE 120. With
    // `daInserisci` the field is left alone, because RinumeraDopoAppendi handles the position.
    if (!daInserisci)
        CopiaValoreCampo(immobili, cIDUNICO, cORDINE);
}

void InserisciImmobile(Table& immobili, qint64 idSoggetto)
{
    // The append is passed as a callback so that the renumbering can wrap it; `true` keeps
    // AppendiImmobile from setting ORDINE to the id.
    RinumeraDopoAppendi(immobili, [&] { AppendiImmobile(immobili, idSoggetto, true); });
}

bool DuplicaImmobile(const Archivio& archivio, Table& immobili)
{
    immobili.checkBrowseMode();
    if (immobili.isEmpty())
        return false;
    // Both values are read before the duplication, since afterwards the current row is the copy
    // and its id is the new one.
    const qint64 sorgente = immobili[cIDUNICO].asLargeInt();
    const bool semplificato = immobili[QStringLiteral("SIMPLEINPUT")].asBoolean();
    db::Transaction tx(immobili.database());
    DuplicaRecord(immobili, true);
    const qint64 copia = immobili[cIDUNICO].asLargeInt();
    // A simplified property keeps its share and use in the SIMPLE fields of its own row, already
    // duplicated. Otherwise they are in the UTILIZZO and PROVENIENZA rows, which have to be copied
    // under the new id.
    if (!semplificato) {
        CopiaUtilizzo(archivio, copia, sorgente);
        CopiaProvenienza(archivio, copia, sorgente);
    }
    tx.commit();
    return true;
}

qint64 CopiaImmobileConPeriodi(const Archivio& archivio, qint64 idImmobile, qint64 idSoggetto)
{
    // A separate table object is opened, so a cursor the caller has on the properties is not
    // moved.
    Table t;
    archivio.apri(t, Cartella::Dati, cIMMOBILI, QStringLiteral("CodIndex"));
    // Checked before the transaction starts, so an unknown id raises the error with nothing
    // written.
    if (!t.locate(cIDUNICO, idImmobile))
        throw ErroreDatabase(QStringLiteral("Immobile %1 non trovato").arg(idImmobile));
    const bool semplificato = t[QStringLiteral("SIMPLEINPUT")].asBoolean();
    db::Transaction tx(t.database());
    t.insertCopy();
    t[QStringLiteral("IDSOGGETTO")] = idSoggetto;
    t.post();
    // The id generated by the post is what links the copied periods to the new property;
    // `idImmobile` still names the source.
    const qint64 copia = t.lastAutoInc();
    CopiaValoreCampo(t, cIDUNICO, cORDINE);
    if (!semplificato) {
        CopiaUtilizzo(archivio, copia, idImmobile);
        CopiaProvenienza(archivio, copia, idImmobile);
    }
    tx.commit();
    t.close();
    return copia;
}

bool EliminaImmobili(const Archivio& archivio, Table& immobili, const Segnalibri& selezione)
{
    immobili.checkBrowseMode();
    if (immobili.isEmpty())
        return false;
    // Without a selection the current row is used, so the question is worded in the singular for
    // fewer than two rows.
    const Segnalibri righe = SelezioneOCorrente(immobili, selezione);
    const QString domanda = righe.size() < 2 ? QStringLiteral("Eliminare l'immobile selezionato?")
                                             : QStringLiteral("Eliminare gli immobili selezionati?");
    if (!ConfermaOkAnnulla(domanda, Pulsante::Annulla))
        return false;
    db::ControlsDisabled sospesi(immobili);
    db::Transaction tx(immobili.database());
    for (qint64 b : righe) {
        if (!immobili.bookmarkValid(b))
            continue;
        immobili.gotoBookmark(b);
        const qint64 id = immobili[cIDUNICO].asLargeInt();
        // The period rows are deleted before the property they belong to, while its id can still
        // be read, so that none is left pointing to a missing property.
        EliminaRigheCollegate(archivio, QStringLiteral("PROVENIENZA"), id);
        EliminaRigheCollegate(archivio, QStringLiteral("UTILIZZO"), id);
        // The bookmark is checked and reached again after the linked deletions, so that
        // deleteRecord acts on the intended row.
        if (immobili.bookmarkValid(b)) {
            immobili.gotoBookmark(b);
            immobili.deleteRecord();
        }
    }
    tx.commit();
    return true;
}

// ---- Property panel ----

StatoPannelloImmobile CalcolaStatoPannello(const Archivio& archivio, Table& immobili, const EsenzioneTerreniFn& esenzione)
{
    // With a closed table the default state is returned, because no field can be read.
    StatoPannelloImmobile s;
    if (!immobili.active())
        return s;
    const QString catasto = immobili[QStringLiteral("CATASTO")].asString();
    const bool terreni = catasto == QLatin1String("NCT");
    s.terrenoImpAgricoloVisibile = terreni;
    s.porzioneAbPrincVisibile = !terreni;
    if (terreni) {
        const QString comune = immobili[QStringLiteral("COMUNE")].asString();
        int codice = 0;
        // A supplied function takes the place of the rate lookup and is called even with an empty
        // municipality. Without one, an empty municipality skips the lookup and the code stays 0,
        // which hides the field.
        if (esenzione) {
            codice = esenzione(comune);
        } else if (!comune.isEmpty()) {
            FonteAliquote fonte(archivio.percorso(Cartella::Sistema));
            codice = EsenzioneTerreniAgricoli(fonte, comune, QString::fromLatin1(usi::TerreniAgricoli));
        }
        s.terrenoZaVisibile = codice == 2;
    }
    // The slash is part of the test: "D/1" matches, a bare "D" does not.
    s.calcolaCatDVisibile = immobili[QStringLiteral("CATEGORIA")].asString().startsWith(QLatin1String("D/"));
    // While CALCOLO is on the value comes from the calculation, so it cannot be typed. The Prepara
    // functions below switch it off.
    s.valoreSolaLettura = immobili[QStringLiteral("CALCOLO")].asBoolean();
    const bool semplice = immobili[QStringLiteral("SIMPLEINPUT")].asBoolean();
    s.periodiVisibili = !semplice;
    s.semplificatoVisibile = semplice;
    s.numeroTesteVisibile = immobili[QStringLiteral("SIMPLETIPO")].asString().contains(QLatin1String(AbitazionePrincipale));
    // Only "ALTRO" leaves the percentage to the user; the other choices have it set by
    // ReazioneRiduzioneSemplificata.
    s.riduzionePercModificabile = immobili[QStringLiteral("SIMPLERIDUZIONE")].asString() == QLatin1String("ALTRO");
    return s;
}

// Fixed percentage of a reduction choice. A result of 0 means no reduction, while -1 means the
// text has no fixed percentage, as with "ALTRO", so callers must test for a negative before using
// it.
double PercentualeRiduzioneSemplificata(const QString& r)
{
    if (r.isEmpty() || r == QLatin1String("NESSUNA"))
        return 0;
    if (r == QLatin1String("FABBRICATO INAGIBILE/INABITABILE") || r == QLatin1String("FABBRICATO DI INTERESSE STORICO/ARTISTICO"))
        return 50;
    if (r == QLatin1String("IMMOBILE ESENTE"))
        return 100;
    if (r == QStringLiteral("IMMOBILE IN COMODATO USO A PARENTI ENTRO 1° GRADO"))
        return 50;
    // 75 equals the two 50% reductions applied one after the other: 100 becomes 50, then 25, so 75
    // is taken off.
    if (r == QStringLiteral("IMMOBILE STORICO IN COMODATO USO A PARENTI ENTRO 1° GRADO"))
        return 75;
    return -1;
}

void ReazioneRiduzioneSemplificata(Table& immobili)
{
    // Reacts only while the row is being edited or inserted. Merely browsing to a row must not
    // change its data.
    if (!immobili.active() || immobili.state() == TableState::Browse)
        return;
    const QString r = immobili[QStringLiteral("SIMPLERIDUZIONE")].asString();
    // The percentage typed by the user is kept.
    if (r == QLatin1String("ALTRO"))
        return;
    const double p = PercentualeRiduzioneSemplificata(r);
    if (p < 0)
        return;
    immobili.edit();
    // No reduction is stored as null rather than 0, so the field shows as empty.
    if (p == 0)
        immobili[QStringLiteral("SIMPLERIDUZIONEPERC")].clear();
    else
        immobili[QStringLiteral("SIMPLERIDUZIONEPERC")] = p;
}

// Descriptions of the rates of one municipality, in index order; empty when the municipality is
// blank or not found. On success `comuni` stays on the municipality found and the range stays set
// on `aliquote`.
QStringList UsiSemplificati(Table& comuni, Table& aliquote, const QString& comune)
{
    QStringList usi;
    if (comune.isEmpty() || !comuni.locate(QStringLiteral("COMUNE"), comune, {true, false}))
        return usi;
    const qint64 id = comuni[cIDUNICO].asLargeInt();
    // The range works on the active index, so `aliquote` must be open on one that begins with the
    // municipality's id.
    aliquote.setRange({id}, {id});
    for (aliquote.first(); !aliquote.eof(); aliquote.next())
        usi << aliquote[QStringLiteral("DESCRIZIONE")].asString();
    return usi;
}

// Returns the message to show, or an empty string when the municipality is valid. In that case
// `comuni` is left on its row, which CercaDeliberaComune relies on to read code and name.
QString VerificaComuneImmobile(Table& comuni, const QString& comune)
{
    if (comune.isEmpty())
        return MsgComuneMancante;
    if (!comuni.locate(QStringLiteral("COMUNE"), comune, {true, false}))
        return MsgComuneNonCorretto;
    return {};
}

void CercaDeliberaComune(Table& comuni, const QString& comune,
                         const std::function<void(const QString& codice, const QString& nome)>& cerca)
{
    // The check below moves the cursor of `comuni`, so the position is held for the duration of
    // the call.
    PosizioneMantenuta pos(comuni);
    const QString msg = VerificaComuneImmobile(comuni, comune);
    if (!msg.isEmpty()) {
        MostraInformazione(msg);
        return;
    }
    const QString codice = comuni[QStringLiteral("CODICE")].asString();
    const QString nome = comuni[QStringLiteral("COMUNE")].asString();
    if (!ConfermaOkAnnulla(QStringLiteral("Visualizzare la delibera comunale di approvazione delle aliquote IMU "
                                          "(richiede connessione internet)?"),
                           Pulsante::Annulla))
        return;
    if (cerca)
        cerca(codice, nome);
}

void ImpostaQuotaSemplificata(Table& immobili, double frazione)
{
    // A zero or negative fraction leaves the present share as it is. Otherwise 0.25 is stored as
    // 25, with no rounding here.
    if (frazione * 100 <= 0)
        return;
    immobili.edit();
    immobili[QStringLiteral("SIMPLEQUOTA")] = frazione * 100;
    immobili.post();
}

// On True the row is left in edit state with CALCOLO off and not yet posted: the caller has to
// store the value and post, or cancel. With CALCOLO off, RicalcolaValoreImmobili skips the row and
// so keeps that value.
bool PreparaCalcoloAreaFabbricabile(Table& immobili)
{
    if (!ConfermaOkAnnulla(QStringLiteral("Calcolare il valore dell'immobile come Area Fabbricabile?"), Pulsante::Annulla))
        return false;
    immobili.edit();
    immobili[QStringLiteral("CALCOLO")] = false;
    return true;
}

// Same contract as PreparaCalcoloAreaFabbricabile: True leaves an unposted edit for the caller to
// finish.
bool PreparaCalcoloCategoriaD(Table& immobili)
{
    if (!ChiediConferma(QStringLiteral("Calcolare il valore dell'immobile sulla base delle scritture contabili rivalutate?"),
                        Pulsante::No))
        return false;
    immobili.edit();
    immobili[QStringLiteral("CALCOLO")] = false;
    return true;
}

// ---- Shares and uses of the selected properties ----

bool AssegnaQuotePossesso(const Archivio& archivio, Table& immobili, const Segnalibri& selezione, const EseguiProvenienzaFn& esegui)
{
    immobili.checkBrowseMode();
    if (immobili.isEmpty())
        return false;
    db::ControlsDisabled sospesi(immobili);
    PosizioneMantenuta pos(immobili);
    const Segnalibri righe = SelezioneOCorrente(immobili, selezione);
    QList<qint64> ids;
    for (qint64 b : righe) {
        immobili.gotoBookmark(b);
        // Negated as the shares dialog expects; the loop after the dialog reads the id from the
        // row again, with its real sign.
        ids << -immobili[cIDUNICO].asLargeInt();
    }
    QString testo;
    // Runs before the transaction, so nothing is locked while the user works and a cancel writes
    // no text to the properties.
    if (!esegui(testo, ids))
        return false;

    db::Transaction tx(immobili.database());
    for (qint64 b : righe) {
        // The dialog ran since the bookmarks were taken, so a row that no longer exists is
        // skipped.
        if (!immobili.bookmarkValid(b))
            continue;
        immobili.gotoBookmark(b);
        const qint64 id = immobili[cIDUNICO].asLargeInt();
        immobili.edit();
        immobili[QStringLiteral("PROVENIENZATESTO")] = testo;
        // Assigning share periods ends the simplified mode. The simplified use must then become a
        // UTILIZZO row covering the whole tax year, or the property would be left without its use.
        if (immobili[QStringLiteral("SIMPLEINPUT")].asBoolean()) {
            const QString uso = immobili[QStringLiteral("SIMPLETIPO")].asString();
            QString testoUso;
            if (!uso.isEmpty()) {
                const QDate dal(AnnoImposta, 1, 1), al(AnnoImposta, 12, 31);
                // Kept as a variant so that a null reduction stays null in the period row.
                const QVariant riduzione = immobili[QStringLiteral("SIMPLERIDUZIONEPERC")].value();
                const int teste = immobili[QStringLiteral("SIMPLENUMEROTESTE")].asInteger();
                const double quota = immobili[QStringLiteral("SIMPLEQUOTA")].asFloat();
                SostituisciPeriodi(archivio, QStringLiteral("UTILIZZO"), id, [&](Table& u) {
                    u[QStringLiteral("UTILIZZO")] = uso;
                    u[QStringLiteral("RIDUZIONEPERC")] = riduzione;
                    u[QStringLiteral("UTILIZZODAL")] = dal;
                    u[QStringLiteral("UTILIZZOAL")] = al;
                    // The number of persons applies to main-residence uses only. An entered number
                    // of at least 1 wins; otherwise it comes from the share, cut to an integer: 50
                    // gives 2 and 33.333 gives 3. Without a positive share the field stays unset.
                    if (uso.contains(QLatin1String(AbitazionePrincipale))) {
                        if (teste >= 1)
                            u[QStringLiteral("NUMEROTESTE")] = teste;
                        else if (quota > 0)
                            u[QStringLiteral("NUMEROTESTE")] = int(100 / quota);
                    }
                });
                testoUso = uso + QStringLiteral(" dal ") + Formati::data(dal) + QStringLiteral(" al ") + Formati::data(al);
            }
            // Switched off only after the SIMPLE fields have been read and converted. With no
            // simplified use, the use text and TIPO are set to empty.
            immobili[QStringLiteral("SIMPLEINPUT")] = false;
            immobili[QStringLiteral("UTILIZZOTESTO")] = testoUso;
            immobili[QStringLiteral("TIPO")] = uso;
        }
        immobili.post();
    }
    tx.commit();
    return true;
}

bool AssegnaUtilizzo(const Archivio& archivio, Table& immobili, const Segnalibri& selezione, Table& comuni, Table& aliquote,
                     const EseguiUtilizzoFn& esegui)
{
    immobili.checkBrowseMode();
    if (immobili.isEmpty())
        return false;
    db::ControlsDisabled sospesi(immobili);
    // Besides restoring the cursor at the end, this holds the bookmark of the row that was current
    // before the loop moves away; its text is the one the dialog starts from.
    PosizioneMantenuta pos(immobili);
    const Segnalibri righe = SelezioneOCorrente(immobili, selezione);
    QList<qint64> ids;
    QString comune;
    bool mancante = false, diversi = false;
    for (qint64 b : righe) {
        immobili.gotoBookmark(b);
        ids << -immobili[cIDUNICO].asLargeInt();
        const QString c = immobili[QStringLiteral("COMUNE")].asString();
        // The first municipality found is the reference for the rest. Rates belong to one
        // municipality, so a multiple assignment is possible only when the rows agree; a missing
        // one is reported before a difference.
        if (c.isEmpty())
            mancante = true;
        else if (comune.isEmpty())
            comune = c;
        else if (c != comune)
            diversi = true;
    }
    if (mancante) {
        MostraInformazione(righe.size() == 1 ? MsgComuneMancante
                                             : QStringLiteral("Non è stato specificato il comune di ubicazione per uno o "
                                                              "più immobili. Impossibile proseguire"));
        return false;
    }
    if (diversi) {
        MostraInformazione(QStringLiteral("Per utilizzare la funzione di assegnamento multiplo è necessario che gli "
                                          "immobili siano situati nel medesimo comune. Impossibile proseguire"));
        return false;
    }
    if (!comuni.locate(QStringLiteral("COMUNE"), comune, {true, false})) {
        MostraInformazione(QStringLiteral("Comune non trovato. Impossibile proseguire"));
        return false;
    }
    const qint64 idComune = comuni[cIDUNICO].asLargeInt();
    // Removes the range from `aliquote` on every way out, including a cancelled dialog or an
    // exception. Its own errors are swallowed because it runs in a destructor.
    struct RangeAnnullato {
        Table& t;
        ~RangeAnnullato()
        {
            try {
                t.cancelRange();
            } catch (...) {
            }
        }
    } annulla{aliquote};
    // Limits the rates given to the dialog to those of the common municipality.
    aliquote.setRange({idComune}, {idComune});

    // the text of the current property is the dialog's starting text
    immobili.gotoBookmark(pos.segnalibro());
    QString testo = immobili[QStringLiteral("UTILIZZOTESTO")].asString();
    QString tipo;
    if (!esegui(testo, tipo, aliquote, ids))
        return false;

    db::Transaction tx(immobili.database());
    for (qint64 b : righe) {
        if (!immobili.bookmarkValid(b))
            continue;
        immobili.gotoBookmark(b);
        const qint64 id = immobili[cIDUNICO].asLargeInt();
        immobili.edit();
        immobili[QStringLiteral("UTILIZZOTESTO")] = testo;
        immobili[QStringLiteral("TIPO")] = tipo;
        // Mirror of AssegnaQuotePossesso: here the uses come from the dialog, and the simplified
        // share has to be turned into a PROVENIENZA row.
        if (immobili[QStringLiteral("SIMPLEINPUT")].asBoolean()) {
            const double quota = immobili[QStringLiteral("SIMPLEQUOTA")].asFloat();
            QString testoQuota;
            // Without a positive share no period row is written and the share text is left empty.
            if (quota > 0) {
                SostituisciPeriodi(archivio, QStringLiteral("PROVENIENZA"), id, [&](Table& p) { p[QStringLiteral("QUOTA")] = quota; });
                testoQuota = Generale(quota) + u'%';
            }
            immobili[QStringLiteral("SIMPLEINPUT")] = false;
            immobili[QStringLiteral("PROVENIENZATESTO")] = testoQuota;
        }
        immobili.post();
    }
    tx.commit();
    return true;
}

// ---- Values and order ----

double ValoreRicalcolato(Table& immobili, const ValoreFn& valore)
{
    // Land is passed under the fixed category "TERRENI", since its CATEGORIA is not used, along
    // with its agricultural flag. A CATASTO that is neither NCEU nor NCT gives 0.
    const QString catasto = immobili[QStringLiteral("CATASTO")].asString();
    const double rendita = immobili[QStringLiteral("RENDITA")].asFloat();
    if (catasto == QLatin1String("NCEU"))
        return valore(immobili[QStringLiteral("CATEGORIA")].asString(), false, rendita);
    if (catasto == QLatin1String("NCT"))
        return valore(QStringLiteral("TERRENI"), immobili[QStringLiteral("TERRENOIMPAGRICOLO")].asBoolean(), rendita);
    return 0;
}

bool RicalcolaValoreImmobili(const Archivio& archivio, Table& immobili, qint64 idSoggetto, bool interoArchivio, const ValoreFn& valore)
{
    const QString per = interoArchivio ? QStringLiteral("l'intero archivio?") : QStringLiteral("il soggetto selezionato?");
    if (!ConfermaOkAnnulla(QStringLiteral("Effettuare il ricalcolo del valore degli immobili sulla base della categoria "
                                          "catastale e della rendita per ") +
                               per,
                           Pulsante::Annulla))
        return false;
    // Pending edits are stored first, because the recalculation reads and writes the same rows
    // through a second table object.
    SalvaModificheTabella(immobili);
    Table t;
    archivio.apri(t, Cartella::Dati, cIMMOBILI);
    // Limits the walk to one taxpayer; for the whole archive no range is set.
    if (!interoArchivio)
        t.setRange({idSoggetto}, {idSoggetto});
    {
        db::Transaction tx(t.database());
        for (t.first(); !t.eof(); t.next()) {
            // Values entered by hand, with CALCOLO off, are kept.
            if (!t[QStringLiteral("CALCOLO")].asBoolean())
                continue;
            const double v = ValoreRicalcolato(t, valore);
            t.edit();
            t[QStringLiteral("VALORE")] = v;
            t.post();
        }
        tx.commit();
    }
    t.close();
    // The caller's table has not seen the values written through `t`, so it is refreshed to show
    // them.
    if (immobili.active())
        immobili.refresh();
    return true;
}

bool RiordinaImmobili(Table& immobili, const CalcoloFn& calcolo)
{
    if (!ChiediConferma(QStringLiteral("Riordinare l'elenco degli immobili?"), Pulsante::No))
        return false;
    OrdinaImmobiliSoggetto(immobili, true, calcolo);
    return true;
}

// Renumbers ORDINE from 1 over the rows that `immobili` exposes, so a limit to one taxpayer must
// already be set on the table. With `ordina` the rows are sorted by the listed fields; without it
// the present order is kept and only closed up: 10, 20, 20 become 1, 2, 3, with equal values
// placed by id.
void OrdinaImmobiliSoggetto(Table& immobili, bool ordina, const CalcoloFn& calcolo)
{
    immobili.checkBrowseMode();
    // Called before the rows are read, so that any change it makes to them counts in the sort.
    if (ordina && calcolo)
        calcolo(true);
    static const QStringList campi = {"COMUNE", "TIPO", "CATASTO", "CATEGORIA", "FOGLIO", "MAPPALE", "SUB"};
    // These are text fields holding mostly numbers, so they are padded with zeros to the field
    // width. At width 4, "2" and "10" become "0002" and "0010"; unpadded, "10" would come before
    // "2".
    static const QStringList riempiti = {"FOGLIO", "MAPPALE", "SUB"};
    TableBuilder b(QStringLiteral("IMMOBILI_ORDINE"));
    if (ordina) {
        for (const QString& c : campi)
            b.string(c, Larghezza(immobili, c));
        b.integer(QStringLiteral("IDUNICOIMMOBILI"));
        // The id closes the index, so that rows equal in the other fields have a fixed order.
        b.index(QString(), campi + QStringList{QStringLiteral("IDUNICOIMMOBILI")}, false, true);
    } else {
        b.integer(QStringLiteral("ORDINEIMMOBILI")).integer(QStringLiteral("IDUNICOIMMOBILI"));
        b.index(QString(), {QStringLiteral("ORDINEIMMOBILI"), QStringLiteral("IDUNICOIMMOBILI")}, false, true);
    }
    TabellaOrdinamento ord(b.build());
    db::ControlsDisabled sospesi(immobili);
    PosizioneMantenuta pos(immobili);
    {
        // The copy is finished before any ORDINE changes: renumbering during this walk could move
        // rows under the cursor if the table is ordered by that field.
        db::Transaction tx(ord.t.database());
        for (immobili.first(); !immobili.eof(); immobili.next()) {
            ord.t.append();
            if (ordina) {
                for (const QString& c : campi) {
                    QString v = immobili[c].asString();
                    if (riempiti.contains(c))
                        v = v.rightJustified(Larghezza(immobili, c), u'0');
                    ord.t[c] = v;
                }
            } else {
                ord.t[QStringLiteral("ORDINEIMMOBILI")] = immobili[cORDINE].value();
            }
            ord.t[QStringLiteral("IDUNICOIMMOBILI")] = immobili[cIDUNICO].value();
            ord.t.post();
        }
        tx.commit();
    }
    RinumeraDaOrdinamento(immobili, ord.t, QStringLiteral("IDUNICOIMMOBILI"));
}

// Builds one fixed-width string whose alphabetical order is the wanted order. Text parts are
// padded on the right; the number-like ones are padded on the left, so that " 9" comes before
// "10".
QString ChiaveRiordinaMappali(Table& immobili)
{
    QString chiave;
    for (const char* c : {"COMUNE", "PROVINCIA", "CATASTO", "SEZIONE"}) {
        const QString n = QString::fromLatin1(c);
        chiave += immobili[n].asString().leftJustified(Larghezza(immobili, n), u' ');
    }
    for (const char* c : {"ZONA", "FOGLIO", "MAPPALE", "SUB"}) {
        const QString n = QString::fromLatin1(c);
        QString v = immobili[n].asString();
        // Gives a plain number the same shape as one with a suffix, so the digits line up. "125"
        // becomes "125/AA" and sorts after " 12/AB"; without it, "  125" would come before
        // "12/AB".
        if (n == QLatin1String("MAPPALE") && !v.contains(u'/'))
            v += QStringLiteral("/AA");
        chiave += v.rightJustified(Larghezza(immobili, n), u' ');
    }
    // The id makes the key unique and decides between otherwise equal properties, the lower id
    // first.
    chiave += QString::number(immobili[cIDUNICO].asLargeInt()).rightJustified(10, u' ');
    return chiave;
}

bool RiordinaMappali(Table& immobili)
{
    if (!ChiediConferma(QStringLiteral("La funzione riordinerà gli immobili indicizzandoli sulla base di: \r\n"
                                       "Catasto, zona, foglio, mappale e subalterno. Proseguire?"),
                        Pulsante::No))
        return false;
    immobili.checkBrowseMode();
    // Starts from the 10 characters of the id and adds the width of the fields used by
    // ChiaveRiordinaMappali. The two field lists must be kept in step, or STRINGA no longer fits
    // the key.
    int larghezza = 10;
    for (const char* c : {"COMUNE", "PROVINCIA", "CATASTO", "SEZIONE", "ZONA", "FOGLIO", "MAPPALE", "SUB"})
        larghezza += Larghezza(immobili, QString::fromLatin1(c));
    TabellaOrdinamento ord(TableBuilder(QStringLiteral("ORDINEIMMOBILI"))
                               .string(QStringLiteral("STRINGA"), larghezza)
                               .integer(QStringLiteral("IDUNICOIMMOBILE"))
                               .index(QString(), {QStringLiteral("STRINGA")}, false, true)
                               .build());
    db::ControlsDisabled sospesi(immobili);
    PosizioneMantenuta pos(immobili);
    {
        db::Transaction tx(ord.t.database());
        for (immobili.first(); !immobili.eof(); immobili.next()) {
            ord.t.append();
            ord.t[QStringLiteral("STRINGA")] = ChiaveRiordinaMappali(immobili);
            ord.t[QStringLiteral("IDUNICOIMMOBILE")] = immobili[cIDUNICO].value();
            ord.t.post();
        }
        tx.commit();
    }
    // Runs after the keys of the whole list are stored, and the held position then brings the
    // cursor back to the row the user was on.
    RinumeraDaOrdinamento(immobili, ord.t, QStringLiteral("IDUNICOIMMOBILE"));
    return true;
}

// One-line description of the current row, for example "ROMA (RM) NCEU, foglio 12, mappale 34,
// sub. 5, A/2". The province appears only together with a municipality.
QString DescrizioneImmobile(Table& immobili)
{
    auto v = [&](const char* c) { return immobili[QString::fromLatin1(c)].asString(); };
    QString d = v("COMUNE");
    if (!v("COMUNE").isEmpty() && !v("PROVINCIA").isEmpty())
        d += QStringLiteral(" (") + v("PROVINCIA") + u')';
    // Adds a field with its surrounding text only when it has a value, so an empty one leaves no
    // stray label or bracket.
    auto parte = [&](const char* prima, const char* campo, const char* dopo = "") {
        const QString s = v(campo);
        if (!s.isEmpty())
            d += QString::fromLatin1(prima) + s + QString::fromLatin1(dopo);
    };
    parte(" ", "CATASTO");
    parte(", sez. ", "SEZIONE");
    parte(", foglio ", "FOGLIO");
    parte(", mappale ", "MAPPALE");
    parte(", sub. ", "SUB");
    parte(", ", "CATEGORIA");
    parte(" (", "TIPO", ")");
    // Without a municipality the text would start with the blank that precedes CATASTO.
    return d.trimmed();
}

} // namespace vx

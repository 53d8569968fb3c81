/*
 * Carries out the actions on the taxpayers table: adding, duplicating and deleting with the linked
 * rows, groups, the clipboard text and the bank data. Most functions work on the table the caller
 * has open, either on its current row or on a set of bookmarks resolved by SelezioneOCorrente.
 * Changes that span several rows or tables are committed at the end of a transaction, and deletion
 * uses a separate one per taxpayer. RiempiGruppi and FiltroGruppo share one convention: item 0 of
 * the group list is not a real group.
 */
#include "entry/Soggetti.h"

#include "core/Documenti.h"
#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "entry/Appunti.h"
#include "entry/Immobili.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Filter.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"

#include "entry/AzioniGriglia.h"

namespace vx {

using db::Table;

namespace {

const QString cIDUNICO = QStringLiteral("IDUNICO");

// Takes the value by copy and replaces character by character, so the length stays the same and a
// CR LF pair becomes two blanks. Left in place, a tab would shift the following columns and a line
// break would split the row.
QString PerMagicCopy(QString v)
{
    for (QChar& c : v)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return v;
}

} // namespace

// ---- Record actions ----

void AppendiSoggetto(Table& soggetti, int indiceFiltroGruppo, const QString& gruppoFiltro)
{
    soggetti.checkBrowseMode();
    // NATURA has to be read before the append, because afterwards the current row is the new one.
    QString natura = soggetti.isEmpty() ? QString() : soggetti[QStringLiteral("NATURA")].asString();
    if (natura.isEmpty())
        natura = QString::fromLatin1(PersonaFisica);
    soggetti.append();
    soggetti[QStringLiteral("NATURA")] = natura;
    soggetti[QStringLiteral("COGNOME-RAGSOC")] = "NUOVO SOGGETTO";
    soggetti[QStringLiteral("CALCCODICE")] = true;
    // Index 0 is "TUTTI" and -1 is no selection. Above that the grid is filtered by group, and a
    // new row without the group would not match the filter.
    if (indiceFiltroGruppo > 0)
        soggetti[QStringLiteral("GRUPPO")] = gruppoFiltro;
    soggetti.post();
}

bool DuplicaSoggetto(const Archivio& archivio, Table& soggetti)
{
    soggetti.checkBrowseMode();
    if (!soggetti.active() || soggetti.isEmpty())
        return false;
    if (!ChiediConferma(QStringLiteral("Duplicare il soggetto selezionato?"), Pulsante::No))
        return false;
    const qint64 sorgente = soggetti[cIDUNICO].asLargeInt();
    // The property ids are gathered and the cursor closed before the copying starts, so the rows
    // added to IMMOBILI cannot disturb this walk.
    QList<qint64> immobili;
    {
        Table im;
        archivio.apri(im, Cartella::Dati, QStringLiteral("IMMOBILI"));
        im.setRange({sorgente}, {sorgente});
        for (im.first(); !im.eof(); im.next())
            immobili << im[cIDUNICO].asLargeInt();
    }
    db::Transaction tx(soggetti.database());
    // The duplicate becomes the current row, so the IDUNICO read next is the copy's, and it is the
    // owner given to each copied property.
    DuplicaRecord(soggetti, true);
    const qint64 copia = soggetti[cIDUNICO].asLargeInt();
    for (qint64 id : immobili)
        CopiaImmobileConPeriodi(archivio, id, copia);
    tx.commit();
    return true;
}

void EliminaSoggettoConCollegati(const Archivio& archivio, qint64 idSoggetto, Table* soggetti)
{
    {
        Table proprio;
        Table* s = soggetti;
        if (!s) {
            archivio.apri(proprio, Cartella::Dati, QStringLiteral("SOGGETTI"));
            s = &proprio;
        }
        db::Transaction tx(s->database());
        EliminaRigheCollegate(archivio, QStringLiteral("TRIBUTIF24"), idSoggetto);
        Table im;
        archivio.apri(im, Cartella::Dati, QStringLiteral("IMMOBILI"));
        im.setRange({idSoggetto}, {idSoggetto});
        // Deleting a property removes it from the range, so the loop restarts from the first row
        // until the range is empty. The id is read first because the period rows are found through
        // it.
        while (!im.isEmpty()) {
            im.first();
            const qint64 id = im[cIDUNICO].asLargeInt();
            EliminaRigheCollegate(archivio, QStringLiteral("PROVENIENZA"), id);
            EliminaRigheCollegate(archivio, QStringLiteral("UTILIZZO"), id);
            im.deleteRecord();
        }
        im.close();
        EliminaRigheCollegate(archivio, QStringLiteral("DOCUMENTI"), idSoggetto);
        // The caller's table may be filtered and not show this taxpayer. In that case a fresh,
        // unfiltered cursor looks for the row, and if it is not there either, the linked rows are
        // still deleted and committed.
        if (s->locate(cIDUNICO, idSoggetto)) {
            s->deleteRecord();
        } else {
            Table altro;
            archivio.apri(altro, Cartella::Dati, QStringLiteral("SOGGETTI"));
            if (altro.locate(cIDUNICO, idSoggetto))
                altro.deleteRecord();
        }
        tx.commit();
    }
    // files cannot be rolled back: the folder goes once the rows are gone
    const QString cartella = CartellaDocumentiSoggetto(archivio, idSoggetto);
    if (CartellaEsiste(cartella))
        EliminaCartella(cartella);
}

bool EliminaSoggetti(const Archivio& archivio, Table& soggetti, const Segnalibri& selezione)
{
    soggetti.checkBrowseMode();
    if (!soggetti.active() || soggetti.isEmpty())
        return false;
    const Segnalibri righe = SelezioneOCorrente(soggetti, selezione);
    const QString domanda = righe.size() < 2 ? QStringLiteral("Eliminare il soggetto selezionato?")
                                             : QStringLiteral("Eliminare i soggetti selezionati?");
    if (!ConfermaOkAnnulla(domanda, Pulsante::Annulla))
        return false;
    // Bookmarks are turned into ids before anything is deleted, since the cascade moves and
    // deletes on this same table. The ids stay meaningful whatever the current row is.
    QList<qint64> ids;
    {
        PosizioneMantenuta pos(soggetti);
        for (qint64 b : righe) {
            soggetti.gotoBookmark(b);
            ids << soggetti[cIDUNICO].asLargeInt();
        }
    }
    db::ControlsDisabled sospesi(soggetti);
    // Each call commits its own transaction: if the second of three taxpayers fails, the first is
    // already gone for good and the third is untouched.
    for (qint64 id : ids)
        EliminaSoggettoConCollegati(archivio, id, &soggetti);
    return true;
}

// ---- After a post or delete ----

LayoutDopoPost CalcolaLayoutDopoPost(Table& tabella)
{
    using G = LayoutDopoPost::Gruppo;
    // A table not named below returns this default, with group Nessuno and every flag false. For a
    // known table the flags also stay false when it is closed or has no rows.
    LayoutDopoPost l;
    const QString nome = tabella.tableName().toUpper();
    if (nome == QLatin1String("IMMOBILI"))
        l.gruppo = G::Immobile;
    else if (nome == QLatin1String("SOGGETTI"))
        l.gruppo = G::Soggetto;
    else if (nome == QLatin1String("DICHIARAZIONI"))
        l.gruppo = G::Dichiarazione;
    else if (nome == QLatin1String("CONTITOLARI"))
        l.gruppo = G::Contitolare;
    else if (nome == QLatin1String("QUADROIMMOBILI"))
        l.gruppo = G::QuadroImmobili;
    else if (nome == QLatin1String("ANNOTAZIONI"))
        l.gruppo = G::Annotazione;
    else
        return l;
    const bool corrente = tabella.active() && !tabella.isEmpty();
    l.dettaglioVisibile = corrente;
    l.barraNavigazioneAbilitata = l.gruppo == G::Soggetto && corrente;
    l.dichiarazioniInAlto = l.gruppo == G::Dichiarazione && corrente;
    return l;
}

// ---- Groups ----

ElencoGruppi RiempiGruppi(const Archivio& archivio, TipoComboGruppo tipo, bool aveVoci, const QString& testo)
{
    const QString ricordato = aveVoci ? testo : QString();
    ElencoGruppi e;
    e.voci << (tipo == TipoComboGruppo::Filtro ? QStringLiteral("TUTTI") : QString());
    Table g;
    archivio.apri(g, Cartella::Dati, QStringLiteral("GRUPPI"));
    bool doppi = false;
    for (g.first(); !g.eof(); g.next()) {
        const QString d = g[QStringLiteral("DESCRIZIONE")].asString();
        // The first spelling met is the one kept. Rows "Alfa", "ALFA" and "Beta" give the items
        // "Alfa" and "Beta" and set doppi, so GRUPPI is rewritten with two rows.
        if (e.voci.contains(d, Qt::CaseInsensitive))
            doppi = true;
        else
            e.voci << d;
    }
    if (doppi) {
        db::Transaction tx(g.database());
        g.emptyTable();
        // Starts at 1 because item 0 belongs to the combo and must not be stored as a group.
        // Emptying and refilling share the transaction, so a failure in between does not lose the
        // groups.
        for (int i = 1; i < e.voci.size(); ++i) {
            g.append();
            g[QStringLiteral("DESCRIZIONE")] = e.voci[i];
            g.post();
        }
        tx.commit();
    }
    g.close();
    if (ricordato.isEmpty() && tipo == TipoComboGruppo::Filtro)
        e.indice = 0;
    else
        e.indice = int(e.voci.indexOf(ricordato));
    return e;
}

db::Filter FiltroGruppo(int indice, const QString& gruppo)
{
    // Covers both the "TUTTI" item and a combo without selection (-1). ApplicaFiltroGruppo
    // recognises the resulting empty filter and leaves filtering off.
    if (indice <= 0)
        return {};
    return db::Filter::eq(QStringLiteral("GRUPPO"), gruppo);
}

void ApplicaFiltroGruppo(Table& soggetti, int indice, const QString& gruppo)
{
    const db::Filter f = FiltroGruppo(indice, gruppo);
    if (f.isEmpty()) {
        soggetti.setFiltered(false);
        soggetti.setFilter(f);
    } else {
        // Filtering is off while the condition is replaced, then switched on with the new one
        // already in place.
        soggetti.setFiltered(false);
        soggetti.setFilter(f);
        soggetti.setFiltered(true);
    }
}

void AttribuisciGruppo(Table& soggetti, const Segnalibri& selezione, const QString& gruppo)
{
    soggetti.checkBrowseMode();
    const Segnalibri righe = SelezioneOCorrente(soggetti, selezione);
    db::ControlsDisabled sospesi(soggetti);
    db::Transaction tx(soggetti.database());
    for (qint64 b : righe) {
        // A bookmark that no longer leads to a row is skipped, and the rest of the selection still
        // gets the group.
        if (!soggetti.bookmarkValid(b))
            continue;
        soggetti.gotoBookmark(b);
        soggetti.edit();
        soggetti[QStringLiteral("GRUPPO")] = gruppo;
        soggetti.post();
    }
    tx.commit();
}

// ---- Magic copy and bank data ----

QString TestoMagicCopy(Table& soggetti, const Segnalibri& selezione)
{
    // These 16 headings fix the column order. Both branches below must add 12 values in this
    // order, and the four contact fields common to both complete the row.
    static const QStringList intestazione = {"COGNOME o DENOMINAZIONE", "NOME", "Luogo di Nascita", "Provincia",
                                             "Data di Nascita", "Sesso", "Codice fiscale", "Partita IVA",
                                             "Luogo di residenza", "Provincia", "CAP", "Indirizzo", "Telefono", "Fax",
                                             "Cellulare", "e-mail"};
    const QString fineRiga = QStringLiteral("\r\n");
    QString testo = intestazione.join(u'\t') + fineRiga;
    if (!soggetti.active())
        return testo;
    soggetti.checkBrowseMode();
    PosizioneMantenuta pos(soggetti);
    for (const auto& r : RigheInOrdine(soggetti, selezione)) {
        soggetti.gotoBookmark(r.segnalibro);
        auto v = [&](const char* c) { return soggetti[QString::fromLatin1(c)].asString(); };
        QStringList col;
        if (v("NATURA") == QLatin1String(PersonaFisica)) {
            col << v("COGNOME-RAGSOC") << v("NOME") << v("LDINAS") << v("PDINAS") << v("DDINAS") << v("SESSO")
                << v("CODFIS") << v("PIVA") << v("LDIRES") << v("PDIRES") << v("CAPDIRES")
                << v("IDIRES") + u' ' + v("NCIVICODIRES");
        } else {
            // The four empty strings hold the places of birthplace, its province, birth date and
            // sex. Without them the tax code and everything after it would slide under the wrong
            // headings.
            col << v("COGNOME-RAGSOC") << v("NOME") << QString() << QString() << QString() << QString() << v("CODFIS")
                << v("PIVA") << v("LSEDELEG") << v("PSEDELEG") << v("CAPSEDELEG")
                << v("ISEDELEG") + u' ' + v("NCIVICOSEDELEG");
        }
        col << v("TELEFONO") << v("FAX") << v("CELLULARE") << v("EMAIL");
        for (QString& c : col)
            c = PerMagicCopy(c);
        testo += col.join(u'\t') + fineRiga;
    }
    return testo;
}

void MagicCopySoggetti(Table& soggetti, const Segnalibri& selezione)
{
    AppuntiCorrenti().impostaTesto(TestoMagicCopy(soggetti, selezione));
    MostraInformazione(QStringLiteral("Magic Copy ha trasferito i dati nel blocco degli appunti. Aprire "
                                      "l'applicazione Windows nella quale trasferirli e selezionare la funzione Incolla."));
}

void CopiaBancaInSoggetto(Table& banche, Table& soggetti)
{
    const bool vuota = !banche.active() || banche.isEmpty();
    // With no bank row an invalid QVariant is returned for each field, so the assignments below
    // overwrite the taxpayer's bank data with no value instead of leaving the old one.
    auto v = [&](const char* c) { return vuota ? QVariant() : banche[QString::fromLatin1(c)].value(); };
    soggetti.edit();
    soggetti[QStringLiteral("DELEGA")] = v("DELEGAF24");
    soggetti[QStringLiteral("AGENZIA")] = v("AGENZIAF24");
    soggetti[QStringLiteral("PROVINCIA")] = v("PROVINCIAF24");
    soggetti[QStringLiteral("IBAN")] = v("IBAN");
    soggetti.post();
}

} // namespace vx

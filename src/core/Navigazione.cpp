/*
 * Decides what the main window's navigation does without touching widgets: pages and tabs come in
 * as enum values, and the answers go back as lists, maps, table ranges or row positions. A link
 * leads to a page, the page to its computation passes, and CalcolaPerCollegamento runs those on
 * the tables of DatiMainForm. The scroll functions narrow the child tables to the current parent
 * row. Button, action and popup states derive from the page, with one visibility table shared by
 * the actions and the popup. Quick search and the opening of help files and web pages complete the
 * set.
 */
#include "core/Navigazione.h"
#include "core/Archivio.h"

#include <limits>

#include "core/DatiMainForm.h"
#include "core/Documenti.h"
#include "core/Globali.h"
#include "platform/ApriFile.h"
#include "platform/Messaggi.h"
#include "platform/Database.h"
#include "platform/Table.h"

#include <QDir>
#include <QUrl>
#include <optional>

namespace vx {

const QList<GruppoNavigazione>& GruppiNavigazione()
{
    // Built at the first call and kept until the program ends, so the references that
    // CollegamentoDellaPagina returns into it stay valid.
    static const QList<GruppoNavigazione> gruppi{
        {QStringLiteral("Soggetti e immobili"),
         {{QStringLiteral("dxNavBar1ItemSOGGETTI"), QStringLiteral("Dettaglio anagrafica"), Pagina::Soggetti},
          {QStringLiteral("dxNavBar1ItemIMMOBILI"), QStringLiteral("Unità immobiliari"), Pagina::Immobili}}},
        {QStringLiteral("Calcoli anno 2021"),
         {{QStringLiteral("dxNavBar1ItemRIEPILOGOIMMOBILE"), QStringLiteral("Riepilogo per immobile"), Pagina::RiepilogoImmobile},
          {QStringLiteral("dxNavBar1ItemRIEPILOGOCOMUNE"), QStringLiteral("Riepilogo per comune"), Pagina::RiepilogoComune},
          {QStringLiteral("dxNavBar1ItemRAVVOPE"), QStringLiteral("Ravvedimento operoso"), Pagina::Ravvedimento},
          {QStringLiteral("dxNavBar1ItemF24"), QStringLiteral("Modello F24"), Pagina::F24}}},
        {QStringLiteral("Dichiarazioni"),
         {{QStringLiteral("dxNavBar1ItemDICHIARAZIONI"), QStringLiteral("Elenco dichiarazioni"), Pagina::Dichiarazioni}}},
        {QStringLiteral("Registro documenti"),
         {{QStringLiteral("dxNavBar1ItemREGDOC"), QStringLiteral("Registro documenti"), Pagina::RegistroDocumenti}}},
    };
    return gruppi;
}

const CollegamentoNavigazione& CollegamentoDellaPagina(Pagina pagina)
{
    for (const auto& g : GruppiNavigazione())
        for (const auto& c : g.collegamenti)
            if (c.pagina == pagina)
                return c;
    // Each current Pagina value has a link above, so this is reached only by a value without one.
    // A page added to the enum but not to the groups would quietly resolve to the first link,
    // Soggetti.
    return GruppiNavigazione().front().collegamenti.front();
}

QList<bool> PassateCalcolo(Pagina pagina)
{
    // Each element is the argument of one CalcolaIMU2021 call. Both non-empty lists end with
    // false, so that pass is the last to write its results.
    switch (pagina) {
    case Pagina::RiepilogoImmobile:
        return {false};
    case Pagina::RiepilogoComune:
    case Pagina::F24:
    case Pagina::Ravvedimento:
        return {true, false};
    default:
        return {};
    }
}

namespace {

// Fires the event by hand to make up for the scrolling that went unnoticed while the handler was
// detached. A closed table has no row to report and is skipped.
void ScorrimentoImmobili(db::Table& immobili)
{
    if (immobili.active())
        immobili.fire(db::TableEvent::AfterScroll);
}

} // namespace

void CalcolaPerCollegamento(DatiMainForm& dati, Pagina pagina)
{
    const QList<bool> passate = PassateCalcolo(pagina);
    // Pages without passes leave here, so for them nothing is detached and the scroll event is not
    // fired either.
    if (passate.isEmpty())
        return;
    db::Table& immobili = dati.DBISAMTableIMMOBILI;
    try {
        // These guards live inside the try block on purpose: they are destroyed when it ends,
        // normally or by an exception, so the handlers are attached again before
        // ScorrimentoImmobili fires the event. Declared outside, they would still be holding the
        // handler off at that moment.
        std::optional<db::EventDetach> scorrimento;
        std::optional<db::FieldEventDetach> campi;
        if (immobili.active()) {
            scorrimento.emplace(immobili, db::TableEvent::AfterScroll);
            campi.emplace(immobili, QStringList{QStringLiteral("COMUNE"), QStringLiteral("SIMPLEINPUT")});
        }
        // both passes are one durable commit (each pass's own transaction nests in it)
        std::vector<std::shared_ptr<db::Database>> basi;
        // A single pass needs no outer transaction, so the list stays empty and none is opened.
        // Closed tables and tables without a database are left out.
        if (passate.size() > 1)
            for (db::Table* t : {&immobili, &dati.DBISAMTableRIEPILOGO})
                if (t->active() && t->database())
                    basi.push_back(t->database());
        // Declared after the two detach guards and therefore destroyed before them: the handlers
        // stay off until the transaction has ended.
        std::optional<db::Transaction> transazione;
        if (!basi.empty())
            transazione.emplace(basi);
        // An error in the second pass jumps over the commit below, so the first pass is not
        // committed on its own.
        for (bool acconto : passate)
            dati.CalcolaIMU2021(acconto);
        if (transazione)
            transazione->commit();
    } catch (...) {
        // An error raised by the scroll handler is dropped here, so that the rethrow below passes
        // on the computation's error, which is the one that explains the failure.
        try {
            ScorrimentoImmobili(immobili);
        } catch (...) {
        }
        throw;
    }
    // Outside the try block, so an error of the handler itself reaches the caller without the
    // event being fired a second time.
    ScorrimentoImmobili(immobili);
}

bool RicalcolaAlloScorrimento(Pagina pagina)
{
    // This set differs from the pages that have passes: Dichiarazioni is in it without running
    // any, and RiepilogoImmobile is not, although it runs one. A new page has to be considered in
    // both places.
    return pagina == Pagina::RiepilogoComune || pagina == Pagina::F24 || pagina == Pagina::Ravvedimento
           || pagina == Pagina::Dichiarazioni;
}

namespace {

qint64 IdCorrente(db::Table& tabella)
{
    // 0 means "no current row" to Intervallo, so a closed table and an empty one are treated
    // alike.
    if (!tabella.active() || tabella.isEmpty())
        return 0;
    return tabella.fieldByName(QStringLiteral("IDUNICO")).asLargeInt();
}

// Children of the parent `id`; with no parent (0) a range no row can be in, so that
// rows left without a parent are never shown as somebody's.
void Intervallo(db::Table& tabella, qint64 id)
{
    if (!tabella.active())
        return;
    // Both bounds get the same key: id 42 selects 42 to 42, while id 0 selects the smallest 64-bit
    // number. The 0 is not used as a key itself, because rows without a parent could hold it.
    const qint64 chiave = id != 0 ? id : std::numeric_limits<qint64>::min();
    tabella.setRange({chiave}, {chiave});
}

} // namespace

void ImpostaIntervalliSoggetto(DatiMainForm& dati)
{
    // A closed SOGGETTI leaves the ranges as they were, while an open but empty one gives id 0 and
    // so empties the children.
    if (!dati.DBISAMTableSOGGETTI.active())
        return;
    const qint64 id = IdCorrente(dati.DBISAMTableSOGGETTI);
    Intervallo(dati.DBISAMTableIMMOBILI, id);
    Intervallo(dati.DBISAMTableDICHIARAZIONI, id);
    Intervallo(dati.DBISAMTableDOCUMENTI, id);
}

void ImpostaIntervalliDichiarazione(DatiMainForm& dati)
{
    // DICHIARAZIONI is itself ranged by ImpostaIntervalliSoggetto. After a change of taxpayer this
    // function has to run after that one, or it would read the declaration of the previous
    // taxpayer.
    if (!dati.DBISAMTableDICHIARAZIONI.active())
        return;
    const qint64 id = IdCorrente(dati.DBISAMTableDICHIARAZIONI);
    Intervallo(dati.DBISAMTableDICHIARANTI, id);
    Intervallo(dati.DBISAMTableCONTITOLARI, id);
    Intervallo(dati.DBISAMTableQUADROIMMOBILI, id);
    Intervallo(dati.DBISAMTableANNOTAZIONI, id);
}

QString NomeSoggetto(db::Table& soggetti)
{
    if (!soggetti.active() || soggetti.isEmpty())
        return {};
    // Trimming removes the blank that is left over when either name is empty.
    return (soggetti.fieldByName(QStringLiteral("COGNOME-RAGSOC")).asString() + u' '
            + soggetti.fieldByName(QStringLiteral("NOME")).asString())
        .trimmed();
}

bool PulsantiModificaAbilitati(Pagina pagina)
{
    return pagina != Pagina::RiepilogoImmobile && pagina != Pagina::RiepilogoComune && pagina != Pagina::Ravvedimento;
}

namespace {

// The visibility table of the page-bound actions, for every page.
QMap<QString, bool> TabellaVisibilita(Pagina pagina, SchedaDichiarazione scheda)
{
    const bool soggetti = pagina == Pagina::Soggetti;
    const bool immobili = pagina == Pagina::Immobili;
    const bool dichiarazioni = pagina == Pagina::Dichiarazioni;
    // The tab counts only on the declarations page, so a tab value left over from an earlier visit
    // shows nothing elsewhere.
    const bool contitolari = dichiarazioni && scheda == SchedaDichiarazione::Contitolari;
    const bool quadri = dichiarazioni && scheda == SchedaDichiarazione::Immobili;
    return {
        {QStringLiteral("ActionPrelevaImmobili"), immobili},
        {QStringLiteral("ActionImportaVisuraPDF"), immobili},
        {QStringLiteral("ActionRicalcolaValoreSingle"), immobili},
        {QStringLiteral("ActionRicalcolaValoreFull"), immobili},
        {QStringLiteral("ActionImportaZEMS"), soggetti || immobili},
        {QStringLiteral("ActionImportaSoggettiQIRA"), soggetti || contitolari},
        {QStringLiteral("ActionGruppoMultiplo"), soggetti},
        {QStringLiteral("ActionMagicCopySoggetti"), soggetti},
        {QStringLiteral("ActionPrelevaDaAnagrafica"), contitolari},
        {QStringLiteral("ActionPrelevaDatiImmobile"), quadri},
    };
}

} // namespace

QMap<QString, bool> VisibilitaAzioni(Pagina pagina, SchedaDichiarazione scheda)
{
    // The empty map means "change nothing". A caller must not read a missing name as hidden.
    if (!PulsantiModificaAbilitati(pagina))
        return {};
    return TabellaVisibilita(pagina, scheda);
}

const QStringList& VociPopupOperazioni()
{
    // An action added here also needs a row in StatoPopupOperazioni, otherwise the state map has
    // no entry for it.
    static const QStringList voci{
        QStringLiteral("ActionAppendi"),
        QStringLiteral("ActionInserisci"),
        QStringLiteral("ActionDuplica"),
        QStringLiteral("ActionElimina"),
        QString(),
        QStringLiteral("ActionModifica"),
        QString(),
        QStringLiteral("ActionPrelevaImmobili"),
        QStringLiteral("ActionPrelevaDaAnagrafica"),
        QStringLiteral("ActionPrelevaDatiImmobile"),
        QString(),
        QStringLiteral("ActionImportaSoggettiQIRA"),
        QStringLiteral("ActionImportaVisuraPDF"),
        QStringLiteral("ActionImportaZEMS"),
        QString(),
        QStringLiteral("ActionSelezionaTutto"),
        QString(),
        QStringLiteral("ActionQuotePossesso"),
        QStringLiteral("ActionUtilizzo"),
        QStringLiteral("ActionGruppoMultiplo"),
        QStringLiteral("ActionMagicCopySoggetti"),
        QString(),
        QStringLiteral("ActionRicalcolaValoreSingle"),
        QStringLiteral("ActionRicalcolaValoreFull"),
        QString(),
        QStringLiteral("ActionOrdinaImmobili"),
        QString(),
        QStringLiteral("ActionGRIDEXPORTXLS"),
    };
    return voci;
}

QMap<QString, StatoVoce> StatoPopupOperazioni(Pagina pagina, SchedaDichiarazione scheda,
                                              const std::function<bool(VistaGriglia)>& grigliaAttiva,
                                              bool immobileCorrente)
{
    // The enumerators index the cells in riga below, so their order must match its parameters s,
    // i, d, r, reg, a.
    enum Colonna { Soggetti, Immobili, Dichiarazioni, Riepiloghi, Registro, Altre };
    Colonna col = Altre;
    switch (pagina) {
    case Pagina::Soggetti: col = Soggetti; break;
    case Pagina::Immobili: col = Immobili; break;
    case Pagina::Dichiarazioni: col = Dichiarazioni; break;
    case Pagina::RiepilogoImmobile:
    case Pagina::RiepilogoComune: col = Riepiloghi; break;
    case Pagina::RegistroDocumenti: col = Registro; break;
    case Pagina::Ravvedimento:
    case Pagina::F24: col = Altre; break;
    }
    // Calling an empty std::function would throw, so a missing callback counts as "no grid
    // active".
    const auto g = [&](VistaGriglia v) { return grigliaAttiva ? grigliaAttiva(v) : false; };
    // Cells the page does not decide: the visibility the action has on this page.
    const QMap<QString, bool> azioni = TabellaVisibilita(pagina, scheda);
    // Reads TabellaVisibilita directly, because VisibilitaAzioni is empty for Ravvedimento and the
    // default of true would then show all the page-bound items there. The default is meant for
    // actions the table does not list, such as ActionAppendi.
    const auto comeAzione = [&](const QString& nome) { return azioni.value(nome, true); };

    QMap<QString, StatoVoce> stato;
    const auto imposta = [&](const QString& nome, std::optional<bool> visibile) {
        // The test asks whether the cell is filled, not whether it is true: a cell holding false
        // hides the item, an empty one takes the action's visibility.
        stato[nome].visibile = visibile ? *visibile : comeAzione(nome);
    };
    const std::nullopt_t libero = std::nullopt;
    const auto riga = [&](std::initializer_list<QString> nomi, std::optional<bool> s, std::optional<bool> i,
                          std::optional<bool> d, std::optional<bool> r, std::optional<bool> reg, std::optional<bool> a) {
        const std::optional<bool> celle[] = {s, i, d, r, reg, a};
        for (const QString& n : nomi)
            imposta(n, celle[col]);
    };
    const bool V = true, H = false;
    riga({"ActionAppendi", "ActionInserisci"}, libero, libero, libero, H, H, libero);
    // On the declarations page this is the opposite of ActionModifica's cell, so one of the two is
    // shown and the other hidden. The arguments are evaluated whatever the column, so
    // grigliaAttiva is called for every page.
    riga({"ActionDuplica"}, V, V, !g(VistaGriglia::Dichiarazioni), H, H, V);
    riga({"ActionElimina"}, libero, libero, libero, H, V, libero);
    riga({"ActionModifica"}, H, H, g(VistaGriglia::Dichiarazioni), H, V, H);
    riga({"ActionPrelevaImmobili"}, H, V, H, H, H, H);
    riga({"ActionPrelevaDaAnagrafica"}, H, H, g(VistaGriglia::Contitolari), H, H, H);
    riga({"ActionPrelevaDatiImmobile"}, H, H, g(VistaGriglia::QuadroImmobili), H, H, H);
    riga({"ActionImportaSoggettiQIRA"}, V, H, g(VistaGriglia::Contitolari), H, H, H);
    riga({"ActionImportaVisuraPDF"}, H, V, H, H, H, H);
    riga({"ActionImportaZEMS"}, V, V, H, H, H, H);
    riga({"ActionSelezionaTutto"}, libero, libero, libero, H, H, libero);
    riga({"ActionQuotePossesso", "ActionUtilizzo"}, H, V, H, H, H, H);
    // Example: on Soggetti the free cell gives ActionGruppoMultiplo true from the table, on
    // Immobili false.
    riga({"ActionGruppoMultiplo", "ActionMagicCopySoggetti", "ActionRicalcolaValoreSingle", "ActionRicalcolaValoreFull"},
         libero, libero, libero, H, H, libero);
    riga({"ActionOrdinaImmobili"}, H, V, H, H, H, H);
    riga({"ActionGRIDEXPORTXLS"}, V, V, H, V, H, H);
    // Both items are visible only on Immobili, where they need a current property; on the other
    // pages the flag has no visible effect.
    const bool quoteAbilitate = pagina != Pagina::Immobili || immobileCorrente;
    stato[QStringLiteral("ActionQuotePossesso")].abilitata = quoteAbilitate;
    stato[QStringLiteral("ActionUtilizzo")].abilitata = quoteAbilitate;
    return stato;
}

bool RicercaVeloce(db::Table& soggetti, const QString& testo)
{
    return RicercaVeloce(soggetti, QStringLiteral("COGNOME-RAGSOC"), testo);
}

bool RicercaVeloce(db::Table& tabella, const QString& campo, const QString& testo)
{
    if (testo.isEmpty()) {
        tabella.first();
        // An empty text counts as found when the table has rows in view, since first() then stands
        // on one.
        return !tabella.isEmpty();
    }
    db::LocateOptions opzioni;
    opzioni.caseInsensitive = true;
    // The typed text has to match only the beginning of the field: "ab" finds "ABETE".
    opzioni.partialKey = true;
    return tabella.locate(campo, testo, opzioni);
}

EsitoTastoRicerca TastoRicercaVeloce(QString& testo, char16_t codice)
{
    // Enter is tested first and leaves the text untouched, so the search text survives the move to
    // the next control.
    if (codice == 13)
        return EsitoTastoRicerca::ProssimoControllo;
    if (codice >= 32 && codice != 127) {
        testo += QChar(codice);
        return EsitoTastoRicerca::TestoCambiato;
    }
    if (codice == 8) {
        if (!testo.isEmpty())
            testo.chop(1);
        // Backspace on an already empty text is reported as a change too.
        return EsitoTastoRicerca::TestoCambiato;
    }
    return EsitoTastoRicerca::Ignorato;
}

QString FileInCartella(const QString& cartella, const QString& nome)
{
    const QDir dir(cartella);
    // An empty path would make QDir stand for the current directory, so it is excluded before any
    // search.
    if (!cartella.isEmpty() && dir.exists()) {
        for (const QString& voce : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (voce.compare(nome, Qt::CaseInsensitive) == 0)
                return dir.filePath(voce);
    }
    // No such file: the returned path still names the expected place, which lets the later error
    // message show it.
    return UnisciPercorso(cartella, nome);
}

namespace {

// Opens a file of the installation; the error names the file that was looked for.
void ApriFileInstallazione(const QString& percorso)
{
    const int codice = ApriDocumentoCorrente().apri(percorso);
    // Codes above 32 mean success, following the convention of the Windows ShellExecute call.
    if (codice > 32)
        return;
    const QString motivo = MotivoErroreApertura(codice, percorso);
    // Both values are filled in by one arg call, so a "%2" inside the path is not mistaken for a
    // placeholder.
    if (!motivo.isEmpty())
        MostraErrore(QStringLiteral("Impossibile avviare il file %1\r\n%2").arg(QDir::toNativeSeparators(percorso), motivo));
}

} // namespace

void ApriGuida(const Archivio& archivio)
{
    // The search ignores letter case, so a file stored as "Help.CHM" is found on a case-sensitive
    // file system as well.
    ApriFileInstallazione(FileInCartella(archivio.cartelle().bin, QStringLiteral("help.chm")));
}

void ApriIstruzioni(const Archivio& archivio)
{
    ApriFileInstallazione(FileInCartella(archivio.cartelle().bin, QStringLiteral("istruzioni.pdf")));
}

bool ApriPaginaWeb(const QString& indirizzo)
{
    const QString testo = indirizzo.trimmed();
    if (testo.isEmpty()) {
        MostraErrore(QStringLiteral("Indirizzo della pagina non impostato"));
        return false;
    }
    // Strict parsing yields an invalid QUrl for a malformed address, where the default mode would
    // try to repair it.
    const QUrl url(testo, QUrl::StrictMode);
    const EsitoApertura esito = ApriFileCorrente().ApriIndirizzo(url);
    if (esito == EsitoApertura::Riuscita)
        return true;
    MostraErrore(QStringLiteral("Impossibile aprire la pagina %1").arg(testo));
    return false;
}

} // namespace vx

#pragma once
#include "core/Navigazione.h"
#include "entry/ui/DettaglioSoggetto.h"
#include "entry/ui/PannelloImmobile.h"
#include "entry/AzioniGriglia.h"

#include <QObject>
#include <QPointer>
#include <functional>

#include <QComboBox>

namespace vx {

class Archivio;

class Griglia;

class TMainForm;
namespace db {
class Table;
}

// The data-entry work of the main window: the record actions of every page (Appendi,
// Inserisci, Duplica, Elimina, Sposta in Alto / Basso, Seleziona tutto, Modifica), the
// group filter of the taxpayers' grid, the group assignment, magic copy, shares and uses of
// the selected properties, the two reorders and the value recomputation. Installed on a
// window whose start-up has run (its tables open); it sets the work of the actions in the
// window's action registry and puts the group filter above the taxpayers' grid.
class InserimentoDati : public QObject {
    Q_OBJECT
public:
    // The work runs on the window's cursors and on `archivio` (which outlives it).
    InserimentoDati(TMainForm& finestra, const Archivio& archivio);

    TMainForm& finestra() const { return m_f; }
    // The group filter (first item "TUTTI").
    QComboBox* cxComboBoxGRUPPO() const { return m_gruppo; }
    // The property detail in the properties page's detail group.
    PannelloImmobile* pannelloImmobile() const { return m_pannello; }
    // The editors of the taxpayer detail pages.
    DettaglioSoggetto* dettaglioSoggetto() const { return m_soggetto; }

    // Dialogs of other parts, set when they exist (an action whose dialog is missing does
    // nothing).
    // Groups dialog: in choose mode the chosen DESCRIZIONE (empty when none).
    std::function<QString(bool selezione)> EseguiTabellaGruppi;
    // Banks dialog in choose mode (copies the chosen bank into the current taxpayer).
    std::function<void()> EseguiTabellaBanche;
    // Declaration header and register record dialogs in edit mode.
    std::function<void()> EseguiModificaDichiarazione;
    std::function<void()> EseguiModificaRegDoc;
    // Appendi on the declarations page for a detail tab (new declaration with its declarant
    // and first note, or a row of the tab's table).
    std::function<void(SchedaDichiarazione scheda)> AppendiDichiarazione;
    // The period dialogs; the real ones unless replaced (tests).
    std::function<bool(QString& testo, const QList<qint64>& ids)> EseguiProvenienza;
    std::function<bool(QString& testo, QString& tipo, db::Table& aliquote, const QList<qint64>& ids)> EseguiUtilizzo;

public slots:
    void ActionAppendiExecute();
    void ActionInserisciExecute();
    void ActionDuplicaExecute();
    void ActionEliminaExecute();
    void ActionSpostaSuExecute(bool su);
    void ActionSelezionaTuttoExecute();
    void ActionModificaExecute();
    void ActionGruppoMultiploExecute();
    void ActionTabellaGruppiExecute();
    void ActionMagicCopySoggettiExecute();
    void ActionQuotePossessoExecute();
    void ActionUtilizzoExecute();
    void ActionRiordinaImmobiliExecute();
    void ActionOrdinaImmobiliExecute();
    void ActionRicalcolaValoreSingleExecute(bool interoArchivio);
    // "Preleva dati da tabella banche" (the F24 page's button).
    void cxButtonBANCHEClick();
    // Group filter change.
    void cxComboBoxGRUPPOPropertiesEditValueChanged();
    // Fills the group filter and the taxpayer's group editors from GRUPPI (keeping the
    // chosen group when it is still there).
    void RiempiGruppi();

private:
    db::Table& soggetti();
    db::Table& immobili();
    qint64 idSoggetto();
    Griglia* grigliaPagina(Pagina p) const;
    // The declarations page's table and grid of a detail tab.
    db::Table* tabellaScheda(SchedaDichiarazione s);
    Griglia* grigliaScheda(SchedaDichiarazione s) const;
    Segnalibri selezione(Griglia* g) const;
    void scorrimentoImmobili();
    void imposta(const QString& azione, std::function<void()> lavoro);

    TMainForm& m_f;
    const Archivio& m_archivio;
    QPointer<QComboBox> m_gruppo;
    QPointer<PannelloImmobile> m_pannello;
    QPointer<DettaglioSoggetto> m_soggetto;
    db::Connection m_scrollImmobili;
};

// Installs the data-entry work on the window (owned by it).
InserimentoDati* CollegaInserimentoDati(TMainForm& finestra, const Archivio& archivio);

} // namespace vx

#pragma once
#include "core/Navigazione.h"
#include "entry/ui/DettaglioSoggetto.h"
#include "entry/ui/PannelloImmobile.h"
#include "entry/AzioniGriglia.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include <QComboBox>

namespace vx {

class Archivio;
class InterfacciaDettaglioComuni;

class Griglia;

class TMainForm;
namespace db {
class Table;
}

// Groups dialog: in choose mode the chosen DESCRIZIONE (empty when none).
class InterfacciaTabellaGruppi {
public:
    virtual ~InterfacciaTabellaGruppi() = default;
    virtual QString TabellaGruppi(bool selezione) = 0;
};

// Banks dialog in choose mode (copies the chosen bank into the current taxpayer).
class InterfacciaTabellaBanche {
public:
    virtual ~InterfacciaTabellaBanche() = default;
    virtual void TabellaBanche() = 0;
};

// The declarations page's dialogs: the header in edit mode, and Appendi for a detail tab
// (on the declarant's tab or without a declaration a new one with its declarant and first
// note; then a row of the tab's table).
class InterfacciaDialoghiDichiarazione {
public:
    virtual ~InterfacciaDialoghiDichiarazione() = default;
    virtual void ModificaDichiarazione() = 0;
    virtual void AppendiDichiarazione(SchedaDichiarazione scheda) = 0;
};

// The register record dialog in edit mode.
class InterfacciaModificaRegDoc {
public:
    virtual ~InterfacciaModificaRegDoc() = default;
    virtual void ModificaRegDoc() = 0;
};

// The shares and uses period dialogs of the selected properties (negated ids); true when
// confirmed.
class InterfacciaDialoghiPeriodi {
public:
    virtual ~InterfacciaDialoghiPeriodi() = default;
    virtual bool Provenienza(QString& testo, const QList<qint64>& ids) = 0;
    virtual bool Utilizzo(QString& testo, QString& tipo, db::Table& aliquote, const QList<qint64>& ids) = 0;
};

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

    // Dialogs of other parts, handed in when they exist (not owned; an action whose dialog
    // is missing does nothing).
    void ImpostaTabellaGruppi(InterfacciaTabellaGruppi* gruppi) { m_tabellaGruppi = gruppi; }
    void ImpostaTabellaBanche(InterfacciaTabellaBanche* banche) { m_tabellaBanche = banche; }
    void ImpostaDialoghiDichiarazione(InterfacciaDialoghiDichiarazione* dialoghi) { m_dichiarazione = dialoghi; }
    void ImpostaModificaRegDoc(InterfacciaModificaRegDoc* modifica) { m_regDoc = modifica; }
    // The municipality detail dialog (not owned), for the property panel and the uses dialog.
    void ImpostaDettaglioComuni(InterfacciaDettaglioComuni* dettaglio) { m_dettaglioComuni = dettaglio; }
    // The period dialogs (not owned); nullptr puts back the real ones.
    void ImpostaDialoghiPeriodi(InterfacciaDialoghiPeriodi* dialoghi);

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
    InterfacciaTabellaGruppi* m_tabellaGruppi = nullptr;
    InterfacciaTabellaBanche* m_tabellaBanche = nullptr;
    InterfacciaDialoghiDichiarazione* m_dichiarazione = nullptr;
    InterfacciaModificaRegDoc* m_regDoc = nullptr;
    InterfacciaDettaglioComuni* m_dettaglioComuni = nullptr;
    std::unique_ptr<InterfacciaDialoghiPeriodi> m_periodiReali;
    InterfacciaDialoghiPeriodi* m_periodi = nullptr;
    QPointer<QComboBox> m_gruppo;
    QPointer<PannelloImmobile> m_pannello;
    QPointer<DettaglioSoggetto> m_soggetto;
    db::Connection m_scrollImmobili;
};

// Installs the data-entry work on the window (owned by it).
InserimentoDati* CollegaInserimentoDati(TMainForm& finestra, const Archivio& archivio);

} // namespace vx

/*
 * Runs the modal dialog that maintains the groups and, in selection mode, returns the chosen
 * description. The form owns its table and opens it at the first show, then puts an editable model
 * between it and the grid. EseguiTabellaGruppi sets lSelezione before exec() and reads cResult
 * after it, so the text, not the dialog's return code, carries the outcome.
 */
#include "entry/ui/TabellaGruppi.h"

#include "core/Archivio.h"
#include "core/Routines.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloModificabile.h"
#include "entry/AzioniGriglia.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TTabellaGruppiForm::TTabellaGruppiForm(const Archivio& archivio, QWidget* parent) : QDialog(parent), m_archivio(archivio)
{
    setObjectName(QStringLiteral("TabellaGruppiForm"));
    setWindowTitle(QStringLiteral("Tabella gruppi"));
    resize(420, 360);
    cxGridGRUPPI = new Griglia(QStringLiteral("cxGridGRUPPI"), this);
    cxGridGRUPPI->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers because it chooses the group in selection
    // mode; editing starts with the edit key or by typing.
    cxGridGRUPPI->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    cxButtonSELEZIONA = new QPushButton(QStringLiteral("Seleziona"), this);
    cxButtonSELEZIONA->setObjectName(QStringLiteral("cxButtonSELEZIONA"));
    for (QPushButton* b : {cxButtonCHIUDI, cxButtonSELEZIONA})
        b->setAutoDefault(false);

    PopupMenuGRUPPI = new QMenu(this);
    ActionAppendi = PopupMenuGRUPPI->addAction(QStringLiteral("Appendi"));
    ActionAppendi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    ActionElimina = PopupMenuGRUPPI->addAction(QStringLiteral("Elimina"));
    ActionElimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The actions are also added to the dialog itself, so that Ctrl+Ins and Ctrl+Del work while
    // the popup menu is closed.
    for (QAction* a : {ActionAppendi, ActionElimina}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonSELEZIONA);
    pulsanti->addWidget(cxButtonCHIUDI);
    auto* v = new QVBoxLayout(this);
    v->addWidget(cxGridGRUPPI);
    v->addLayout(pulsanti);

    Collega(ActionAppendi, &QAction::triggered, this, &TTabellaGruppiForm::ActionAppendiExecute);
    Collega(ActionElimina, &QAction::triggered, this, &TTabellaGruppiForm::ActionEliminaExecute);
    Collega(cxButtonSELEZIONA, &QPushButton::clicked, this, &TTabellaGruppiForm::cxButtonSELEZIONAClick);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, &TTabellaGruppiForm::cxButtonCHIUDIClick);
    Collega(cxGridGRUPPI, &Griglia::doppioClic, this, &TTabellaGruppiForm::cxGridGRUPPIDblClick);
    Collega(cxGridGRUPPI, &Griglia::menuRichiesto, this, [this](const QPoint& p) { PopupMenuGRUPPI->popup(p); });
}

// The model refers to the member table and the grid outlives both, so the grid is detached first
// and the model deleted while the table still exists.
TTabellaGruppiForm::~TTabellaGruppiForm()
{
    cxGridGRUPPI->impostaModello(nullptr);
    delete m_modello;
}

void TTabellaGruppiForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrato) {
        // Set before FormShow runs, so a failed first attempt is not repeated at the next show.
        m_mostrato = true;
        EseguiGestore([this] { FormShow(); });
    }
}

void TTabellaGruppiForm::FormShow()
{
    m_mostrato = true;
    if (!DBISAMTableGRUPPI.active())
        m_archivio.apri(DBISAMTableGRUPPI, Cartella::Dati, QStringLiteral("GRUPPI"));
    if (!m_modello) {
        m_modello = new ModelloModificabile(DBISAMTableGRUPPI, QList<ColonnaGriglia>{Colonna(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"))});
        m_modello->testoModificabile(QStringLiteral("DESCRIZIONE"));
        cxGridGRUPPI->impostaModello(m_modello);
    }
    // Read here and not in the constructor, because the caller sets lSelezione after building the
    // form.
    cxButtonSELEZIONA->setVisible(lSelezione);
}

void TTabellaGruppiForm::ActionAppendiExecute()
{
    DBISAMTableGRUPPI.append();
    DBISAMTableGRUPPI[QStringLiteral("DESCRIZIONE")] = "NUOVO GRUPPO";
    DBISAMTableGRUPPI.post();
    cxGridGRUPPI->SelezionaRigaFocalizzata();
}

void TTabellaGruppiForm::ActionEliminaExecute()
{
    // The grid allows a single selection, so at most one bookmark is passed and the question can
    // speak of one group.
    EliminaSelezionati(DBISAMTableGRUPPI, cxGridGRUPPI->segnalibriSelezionati(), {},
                       QStringLiteral("Eliminare il gruppo selezionato?"));
    cxGridGRUPPI->SelezionaRigaFocalizzata();
}

void TTabellaGruppiForm::cxButtonSELEZIONAClick()
{
    if (!lSelezione)
        return;
    // Saving first makes a description still being edited count: the value read below is the
    // stored one. With no groups the dialog still closes, and cResult stays empty.
    SalvaModificheTabella(DBISAMTableGRUPPI);
    if (!DBISAMTableGRUPPI.isEmpty())
        cResult = DBISAMTableGRUPPI[QStringLiteral("DESCRIZIONE")].asString();
    accept();
}

void TTabellaGruppiForm::cxGridGRUPPIDblClick()
{
    if (lSelezione)
        cxButtonSELEZIONAClick();
}

void TTabellaGruppiForm::cxButtonCHIUDIClick()
{
    SalvaModificheTabella(DBISAMTableGRUPPI);
    // cResult is not touched on this path, so the caller receives an empty string.
    reject();
}

QString EseguiTabellaGruppi(const Archivio& archivio, bool lSelezione, QWidget* parent)
{
    TTabellaGruppiForm form(archivio, parent);
    form.lSelezione = lSelezione;
    form.cResult.clear();
    form.exec();
    return form.cResult;
}

} // namespace vx

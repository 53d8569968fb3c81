/*
 * Runs a modal dialog that edits an in-memory list of periods, then specialises it for ownership
 * shares. The derived constructor hands its logic object to crea, which builds the grid, buttons
 * and menus around it. The first show loads the logic, the copy menu and the rows. After that the
 * button slots pass the work to the logic through EseguiGestore and refresh the OK button. Every
 * way of closing goes through done, which closes the logic once before the dialog ends.
 */
#include "entry/ui/Provenienza.h"
#include "core/Archivio.h"
#include "core/ui/Gestori.h"

#include "entry/ui/CalcolaQuota.h"
#include "platform/Messaggi.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vx {

// ---- Common part ----

TPeriodiForm::TPeriodiForm(QWidget* parent) : QDialog(parent) {}

TPeriodiForm::~TPeriodiForm() = default;

// Cannot run from the base constructor, because the logic is a member of the derived class and
// does not exist yet at that point. Only a pointer to it is kept, so the logic stays owned by the
// derived dialog.
void TPeriodiForm::crea(LogicaPeriodi& logica, const QString& titolo, const QString& nota, QList<ColonnaPeriodo> colonne)
{
    m_logica = &logica;
    setWindowTitle(titolo);
    resize(640, 360);
    auto* v = new QVBoxLayout(this);
    cxLabelNOTA = new QLabel(nota, this);
    cxLabelNOTA->setWordWrap(true);
    v->addWidget(cxLabelNOTA);
    modello = new ModelloTabella(logica.memoria(), std::move(colonne), this);
    cxGridDBTableView1 = new GrigliaPeriodi(modello, this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    // Without this policy the grid would not emit customContextMenuRequested, and PopupMenu1 would
    // never open.
    cxGridDBTableView1->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(cxGridDBTableView1, 1);
    // Widens the dialog when the columns need more than the initial 640, counting the left margin
    // for both sides: columns of 700 with a margin of 10 give 720, while columns of 500 leave 640.
    resize(std::max(width(), cxGridDBTableView1->larghezzaColonne() + 2 * v->contentsMargins().left()), height());

    m_pulsanti = new QHBoxLayout;
    cxButtonAPPENDI = new QPushButton(QStringLiteral("Appendi"), this);
    cxButtonAPPENDI->setObjectName(QStringLiteral("cxButtonAPPENDI"));
    cxButtonELIMINA = new QPushButton(QStringLiteral("Elimina"), this);
    cxButtonELIMINA->setObjectName(QStringLiteral("cxButtonELIMINA"));
    cxButtonCOPIA = new QToolButton(this);
    cxButtonCOPIA->setObjectName(QStringLiteral("cxButtonCOPIA"));
    cxButtonCOPIA->setText(QStringLiteral("Copia dati da altro immobile"));
    cxButtonCOPIA->setPopupMode(QToolButton::InstantPopup);
    cxButtonCOPIA->setToolButtonStyle(Qt::ToolButtonTextOnly);
    PopupMenuIMMOBILI = new QMenu(this);
    PopupMenuIMMOBILI->setObjectName(QStringLiteral("PopupMenuIMMOBILI"));
    cxButtonCOPIA->setMenu(PopupMenuIMMOBILI);
    m_pulsanti->addWidget(cxButtonAPPENDI);
    m_pulsanti->addWidget(cxButtonELIMINA);
    m_pulsanti->addWidget(cxButtonCOPIA);
    // The stretch sits at index 3, after the three editing buttons, and pushes OK and Annulla to
    // the right. A derived dialog that inserts at 3 puts its button just before the stretch, so
    // changing this order moves it.
    m_pulsanti->addStretch();
    cxButtonOK = new QPushButton(QStringLiteral("OK"), this);
    cxButtonOK->setObjectName(QStringLiteral("cxButtonOK"));
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    m_pulsanti->addWidget(cxButtonOK);
    m_pulsanti->addWidget(cxButtonANNULLA);
    v->addLayout(m_pulsanti);

    PopupMenu1 = new QMenu(this);
    QAction* appendi = PopupMenu1->addAction(QStringLiteral("Appendi"));
    appendi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QAction* elimina = PopupMenu1->addAction(QStringLiteral("Elimina"));
    elimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The actions are also added to the dialog itself, because a shortcut that belongs only to a
    // closed popup menu does not fire.
    for (QAction* a : {appendi, elimina}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // The slot is pure virtual here, so the call reaches the derived dialog's own way of
    // appending.
    Collega(appendi, &QAction::triggered, this, &TPeriodiForm::cxButtonAPPENDIClick);
    Collega(elimina, &QAction::triggered, this, &TPeriodiForm::cxButtonELIMINAClick);
    // A scroll area reports this point in viewport coordinates, hence the mapping through
    // viewport() and not through the grid.
    Collega(cxGridDBTableView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(cxGridDBTableView1->viewport()->mapToGlobal(p)); });

    Collega(cxButtonAPPENDI, &QPushButton::clicked, this, &TPeriodiForm::cxButtonAPPENDIClick);
    Collega(cxButtonELIMINA, &QPushButton::clicked, this, &TPeriodiForm::cxButtonELIMINAClick);
    Collega(cxButtonOK, &QPushButton::clicked, this, &TPeriodiForm::cxButtonOKClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TPeriodiForm::cxButtonANNULLAClick);
    // A reset of the model can change whether the periods are acceptable, so OK is evaluated
    // again.
    Collega(modello, &QAbstractItemModel::modelReset, this, &TPeriodiForm::aggiornaOK);
    aggiornaOK();
}

void TPeriodiForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrato)
        FormShow();
}

void TPeriodiForm::FormShow()
{
    if (m_mostrato)
        return;
    // Set before the work starts, so that neither a nested show nor a direct call can load the
    // logic a second time.
    m_mostrato = true;
    EseguiGestore([this] {
        // Comes first: the copy entries, the copy flag and the rows are read from the logic only
        // after it has been shown.
        mostraLogica();
        PopupMenuIMMOBILI->clear();
        for (const auto& voce : m_logica->vociCopia) {
            QAction* a = PopupMenuIMMOBILI->addAction(voce.descrizione);
            a->setData(voce.id);
            // The id is captured by value, since voce refers to a loop element and the click comes
            // long after the loop.
            const qint64 id = voce.id;
            Collega(a, &QAction::triggered, this, [this, id] { CopiaDaImmobile(id); });
        }
        cxButtonCOPIA->setEnabled(m_logica->copiaAbilitata);
        modello->ricarica();
        if (modello->rowCount() > 0)
            cxGridDBTableView1->seleziona({modello->segnalibro(0)});
    });
    aggiornaOK();
}

// The null checks make a call before crea has set the logic and the button harmless.
void TPeriodiForm::aggiornaOK()
{
    if (cxButtonOK && m_logica)
        cxButtonOK->setEnabled(m_logica->okAbilitato());
}

void TPeriodiForm::cxButtonELIMINAClick()
{
    EseguiGestore([this] { m_logica->elimina(cxGridDBTableView1->selezione()); });
    aggiornaOK();
}

// The logic changes its rows outside the model, so the model is reloaded before OK is evaluated.
void TPeriodiForm::CopiaDaImmobile(qint64 idImmobile)
{
    EseguiGestore([this, idImmobile] { m_logica->copiaDa(idImmobile); });
    modello->ricarica();
    aggiornaOK();
}

void TPeriodiForm::cxButtonOKClick()
{
    // Asks the logic again, because the button only shows the state of the last aggiornaOK and
    // this public slot can also be called directly.
    if (!m_logica->okAbilitato())
        return;
    // Stays false unless confermaLogica runs to its end and returns true; otherwise the dialog
    // remains open with its periods.
    bool chiudi = false;
    EseguiGestore([&] { chiudi = confermaLogica(); });
    if (chiudi)
        accept();
}

void TPeriodiForm::cxButtonANNULLAClick() { reject(); }

// Qt brings accept, reject, Escape and the window's close button here. The flag keeps chiudi to
// one call even if done is entered again.
void TPeriodiForm::done(int r)
{
    if (!m_chiuso) {
        m_chiuso = true;
        EseguiGestore([this] { m_logica->chiudi(); });
    }
    QDialog::done(r);
}

// ---- Shares ----

TProvenienzaForm::TProvenienzaForm(const Archivio& archivio, QWidget* parent) : TPeriodiForm(parent), logica(archivio)
{
    setObjectName(QStringLiteral("ProvenienzaForm"));
    using T = ColonnaPeriodo::Tipo;
    crea(logica, QStringLiteral("Quote di possesso"),
         QStringLiteral("Indicare singolarmente le quote di provenienza dell'immobile. Ad esempio 50% in data "
                        "01/02/2012 e 50% in data 15/03/2013. Nel caso non venga inserita alcuna quota verrà "
                        "considerato il 100% per l'intero anno."),
         {{QStringLiteral("QUOTA"), QStringLiteral("Quota (%)"), T::Numero},
          {QStringLiteral("DDIACQ"), QStringLiteral("Data di acquisto o provenienza"), T::Data},
          {QStringLiteral("DDIVEN"), QStringLiteral("Data di alienazione"), T::Data}});
    // Column 0 is QUOTA in the list above; reordering the columns means changing this index too.
    cxGridDBTableView1->delegato()->colonnaPulsante = 0;
    // Goes through the calcolaQuota member at each click, so a function put there after
    // construction is the one used.
    cxGridDBTableView1->delegato()->pulsante = [this] { cxGridDBTableView1QUOTAPropertiesButtonClick(); };
    calcolaQuota = [this] { return EseguiCalcolaQuota(this); };
}

void TProvenienzaForm::mostraLogica() { logica.mostra(); }

bool TProvenienzaForm::confermaLogica() { return logica.conferma(); }

void TProvenienzaForm::cxButtonAPPENDIClick()
{
    EseguiGestore([this] { logica.appendi(); });
    aggiornaOK();
}

void TProvenienzaForm::cxGridDBTableView1QUOTAPropertiesButtonClick()
{
    // With no function set the fraction is 0, and it is still passed on to the logic.
    const double frazione = calcolaQuota ? calcolaQuota() : 0;
    EseguiGestore([&] { logica.impostaQuotaDaFrazione(frazione); });
    aggiornaOK();
}

bool EseguiProvenienza(const Archivio& archivio, QString& cProvenienzaTesto, const QList<qint64>& aIDImmobile,
                       QWidget* parent)
{
    // The dialog's fields are references into its logic, so these assignments fill the logic
    // directly. They must precede exec, whose show event loads it.
    TProvenienzaForm f(archivio, parent);
    f.cProvenienzaTesto = cProvenienzaTesto;
    f.aIDImmobile = aIDImmobile;
    f.exec();
    // Read after exec, when done has already closed the logic. The caller learns of a confirmation
    // from lResult, not from exec's return code.
    cProvenienzaTesto = f.cProvenienzaTesto;
    return f.lResult;
}

} // namespace vx

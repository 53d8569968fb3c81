/*
 * Edits the current property row and recomputes its value when the area or the unit value is left.
 * The editors are bound to the table through one LegameTabella, which reloads them when the table
 * notifies a change. The event filter first writes the typed figure to the row, then starts the
 * calculation, which reads the row and not the widgets. Closing the window goes through the same
 * two steps for the editor that still has the focus.
 */
#include "entry/ui/CalcoloAree.h"

#include "core/DatiMainForm.h"
#include "core/ui/Gestori.h"
#include "entry/ui/EditoriDati.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TCalcoloAreeForm::TCalcoloAreeForm(db::Table& immobili, QWidget* parent) : QDialog(parent), m_immobili(immobili), m_legame(new LegameTabella(immobili, this))
{
    setObjectName(QStringLiteral("CalcoloAreeForm"));
    setWindowTitle(QStringLiteral("Calcolo valore aree fabbricabili"));
    // Each editor is both created on its field and registered with m_legame; without the
    // registration it would not be reloaded when the row changes.
    const auto editore = [this](const char* nome, const char* campo) {
        auto* e = new DBEdit(m_immobili, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        m_legame->aggiungi(e);
        return e;
    };
    cxDBTextEditLOCALITA = editore("cxDBTextEditLOCALITA", "LOCALITA");
    cxDBTextEditZONAPRG = editore("cxDBTextEditZONAPRG", "ZONAPRG");
    cxDBCurrencyEditSUPMQ = editore("cxDBCurrencyEditSUPMQ", "SUPMQ");
    cxDBCurrencyEditVALOREMQ = editore("cxDBCurrencyEditVALOREMQ", "VALOREMQ");
    cxDBCurrencyEditVALORE = editore("cxDBCurrencyEditVALORE", "VALORE");
    // DBEdit::aggiornaCampo returns at once on a read-only editor, so the text shown here is not
    // written back over the computed value.
    cxDBCurrencyEditVALORE->setReadOnly(true);
    cxDBCurrencyEditVALORE->setFocusPolicy(Qt::NoFocus);

    auto* principale = new QVBoxLayout(this);
    auto* campi = new QFormLayout;
    campi->addRow(QStringLiteral("Località:"), cxDBTextEditLOCALITA);
    campi->addRow(QStringLiteral("Zona P.R.G.:"), cxDBTextEditZONAPRG);
    campi->addRow(QStringLiteral("Superficie, mq.:"), cxDBCurrencyEditSUPMQ);
    campi->addRow(QStringLiteral("Valore al mq., Euro:"), cxDBCurrencyEditVALOREMQ);
    campi->addRow(QStringLiteral("Valore, Euro:"), cxDBCurrencyEditVALORE);
    principale->addLayout(campi);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    pulsanti->addWidget(cxButtonCHIUDI);
    principale->addLayout(pulsanti);
    resize(420, sizeHint().height());

    for (DBEdit* e : {cxDBCurrencyEditSUPMQ, cxDBCurrencyEditVALOREMQ, cxDBCurrencyEditVALORE})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only the two factors are watched. The town and zone editors write through their own
    // editingFinished handler and need no calculation.
    cxDBCurrencyEditSUPMQ->installEventFilter(this);
    cxDBCurrencyEditVALOREMQ->installEventFilter(this);
    m_legame->carica();
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, &TCalcoloAreeForm::cxButtonCHIUDIClick);
}

void TCalcoloAreeForm::cxDBCurrencyEditSUPMQExit()
{
    EseguiGestore([this] {
        // A table that is empty while browsing has no row to compute. An empty table with a row
        // being inserted is in another state and goes on.
        if (!m_immobili.active() || (m_immobili.isEmpty() && m_immobili.state() == db::TableState::Browse))
            return;
        CalcolaValoreAree(m_immobili);
    });
}

bool TCalcoloAreeForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    // A popup, such as the context menu of the editor, takes the focus only for a moment: the
    // figure is still being typed and is not written yet.
    if (evento->type() == QEvent::FocusOut && (oggetto == cxDBCurrencyEditSUPMQ || oggetto == cxDBCurrencyEditVALOREMQ)
        && static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason) {
        auto* editore = static_cast<DBEdit*>(oggetto);
        // the figure typed is written before the value is computed
        if (EseguiGestore([editore] { editore->aggiornaCampo(); }))
            cxDBCurrencyEditSUPMQExit();
    }
    // The event goes on to the editor, whose own focus handling still has to run. A second write
    // of the same value is dropped by LegameCampo::scrivi.
    return QDialog::eventFilter(oggetto, evento);
}

void TCalcoloAreeForm::cxButtonCHIUDIClick()
{
    accept();
}

// Qt brings accept, reject and the closing of the window here, so a figure being typed is kept
// even when the window is dismissed with Esc.
void TCalcoloAreeForm::done(int esito)
{
    // what is being typed when the window closes counts
    auto* editore = qobject_cast<DBEdit*>(QApplication::focusWidget());
    // The focused widget may be a DBEdit of another window, hence the ancestor test. Town and zone
    // are written too, but only the two factors lead to the calculation.
    if (editore && isAncestorOf(editore) && EseguiGestore([editore] { editore->aggiornaCampo(); })
        && (editore == cxDBCurrencyEditSUPMQ || editore == cxDBCurrencyEditVALOREMQ))
        cxDBCurrencyEditSUPMQExit();
    QDialog::done(esito);
}

void EseguiCalcoloAree(db::Table& immobili, QWidget* parent)
{
    EseguiGestore([&] {
        TCalcoloAreeForm f(immobili, parent);
        f.exec();
    });
}

} // namespace vx

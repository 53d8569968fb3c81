/*
 * Shows one line per year with a book value, its coefficient and their product, and the total
 * below. The constructor only lays out the widgets; the first show reads the coefficients, binds
 * the editors to the row and loads them. From then on, entering or leaving an editor recomputes
 * the products and the total from the row, after the typed figure has been written to it. Closing
 * the window writes the figure still being typed in the same way.
 */
#include "entry/ui/CalcoloValoreSC.h"

#include "core/ui/Gestori.h"
#include "entry/ui/EditoriDati.h"
#include "platform/Formati.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

namespace {

// Used for the products and the total: plain boxes not bound to a field, which change only when
// the calculation sets their text.
QLineEdit* CasellaSolaLettura(const QString& nome, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

} // namespace

TCalcoloValoreSCForm::TCalcoloValoreSCForm(db::Table& immobili, QWidget* parent) : QDialog(parent), m_immobili(immobili), m_legame(new LegameTabella(immobili, this))
{
    setObjectName(QStringLiteral("CalcoloValoreSCForm"));
    setWindowTitle(QStringLiteral("Calcolo valore fabbricati cat. \"D\" non iscritti in catasto (coeff. aggiornati al Decreto MEF "
                                  "07/05/2021)"));
    auto* principale = new QVBoxLayout(this);
    auto* griglia = new QGridLayout;
    const int anni = UltimoAnnoSC - PrimoAnnoSC + 1;
    // Half the years rounded up, so that with an odd number the left block takes the extra line:
    // 41 years would give 21 on the left and 20 on the right.
    const int perColonna = (anni + 1) / 2;
    for (int i = 0; i < anni; ++i) {
        const int anno = PrimoAnnoSC + i;
        const int riga = i % perColonna;
        // A block takes five grid columns: caption, editor, coefficient, product and a gap. With
        // 21 lines per block, index 20 is row 20 of column 0 and index 21 is row 0 of column 5.
        const int colonna = (i / perColonna) * 5;
        auto* etichetta = new QLabel(this);
        etichetta->setObjectName(QStringLiteral("cxLabelANNO%1").arg(anno));
        auto* editore = new DBEdit(m_immobili, QStringLiteral("SC%1").arg(anno), this);
        editore->setObjectName(QStringLiteral("cxDBCurrencyEditSC%1").arg(anno));
        editore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editore->setEnabled(false); // bound when shown
        editore->installEventFilter(this);
        auto* coefficiente = new QLabel(this);
        coefficiente->setObjectName(QStringLiteral("cxLabelCOEFFICIENTE%1").arg(anno));
        auto* prodotto = CasellaSolaLettura(QStringLiteral("cxCurrencyEditPRODOTTO%1").arg(anno), this);
        griglia->addWidget(etichetta, riga, colonna);
        griglia->addWidget(editore, riga, colonna + 1);
        griglia->addWidget(coefficiente, riga, colonna + 2);
        griglia->addWidget(prodotto, riga, colonna + 3);
        if (colonna == 0)
            griglia->setColumnMinimumWidth(4, 24);
        // The four lists grow together, so index i is the year PrimoAnnoSC + i in all of them.
        // FormShow and the calculation rely on this order.
        cxLabelANNO << etichetta;
        cxDBCurrencyEditSC << editore;
        cxLabelCOEFFICIENTE << coefficiente;
        cxCurrencyEditPRODOTTO << prodotto;
    }
    principale->addLayout(griglia);

    auto* piede = new QHBoxLayout;
    piede->addStretch();
    piede->addWidget(new QLabel(QStringLiteral("Valore:"), this));
    cxCurrencyEditVALORE = CasellaSolaLettura(QStringLiteral("cxCurrencyEditVALORE"), this);
    QFont grassetto = cxCurrencyEditVALORE->font();
    grassetto.setBold(true);
    cxCurrencyEditVALORE->setFont(grassetto);
    piede->addWidget(cxCurrencyEditVALORE);
    principale->addLayout(piede);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    pulsanti->addWidget(cxButtonCHIUDI);
    principale->addLayout(pulsanti);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, &TCalcoloValoreSCForm::cxButtonCHIUDIClick);
}

void TCalcoloValoreSCForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event each time the window is shown again; FormShow does its work only the
    // first time.
    EseguiGestore([this] { FormShow(); });
}

void TCalcoloValoreSCForm::FormShow()
{
    // Without this flag a second show would register the same editors with m_legame again.
    if (m_mostrato)
        return;
    m_mostrato = true;
    // Painting is suspended while the captions of all the years change, so that the window is
    // drawn once.
    setUpdatesEnabled(false);
    for (int i = 0; i < cxDBCurrencyEditSC.size(); ++i) {
        const int anno = PrimoAnnoSC + i;
        // The map feeds the captions only. The products come from CalcolaValoreSC, which receives
        // just the table.
        aCoefficienti[anno] = CoefficienteSC(anno);
        // The first line also stands for the years before it, hence the different caption.
        cxLabelANNO[i]->setText(anno == PrimoAnnoSC ? QStringLiteral("Anno <= %1:").arg(anno) : QStringLiteral("Anno %1:").arg(anno));
        cxLabelCOEFFICIENTE[i]->setText(QStringLiteral("x ") + Formati::numero(aCoefficienti[anno], 2) + QStringLiteral(" = "));
        m_legame->aggiungi(cxDBCurrencyEditSC[i]);
        cxDBCurrencyEditSC[i]->setEnabled(true);
    }
    setUpdatesEnabled(true);
    // Loads the book values only. The product boxes and the total stay empty until an editor
    // receives the focus.
    m_legame->carica();
}

bool TCalcoloValoreSCForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    const auto tipo = evento->type();
    // Membership in the list is what makes the cast to DBEdit below valid; focus events of other
    // objects are just passed on.
    if ((tipo == QEvent::FocusIn || tipo == QEvent::FocusOut) && cxDBCurrencyEditSC.contains(oggetto)) {
        auto* editore = static_cast<DBEdit*>(oggetto);
        const bool popup = static_cast<QFocusEvent*>(evento)->reason() == Qt::PopupFocusReason;
        // the book value typed is written before the products are computed
        if (tipo == QEvent::FocusIn || (!popup && EseguiGestore([editore] { editore->aggiornaCampo(); })))
            cxDBCurrencyEditSCEnterExit();
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TCalcoloValoreSCForm::cxDBCurrencyEditSCEnterExit()
{
    EseguiGestore([this] {
        // No row to read when the table is closed, or is empty and not inserting.
        if (!m_immobili.active() || (m_immobili.isEmpty() && m_immobili.state() == db::TableState::Browse))
            return;
        const ValoreSC v = CalcolaValoreSC(m_immobili);
        // Bounded by both sizes, as the boxes and the computed products come from different
        // places.
        for (int i = 0; i < cxCurrencyEditPRODOTTO.size() && i < v.prodotti.size(); ++i)
            cxCurrencyEditPRODOTTO[i]->setText(v.prodotti[i] != 0 ? Formati::numero(v.prodotti[i], 2) : QString());
        cxCurrencyEditVALORE->setText(Formati::numero(v.valore, 2));
    });
}

void TCalcoloValoreSCForm::cxButtonCHIUDIClick()
{
    accept();
}

// The focused editor has not had its focus-out event yet, so its text would otherwise miss the row
// and the total. Looking it up in the list also excludes editors of other windows.
void TCalcoloValoreSCForm::done(int esito)
{
    // what is being typed when the window closes counts
    if (auto* editore = qobject_cast<DBEdit*>(QApplication::focusWidget()); editore && cxDBCurrencyEditSC.contains(editore))
        if (EseguiGestore([editore] { editore->aggiornaCampo(); }))
            cxDBCurrencyEditSCEnterExit();
    QDialog::done(esito);
}

void EseguiCalcoloValoreSC(db::Table& immobili, QWidget* parent)
{
    EseguiGestore([&] {
        TCalcoloValoreSCForm f(immobili, parent);
        f.exec();
    });
}

} // namespace vx

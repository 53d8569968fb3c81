/*
 * Shows the MULTI table of the system folder as an editable grid in a modal dialog. The
 * constructor only builds the widgets; the table is opened and the grid model attached at the
 * first show, through showEvent and FormShow. Closing passes through done(), which saves changes
 * if the table is open.
 */
#include "tax/ui/TabellaMoltiplicatori.h"

#include "core/Archivio.h"
#include "core/Routines.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloModificabile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TTabellaMoltiplicatoriForm::TTabellaMoltiplicatoriForm(const Archivio& archivio, QWidget* parent) : QDialog(parent), m_archivio(archivio)
{
    setObjectName(QStringLiteral("TabellaMoltiplicatoriForm"));
    setWindowTitle(QStringLiteral("Tabella moltiplicatori catastali"));
    resize(460, 480);
    cxGridMULTI = new Griglia(QStringLiteral("cxGridMULTI"), this);
    cxGridMULTI->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridMULTI->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    cxGridMULTI->impostaTestoVuoto(QString());
    cxGridMULTI->horizontalHeader()->setSectionsMovable(false);
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    // QDialog would otherwise let Enter press this button, so Enter in the grid could close the
    // dialog.
    cxButtonCHIUDI->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonCHIUDI);
    auto* v = new QVBoxLayout(this);
    v->addWidget(cxGridMULTI);
    v->addLayout(pulsanti);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, &TTabellaMoltiplicatoriForm::cxButtonCHIUDIClick);
}

TTabellaMoltiplicatoriForm::~TTabellaMoltiplicatoriForm()
{
    // The grid is a child widget and is deleted only after this body, so it must let go of the
    // model first. The model was built on DBISAMTableMULTI, a member that also outlives this body.
    cxGridMULTI->impostaModello(nullptr);
    delete m_modello;
}

void TTabellaMoltiplicatoriForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrato)
        EseguiGestore([this] { FormShow(); });
}

void TTabellaMoltiplicatoriForm::FormShow()
{
    // Set before the table is opened, so a failed open is not tried again at the next show event.
    m_mostrato = true;
    if (!DBISAMTableMULTI.active())
        m_archivio.apri(DBISAMTableMULTI, Cartella::Sistema, QStringLiteral("MULTI"));
    if (!m_modello) {
        m_modello = new ModelloModificabile(DBISAMTableMULTI,
                                            QList<ColonnaGriglia>{Colonna(QStringLiteral("CATEGORIA"), QStringLiteral("Categoria")),
                                                                  Colonna(QStringLiteral("RIVALUTA"), QStringLiteral("Rivalutazione"), TipoColonna::Numero),
                                                                  Colonna(QStringLiteral("MULTI"), QStringLiteral("Moltiplicatore"), TipoColonna::Numero)});
        m_modello->testoModificabile(QStringLiteral("CATEGORIA"), true);
        cxGridMULTI->impostaModello(m_modello);
    }
}

void TTabellaMoltiplicatoriForm::cxButtonCHIUDIClick()
{
    // If saving throws, accept() is not reached and the dialog stays open.
    SalvaModificheTabella(DBISAMTableMULTI);
    accept();
}

void TTabellaMoltiplicatoriForm::done(int r)
{
    // Esc and the window's close box reach done() without the button's handler. The table can be
    // inactive here when opening it failed.
    EseguiGestore([this] {
        if (DBISAMTableMULTI.active())
            SalvaModificheTabella(DBISAMTableMULTI);
    });
    QDialog::done(r);
}

void EseguiTabellaMoltiplicatori(const Archivio& archivio, QWidget* parent)
{
    TTabellaMoltiplicatoriForm form(archivio, parent);
    form.exec();
}

} // namespace vx

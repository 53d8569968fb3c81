/*
 * Shows the monthly parameters of the current property in a read-only grid. The constructor only
 * builds the widgets; the rows are read once, at the first show, so the property table must
 * already stand on the wanted row by then. Both tables are held by reference and must outlive the
 * dialog, which the modal helper at the end ensures by keeping it on the stack.
 */
#include "entry/ui/ModificaParametriMesi.h"

#include "core/ui/Gestori.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vx {

TModificaParametriMesiForm::TModificaParametriMesiForm(db::Table& immobili, db::Table& aliquote, QWidget* parent)
    : QDialog(parent), m_immobili(immobili), m_aliquote(aliquote)
{
    setObjectName(QStringLiteral("ModificaParametriMesiForm"));
    setWindowTitle(QStringLiteral("Visualizza parametri di calcolo mensili"));
    cxGridPARAMETRIMESI = new QTableWidget(0, 4, this);
    cxGridPARAMETRIMESI->setObjectName(QStringLiteral("cxGridPARAMETRIMESI"));
    cxGridPARAMETRIMESI->setHorizontalHeaderLabels(
        {QStringLiteral("Mese"), QStringLiteral("Quota (%)"), QStringLiteral("Tipologia di utilizzo"), QStringLiteral("Num. soggetti agevolaz.")});
    cxGridPARAMETRIMESI->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridPARAMETRIMESI->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridPARAMETRIMESI->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridPARAMETRIMESI->verticalHeader()->hide();
    QHeaderView* intestazione = cxGridPARAMETRIMESI->horizontalHeader();
    for (int c : {0, 1, 3})
        intestazione->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // The use text takes the width left over by the three columns sized to their contents.
    intestazione->setSectionResizeMode(2, QHeaderView::Stretch);
    cxGridPARAMETRIMESI->verticalHeader()->setDefaultSectionSize(cxGridPARAMETRIMESI->fontMetrics().height() + 8);

    auto* principale = new QVBoxLayout(this);
    principale->addWidget(cxGridPARAMETRIMESI, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    cxButtonCHIUDI->setDefault(true);
    pulsanti->addWidget(cxButtonCHIUDI);
    principale->addLayout(pulsanti);
    // Makes room for twelve rows of the height set above, plus 110 pixels for the rest: with a
    // font height of 16 that is 12 * 24 + 110 = 398.
    resize(720, 12 * (fontMetrics().height() + 8) + 110);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, &TModificaParametriMesiForm::cxButtonCHIUDIClick);
}

void TModificaParametriMesiForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    EseguiGestore([this] { FormShow(); });
}

void TModificaParametriMesiForm::FormShow()
{
    // showEvent runs again whenever the dialog is shown again; later shows keep the rows and the
    // selection.
    if (m_mostrato)
        return;
    // Set before reading, so an empty table or a failed read is not tried again on the next show.
    m_mostrato = true;
    cxGridPARAMETRIMESI->setRowCount(0);
    if (!m_immobili.active() || m_immobili.isEmpty())
        return;
    const QVector<ParametriMese> righe = ParametriMensili(m_immobili);
    cxGridPARAMETRIMESI->setRowCount(int(righe.size()));
    for (int r = 0; r < righe.size(); ++r) {
        const ParametriMese& p = righe[r];
        const QString testi[4] = {p.mese, p.quota, p.tipo, p.teste};
        for (int c = 0; c < 4; ++c) {
            // The grid takes ownership of the item in setItem.
            auto* cella = new QTableWidgetItem(testi[c]);
            // The flags leave out editing, in addition to the edit triggers turned off for the
            // whole grid.
            cella->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c == 1 || c == 3)
                cella->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cxGridPARAMETRIMESI->setItem(r, c, cella);
        }
    }
    cxGridPARAMETRIMESI->setCurrentCell(0, 0);
}

void TModificaParametriMesiForm::cxButtonCHIUDIClick()
{
    accept();
}

void EseguiModificaParametriMesi(db::Table& immobili, db::Table& aliquote, QWidget* parent)
{
    EseguiGestore([&] {
        TModificaParametriMesiForm f(immobili, aliquote, parent);
        // Blocks until the dialog closes, so the references captured by the lambda stay valid.
        f.exec();
    });
}

} // namespace vx

#include "entry/ui/ModificaRegDoc.h"

#include "core/ui/Gestori.h"
#include "entry/Dichiarazioni.h"
#include "entry/ui/FinestraTabella.h"
#include "platform/Table.h"
#include "tax/ui/EditData.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TModificaRegDocForm::TModificaRegDocForm(db::Table& documenti, QWidget* parent) : QDialog(parent), DBISAMTableDOCUMENTI(documenti)
{
    setObjectName(QStringLiteral("ModificaRegDocForm"));
    setWindowTitle(QStringLiteral("Modifica record"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cxDateEditDATA = new EditData(this);
    cxDateEditDATA->setObjectName(QStringLiteral("cxDateEditDATA"));
    cxImageComboBoxSTATO = new QComboBox(this);
    cxImageComboBoxSTATO->setObjectName(QStringLiteral("cxImageComboBoxSTATO"));
    cxImageComboBoxSTATO->addItems({QStringLiteral("Completato"), QStringLiteral("Da consegnare"), QStringLiteral("Da verificare")});
    form->addRow(QStringLiteral("Data di stampa:"), cxDateEditDATA);
    form->addRow(QStringLiteral("Stato:"), cxImageComboBoxSTATO);
    v->addLayout(form);
    auto* gruppo = new QGroupBox(QStringLiteral("Note"), this);
    auto* g = new QVBoxLayout(gruppo);
    cxMemoNOTE = new QPlainTextEdit(gruppo);
    cxMemoNOTE->setObjectName(QStringLiteral("cxMemoNOTE"));
    g->addWidget(cxMemoNOTE);
    v->addWidget(gruppo, 1);
    AggiungiOkAnnulla(this, v, cxButtonOK, cxButtonANNULLA, false);

    const RecordRegistro r = LeggiRecordRegistro(documenti);
    cxMemoNOTE->setPlainText(r.note);
    cxDateEditDATA->impostaData(r.data);
    cxImageComboBoxSTATO->setCurrentIndex(r.stato);
    Collega(cxButtonOK, &QPushButton::clicked, this, &TModificaRegDocForm::cxButtonOKClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TModificaRegDocForm::cxButtonANNULLAClick);
}

void TModificaRegDocForm::cxButtonOKClick()
{
    EseguiGestore([this] {
        RecordRegistro r;
        r.data = cxDateEditDATA->data();
        r.stato = std::max(0, cxImageComboBoxSTATO->currentIndex());
        r.note = cxMemoNOTE->toPlainText();
        ScriviRecordRegistro(DBISAMTableDOCUMENTI, r);
        accept();
    });
}

void TModificaRegDocForm::cxButtonANNULLAClick() { reject(); }

void EseguiModificaRegDoc(db::Table& documenti, QWidget* parent)
{
    TModificaRegDocForm f(documenti, parent);
    f.exec();
}

} // namespace vx

/*
 * Modal dialog that turns a fraction typed into two spin boxes into a percentage on screen and a
 * plain fraction for the caller. Both boxes feed one slot that rewrites the read-only text, while
 * nQuota is written only by the OK and cancel handlers. EseguiCalcolaQuota reads it after exec()
 * returns, when the form is still alive on its stack.
 */
#include "entry/ui/CalcolaQuota.h"
#include "core/ui/Gestori.h"

#include "entry/DialoghiPeriodi.h"
#include "entry/ui/FinestraTabella.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vx {

TCalcolaQuotaForm::TCalcolaQuotaForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalcolaQuotaForm"));
    setWindowTitle(QStringLiteral("Calcola percentuale"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Inserire la quota di sotto forma di frazione"), this));
    v->addWidget(new QLabel(QStringLiteral("(ad esempio 1/3):"), this));
    auto* riga = new QHBoxLayout;
    cxSpinEditDIVENDO = new QSpinBox(this);
    cxSpinEditDIVENDO->setObjectName(QStringLiteral("cxSpinEditDIVENDO"));
    cxSpinEditDIVENDO->setRange(0, 999999);
    cxSpinEditDIVORE = new QSpinBox(this);
    cxSpinEditDIVORE->setObjectName(QStringLiteral("cxSpinEditDIVORE"));
    // The minimum of 1 keeps zero out of the denominator, so the slots can pass the value on
    // without testing it.
    cxSpinEditDIVORE->setRange(1, 999999);
    cxTextEditPERCENTUALE = new QLineEdit(this);
    cxTextEditPERCENTUALE->setObjectName(QStringLiteral("cxTextEditPERCENTUALE"));
    cxTextEditPERCENTUALE->setReadOnly(true);
    cxTextEditPERCENTUALE->setFocusPolicy(Qt::NoFocus);
    cxTextEditPERCENTUALE->setAlignment(Qt::AlignRight);
    riga->addWidget(cxSpinEditDIVENDO);
    riga->addWidget(new QLabel(QStringLiteral("/"), this));
    riga->addWidget(cxSpinEditDIVORE);
    riga->addWidget(new QLabel(QStringLiteral("="), this));
    riga->addWidget(cxTextEditPERCENTUALE);
    riga->addWidget(new QLabel(QStringLiteral("%"), this));
    v->addLayout(riga);
    AggiungiOkAnnulla(this, v, cxButtonOK, cxButtonANNULLA, true);

    Collega(cxSpinEditDIVENDO, &QSpinBox::valueChanged, this, &TCalcolaQuotaForm::cxSpinEditPropertiesChange);
    Collega(cxSpinEditDIVORE, &QSpinBox::valueChanged, this, &TCalcolaQuotaForm::cxSpinEditPropertiesChange);
    Collega(cxButtonOK, &QPushButton::clicked, this, &TCalcolaQuotaForm::cxButtonOKClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TCalcolaQuotaForm::cxButtonANNULLAClick);
    // The connections came after the ranges were set, so nothing has filled the text yet; this
    // first call shows the starting fraction, 0/1.
    cxSpinEditPropertiesChange();
}

void TCalcolaQuotaForm::cxSpinEditPropertiesChange()
{
    cxTextEditPERCENTUALE->setText(TestoPercentuale(cxSpinEditDIVENDO->value(), cxSpinEditDIVORE->value()));
}

void TCalcolaQuotaForm::cxButtonOKClick()
{
    // Computed from the two boxes, not read back from the displayed text, and stored before
    // accept() ends exec().
    nQuota = QuotaDaFrazione(cxSpinEditDIVENDO->value(), cxSpinEditDIVORE->value());
    accept();
}

void TCalcolaQuotaForm::cxButtonANNULLAClick()
{
    nQuota = 0;
    reject();
}

double EseguiCalcolaQuota(QWidget* parent)
{
    TCalcolaQuotaForm f(parent);
    // The return code is not needed: Esc or the window's close button skips both handlers and
    // leaves nQuota at its initial 0.
    f.exec();
    return f.nQuota;
}

} // namespace vx

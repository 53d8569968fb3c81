/*
 * Runs a modal dialog around one date editor and hands the outcome back through two public
 * members. EseguiGiveMeDate fills dData, shows it with FormShow, runs the dialog and reads dData
 * and lResult once it has closed. Confirming keeps the dialog open while the text is no date.
 */
#include "tax/ui/GiveMeDate.h"
#include "core/ui/Gestori.h"
#include "tax/ui/EditData.h"

#include "platform/Messaggi.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TGiveMeDateForm::TGiveMeDateForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Modifica data di scadenza"));
    setObjectName(QStringLiteral("GiveMeDateForm"));

    cxDateEditDATA = new EditData(this);
    cxDateEditDATA->setObjectName(QStringLiteral("cxDateEditDATA"));
    auto* etichetta = new QLabel(QStringLiteral("Nuova data di scadenza deliberata dal comune:"), this);
    etichetta->setBuddy(cxDateEditDATA);

    cxButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonAnnulla->setObjectName(QStringLiteral("cxButtonAnnulla"));
    // Push buttons in a dialog take over the default role when focused; switched off here, so
    // Enter stays with Conferma.
    cxButtonAnnulla->setAutoDefault(false);
    cxButtonConferma = new QPushButton(QStringLiteral("Conferma"), this);
    cxButtonConferma->setObjectName(QStringLiteral("cxButtonConferma"));
    cxButtonConferma->setDefault(true);

    auto* riga = new QHBoxLayout;
    riga->addWidget(etichetta);
    riga->addWidget(cxDateEditDATA);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonAnnulla);
    pulsanti->addWidget(cxButtonConferma);
    auto* principale = new QVBoxLayout(this);
    principale->addLayout(riga);
    principale->addLayout(pulsanti);

    Collega(cxButtonConferma, &QPushButton::clicked, this, &TGiveMeDateForm::cxButtonConfermaClick);
    Collega(cxButtonAnnulla, &QPushButton::clicked, this, &TGiveMeDateForm::cxButtonAnnullaClick);
}

void TGiveMeDateForm::FormShow()
{
    cxDateEditDATA->impostaData(dData);
    cxDateEditDATA->selectAll();
}

void TGiveMeDateForm::cxButtonConfermaClick()
{
    cxButtonConferma->setFocus(); // ends the editing of the date
    QDate d;
    // An empty editor passes this test with a null date, so it can be confirmed.
    if (!cxDateEditDATA->leggiData(d)) {
        MostraErrore(QStringLiteral("'%1' non è una data valida").arg(cxDateEditDATA->text().trimmed()));
        cxDateEditDATA->setFocus();
        return;
    }
    lResult = true;
    accept();
}

void TGiveMeDateForm::cxButtonAnnullaClick()
{
    lResult = false;
    reject();
}

void TGiveMeDateForm::done(int r)
{
    // accept and reject both end here. After a cancel the text may be no date, and dData is then
    // null.
    dData = cxDateEditDATA->data();
    QDialog::done(r);
}

bool EseguiGiveMeDate(QDate& data, QWidget* parent)
{
    TGiveMeDateForm form(parent);
    // Stays false when Esc or the window's close button ends the dialog, since these do not pass
    // through cxButtonAnnullaClick.
    form.lResult = false;
    form.dData = data;
    form.FormShow();
    form.exec();
    data = form.dData;
    return form.lResult;
}

} // namespace vx

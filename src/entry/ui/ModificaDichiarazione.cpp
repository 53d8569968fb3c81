#include "entry/ui/ModificaDichiarazione.h"

#include "core/ui/Gestori.h"
#include "entry/Dichiarazioni.h"
#include "entry/ui/FinestraTabella.h"
#include "platform/Table.h"
#include "tax/ui/EditData.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TModificaDichiarazioneForm::TModificaDichiarazioneForm(db::Table& dichiarazioni, db::Table* comuni, bool append, QWidget* parent)
    : QDialog(parent), DBISAMTableDICHIARAZIONI(dichiarazioni), lAppend(append)
{
    setObjectName(QStringLiteral("ModificaDichiarazioneForm"));
    setWindowTitle(append ? QStringLiteral("Inserimento nuova dichiarazione") : QStringLiteral("Modifica dichiarazione"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cxLookupComboBoxCOMUNE = new QComboBox(this);
    cxLookupComboBoxCOMUNE->setObjectName(QStringLiteral("cxLookupComboBoxCOMUNE"));
    cxLookupComboBoxCOMUNE->setEditable(true);
    cxLookupComboBoxCOMUNE->setInsertPolicy(QComboBox::NoInsert);
    cxLookupComboBoxCOMUNE->setMinimumContentsLength(30);
    if (comuni && comuni->active()) {
        QStringList nomi;
        const qint64 segno = comuni->isEmpty() ? 0 : comuni->bookmark();
        for (comuni->first(); !comuni->eof(); comuni->next())
            nomi << comuni->fieldByName(QStringLiteral("COMUNE")).asString();
        if (segno && comuni->bookmarkValid(segno))
            comuni->gotoBookmark(segno);
        cxLookupComboBoxCOMUNE->addItems(nomi);
    }
    cxLookupComboBoxCOMUNE->installEventFilter(this);
    if (cxLookupComboBoxCOMUNE->lineEdit())
        cxLookupComboBoxCOMUNE->lineEdit()->installEventFilter(this);
    cxDateEditDATA = new EditData(this);
    cxDateEditDATA->setObjectName(QStringLiteral("cxDateEditDATA"));
    cxComboBoxANNO = new QComboBox(this);
    cxComboBoxANNO->setObjectName(QStringLiteral("cxComboBoxANNO"));
    cxComboBoxANNO->addItems(AnniRiferimento());
    cxComboBoxANNO->setCurrentText(QStringLiteral("2020"));
    form->addRow(QStringLiteral("Comune:"), cxLookupComboBoxCOMUNE);
    form->addRow(QStringLiteral("Data di stampa:"), cxDateEditDATA);
    form->addRow(QStringLiteral("Anno di riferimento:"), cxComboBoxANNO);
    v->addLayout(form);
    AggiungiOkAnnulla(this, v, cxButtonOK, cxButtonANNULLA, true);

    if (append) {
        cxLookupComboBoxCOMUNE->setCurrentIndex(-1);
        cxLookupComboBoxCOMUNE->setEditText(QString());
    } else {
        const TestataDichiarazione t = LeggiTestataDichiarazione(dichiarazioni);
        cxLookupComboBoxCOMUNE->setEditText(t.comune);
        cxDateEditDATA->impostaData(t.data);
        if (!t.anno.isEmpty())
            cxComboBoxANNO->setCurrentText(t.anno);
    }
    Collega(cxButtonOK, &QPushButton::clicked, this, &TModificaDichiarazioneForm::cxButtonOKClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TModificaDichiarazioneForm::cxButtonANNULLAClick);
}

bool TModificaDichiarazioneForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        cxLookupComboBoxCOMUNE->setCurrentIndex(-1);
        cxLookupComboBoxCOMUNE->setEditText(QString());
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TModificaDichiarazioneForm::cxButtonOKClick()
{
    EseguiGestore([this] {
        TestataDichiarazione t;
        t.comune = cxLookupComboBoxCOMUNE->currentText().trimmed();
        if (t.comune.isEmpty())
            return; // stays open, no message
        t.data = cxDateEditDATA->data();
        t.anno = cxComboBoxANNO->currentText();
        if (!ScriviTestataDichiarazione(DBISAMTableDICHIARAZIONI, lAppend, t))
            return;
        lResult = true;
        accept();
    });
}

void TModificaDichiarazioneForm::cxButtonANNULLAClick()
{
    lResult = false;
    reject();
}

bool EseguiModificaDichiarazione(db::Table& dichiarazioni, db::Table* comuni, bool append, QWidget* parent)
{
    TModificaDichiarazioneForm f(dichiarazioni, comuni, append, parent);
    f.exec();
    return f.lResult;
}

} // namespace vx

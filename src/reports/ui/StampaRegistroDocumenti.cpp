#include "reports/ui/StampaRegistroDocumenti.h"

#include "core/ui/Clessidra.h"
#include "core/ui/Gestori.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TStampaRegistroDocumentiForm::TStampaRegistroDocumentiForm(const Archivio& archivio, QWidget* parent)
    : QDialog(parent), m_archivio(archivio)
{
    setObjectName(QStringLiteral("StampaRegistroDocumentiForm"));
    setWindowTitle(QStringLiteral("Stampa Registro Documenti"));
    auto* principale = new QVBoxLayout(this);

    auto* selezione = new QGroupBox(QStringLiteral("Selezione stampa"), this);
    auto* s = new QVBoxLayout(selezione);
    const auto casella = [&](const char* nome, const char* testo, bool spuntata) {
        auto* c = new QCheckBox(QString::fromUtf8(testo), selezione);
        c->setObjectName(QString::fromLatin1(nome));
        c->setChecked(spuntata);
        s->addWidget(c);
        return c;
    };
    cxCheckBoxCOMPLETATI = casella("cxCheckBoxCOMPLETATI", "Completati", false);
    cxCheckBoxDACONSEGNARE = casella("cxCheckBoxDACONSEGNARE", "Da consegnare", true);
    cxCheckBoxDAVERIFICARE = casella("cxCheckBoxDAVERIFICARE", "Da verificare", true);
    principale->addWidget(selezione);

    auto* opzioni = new QGroupBox(QStringLiteral("Opzioni di stampa"), this);
    auto* o = new QVBoxLayout(opzioni);
    auto* riga = new QHBoxLayout;
    cxComboBoxCONTATTOPRIMARIO = new QComboBox(opzioni);
    cxComboBoxCONTATTOPRIMARIO->setObjectName(QStringLiteral("cxComboBoxCONTATTOPRIMARIO"));
    cxComboBoxCONTATTOPRIMARIO->addItems({QStringLiteral("TELEFONO"), QStringLiteral("E-MAIL")});
    cxComboBoxCONTATTOPRIMARIO->setCurrentIndex(0);
    auto* etichetta = new QLabel(QStringLiteral("Colonna recapito/contatto:"), opzioni);
    etichetta->setBuddy(cxComboBoxCONTATTOPRIMARIO);
    riga->addWidget(etichetta);
    riga->addWidget(cxComboBoxCONTATTOPRIMARIO, 1);
    o->addLayout(riga);
    auto* nota = new QLabel(
        QStringLiteral("Indicare il campo dati primario da utilizzare all'interno della colonna recapito/contatto"), opzioni);
    nota->setWordWrap(true);
    o->addWidget(nota);
    principale->addWidget(opzioni);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButtonSTAMPA = new QPushButton(QStringLiteral("Stampa"), this);
    cxButtonSTAMPA->setObjectName(QStringLiteral("cxButtonSTAMPA"));
    cxButtonSTAMPA->setDefault(true);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    pulsanti->addWidget(cxButtonSTAMPA);
    pulsanti->addWidget(cxButtonANNULLA);
    principale->addLayout(pulsanti);
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    Collega(cxButtonSTAMPA, &QPushButton::clicked, this, &TStampaRegistroDocumentiForm::cxButtonSTAMPAClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TStampaRegistroDocumentiForm::cxButtonANNULLAClick);
}

OpzioniRegistroDocumenti TStampaRegistroDocumentiForm::opzioni() const
{
    OpzioniRegistroDocumenti o;
    o.completati = cxCheckBoxCOMPLETATI->isChecked();
    o.daConsegnare = cxCheckBoxDACONSEGNARE->isChecked();
    o.daVerificare = cxCheckBoxDAVERIFICARE->isChecked();
    o.emailPrimaria = cxComboBoxCONTATTOPRIMARIO->currentIndex() == 1;
    return o;
}

void TStampaRegistroDocumentiForm::cxButtonSTAMPAClick()
{
    struct Chiudi {
        QDialog* d;
        ~Chiudi() { d->accept(); }
    } chiudi{this};
    Clessidra cursore;
    cResult = EseguiStampaRegistro(m_archivio, opzioni());
}

void TStampaRegistroDocumentiForm::cxButtonANNULLAClick()
{
    reject();
}

void EseguiStampaRegistroDocumenti(const Archivio& archivio, QWidget* parent)
{
    TStampaRegistroDocumentiForm form(archivio, parent);
    form.exec();
}

} // namespace vx

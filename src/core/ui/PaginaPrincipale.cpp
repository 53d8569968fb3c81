/*
 * Gives the pages their common frame: a vertical layout that derived constructors fill in order,
 * and the optional taxpayer box. A click on the box's button and a double click on its text both
 * end in the one signal ricercaSoggetto. A page that adds no box keeps casellaSoggetto() null.
 */
#include "core/ui/PaginaPrincipale.h"
#include "core/ui/Gestori.h"

#include "core/ui/Griglia.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vx {

PaginaPrincipale::PaginaPrincipale(Pagina pagina, const QString& nome, QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_pagina(pagina)
{
    setObjectName(nome);
}

// The search goes down through all levels of children, so grids inside splitters and tabs are
// found too.
QList<Griglia*> PaginaPrincipale::griglie() const
{
    return findChildren<Griglia*>();
}

void PaginaPrincipale::impostaMargini(bool conMargini)
{
    const int m = conMargini ? 8 : 0;
    m_layout->setContentsMargins(m, m, m, m);
}

// Appends to the layout, so a page calls it first to have the box on top. The number only makes
// the object names: 6 gives cxTextEditSOGGETTO6 and cxButtonRICERCA6.
void PaginaPrincipale::aggiungiCasellaSoggetto(int numero)
{
    auto* riga = new QHBoxLayout;
    auto* etichetta = new QLabel(QStringLiteral("Soggetto:"), this);
    m_soggetto = new QLineEdit(this);
    m_soggetto->setObjectName(QStringLiteral("cxTextEditSOGGETTO%1").arg(numero));
    m_soggetto->setReadOnly(true);
    QFont f = m_soggetto->font();
    f.setBold(true);
    m_soggetto->setFont(f);
    m_soggetto->installEventFilter(this);
    etichetta->setBuddy(m_soggetto);
    auto* cerca = new QPushButton(QStringLiteral("..."), this);
    cerca->setObjectName(QStringLiteral("cxButtonRICERCA%1").arg(numero));
    cerca->setToolTip(QStringLiteral("Seleziona soggetto"));
    cerca->setFocusPolicy(Qt::NoFocus);
    Collega(cerca, &QPushButton::clicked, this, &PaginaPrincipale::ricercaSoggetto);
    riga->addWidget(etichetta);
    riga->addWidget(m_soggetto, 1);
    riga->addWidget(cerca);
    m_layout->addLayout(riga);
}

bool PaginaPrincipale::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_soggetto && evento->type() == QEvent::MouseButtonDblClick) {
        emit ricercaSoggetto();
        // Consumes the double click, so the line edit does not also select a word.
        return true;
    }
    return QWidget::eventFilter(oggetto, evento);
}

} // namespace vx

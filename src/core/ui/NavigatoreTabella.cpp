/*
 * Puts four buttons in a row and turns each click into a move of the shared table's cursor. A
 * click runs premi, which moves the table inside EseguiGestore, refreshes the buttons and then
 * emits premuto. The widget also observes the table, so a move made elsewhere reaches aggiorna too
 * and the buttons follow it.
 */
#include "core/ui/NavigatoreTabella.h"

#include "core/ui/Gestori.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace vx {

NavigatoreTabella::NavigatoreTabella(db::Table& tabella, QWidget* parent) : QWidget(parent), m_tabella(tabella)
{
    setObjectName(QStringLiteral("cxDBNavigator") + tabella.tableName());
    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(0, 0, 0, 0);
    const struct {
        QStyle::StandardPixmap icona;
        const char* suggerimento;
    } voci[4] = {{QStyle::SP_MediaSkipBackward, "Primo"},
                 {QStyle::SP_MediaSeekBackward, "Precedente"},
                 {QStyle::SP_MediaSeekForward, "Successivo"},
                 {QStyle::SP_MediaSkipForward, "Ultimo"}};
    // The index is at once the row of voci, the Pulsante value and the slot in m_pulsanti, so voci
    // must keep the order of the enum: i = 2 gives the "Successivo" button. The lambda copies i
    // because the loop is over when a click comes.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(voci[i].icona));
        b->setToolTip(QString::fromLatin1(voci[i].suggerimento));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        Collega(b, &QToolButton::clicked, this, [this, i] { premi(Pulsante(i)); });
        riga->addWidget(b);
        m_pulsanti[i] = b;
    }
    riga->addStretch();
    // Registered only once the four buttons exist, because a notice from the table runs aggiorna,
    // which dereferences them all.
    m_tabella.addObserver(this);
    aggiorna();
}

NavigatoreTabella::~NavigatoreTabella() = default; // the observer base leaves the table

// On a table that is not active no move is made, yet premuto is still emitted.
void NavigatoreTabella::premi(Pulsante p)
{
    EseguiGestore([&] {
        if (!m_tabella.active())
            return;
        switch (p) {
        case Primo: m_tabella.first(); break;
        case Precedente: m_tabella.prior(); break;
        case Successivo: m_tabella.next(); break;
        case Ultimo: m_tabella.last(); break;
        }
    });
    aggiorna();
    emit premuto(p);
}

// Record numbers start at 1: with 3 records, record 1 enables only the forward pair and record 3
// only the backward pair. A closed or empty table disables all four.
void NavigatoreTabella::aggiorna()
{
    bool prima = false, dopo = false;
    if (m_tabella.active() && !m_tabella.isEmpty()) {
        const int n = m_tabella.recordCount();
        const int i = m_tabella.recNo();
        prima = i > 1;
        dopo = i < n;
    }
    m_pulsanti[Primo]->setEnabled(prima);
    m_pulsanti[Precedente]->setEnabled(prima);
    m_pulsanti[Successivo]->setEnabled(dopo);
    m_pulsanti[Ultimo]->setEnabled(dopo);
}

} // namespace vx

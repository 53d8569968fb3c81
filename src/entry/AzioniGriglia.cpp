/*
 * Acts on the rows picked in a grid: deletes them, moves them one place, or inserts a new row
 * among them. Selections pass through RigheInOrdine, which turns raw bookmarks into valid,
 * distinct rows sorted by grid position, so the callers can work from either end of the list.
 * Walks move the table's own cursor, so PosizioneMantenuta wraps those that must leave the user on
 * the same row. The functions that change several rows of the grid do so in one transaction and
 * commit after the last write.
 */
#include "entry/AzioniGriglia.h"

#include "core/Archivio.h"
#include "core/Tabelle.h"
#include "platform/Database.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"

#include <QSet>
#include <algorithm>

namespace vx {

using db::Table;

namespace {

const QString cORDINE = QStringLiteral("ORDINE");

} // namespace

// Visits each bookmark to learn its position, because recNo() is known only for the current row.
// Bookmarks no longer valid are dropped, and a repeated one counts once, so a caller never moves a
// row twice. An inactive table or an empty selection gives an empty list.
QList<RigaSelezionata> RigheInOrdine(Table& tabella, const Segnalibri& selezione)
{
    QList<RigaSelezionata> righe;
    if (!tabella.active() || selezione.isEmpty())
        return righe;
    PosizioneMantenuta pos(tabella);
    for (qint64 b : selezione) {
        if (!tabella.bookmarkValid(b))
            continue;
        if (std::any_of(righe.begin(), righe.end(), [b](const RigaSelezionata& r) { return r.segnalibro == b; }))
            continue;
        tabella.gotoBookmark(b);
        // recNo() counts from 1, posizione from 0: the third row is stored as 2.
        righe.push_back({tabella.recNo() - 1, b});
    }
    std::sort(righe.begin(), righe.end(),
              [](const RigaSelezionata& a, const RigaSelezionata& b) { return a.posizione < b.posizione; });
    return righe;
}

// Bookmark 0 stands for "no row to restore", as on an inactive table.
PosizioneMantenuta::PosizioneMantenuta(Table& tabella)
    : m_t(tabella), m_segnalibro(tabella.active() ? tabella.bookmark() : 0), m_scroll(std::make_unique<db::EventDetach>(tabella, db::TableEvent::AfterScroll))
{
}

PosizioneMantenuta::~PosizioneMantenuta()
{
    // An exception must not leave a destructor, so a failed jump is swallowed. m_scroll is
    // destroyed only after this body, which is why the jump still happens with the scroll handler
    // detached.
    try {
        if (m_t.active() && m_segnalibro != 0 && m_t.bookmarkValid(m_segnalibro))
            m_t.gotoBookmark(m_segnalibro);
    } catch (...) {
    }
}

bool EliminaSelezionati(Table& tabella, const Segnalibri& selezione, const QString& testoMolti, const QString& testoUno)
{
    if (!tabella.active() || tabella.isEmpty())
        return false;
    Segnalibri righe;
    for (const auto& r : RigheInOrdine(tabella, selezione))
        righe << r.segnalibro;
    // The current row stands in also when no bookmark of the selection is valid any more. It has
    // to be read before the delete loop moves the cursor.
    if (righe.isEmpty())
        righe << tabella.bookmark();
    const QString domanda = righe.size() < 2 ? testoUno : testoMolti;
    if (!domanda.isEmpty() && !ConfermaOkAnnulla(domanda, Pulsante::Annulla))
        return false;
    db::ControlsDisabled sospesi(tabella);
    db::Transaction tx(tabella.database());
    for (qint64 b : righe) {
        if (!tabella.bookmarkValid(b))
            continue;
        tabella.gotoBookmark(b);
        tabella.deleteRecord();
    }
    tx.commit();
    return true;
}

Segnalibri SpostaSelezionati(Table& tabella, const Segnalibri& selezione, bool su)
{
    if (!tabella.active())
        return selezione;
    tabella.checkBrowseMode();
    const QList<RigaSelezionata> righe = RigheInOrdine(tabella, selezione);
    Segnalibri scelte;
    for (const auto& r : righe)
        scelte << r.segnalibro;
    if (righe.isEmpty())
        return scelte;
    const int n = tabella.recordCount();
    // The whole selection stays put if its leading row has no neighbour to swap with; otherwise
    // scambia would be called with position -1 or n.
    if ((su && righe.first().posizione == 0) || (!su && righe.last().posizione == n - 1))
        return scelte;

    db::ControlsDisabled sospesi(tabella);
    PosizioneMantenuta pos(tabella);
    db::Transaction tx(tabella.database());

    // grid order of the rows, then ORDINE made distinct when two siblings share one
    std::vector<qint64> ordine;
    ordine.reserve(size_t(n));
    // Swapping two equal values would move nothing, so a repeated or null ORDINE makes the whole
    // list be renumbered first. For example 5, 5, 8 becomes 1, 2, 3.
    bool doppi = false;
    QSet<qint64> valori;
    for (tabella.first(); !tabella.eof(); tabella.next()) {
        ordine.push_back(tabella.bookmark());
        const qint64 v = tabella[cORDINE].asLargeInt();
        if (valori.contains(v) || tabella[cORDINE].isNull())
            doppi = true;
        valori << v;
    }
    if (doppi) {
        // Goes by the saved bookmarks and not by next(), since each post may shift the row in an
        // order that depends on ORDINE.
        for (size_t i = 0; i < ordine.size(); ++i) {
            tabella.gotoBookmark(ordine[i]);
            tabella.edit();
            tabella[cORDINE] = qint64(i + 1);
            tabella.post();
        }
    }

    // Exchanges the ORDINE of the rows at positions a and b, then their bookmarks in `ordine`.
    // That last step keeps the vector equal to the new grid order, so the next call can still
    // address rows by position.
    auto scambia = [&](int a, int b) {
        tabella.gotoBookmark(ordine[size_t(a)]);
        const QVariant va = tabella[cORDINE].value();
        tabella.gotoBookmark(ordine[size_t(b)]);
        const QVariant vb = tabella[cORDINE].value();
        tabella.edit();
        tabella[cORDINE] = va;
        tabella.post();
        tabella.gotoBookmark(ordine[size_t(a)]);
        tabella.edit();
        tabella[cORDINE] = vb;
        tabella.post();
        std::swap(ordine[size_t(a)], ordine[size_t(b)]);
    };
    // The direction of the walk keeps a block together. With A B C D and B, C selected, moving up
    // gives B A C D and then B C A D; starting from C would carry it past B and the next swap
    // would undo that.
    if (su) {
        for (const auto& r : righe)
            scambia(r.posizione, r.posizione - 1);
    } else {
        for (auto it = righe.rbegin(); it != righe.rend(); ++it)
            scambia(it->posizione, it->posizione + 1);
    }
    tx.commit();
    return scelte;
}

void RinumeraDopoAppendi(Table& tabella, const std::function<void()>& appendi)
{
    tabella.checkBrowseMode();
    // an empty ORDINE counts as 0, so the new row always gets a position (0 in an empty list)
    const bool vuota = tabella.isEmpty();
    // Read before the walk below, which leaves the cursor on another row.
    const qint64 valore = vuota ? 0 : tabella[cORDINE].asLargeInt();
    db::Transaction tx(tabella.database());
    if (!vuota) {
        db::ControlsDisabled sospesi(tabella);
        db::EventDetach scroll(tabella, db::TableEvent::AfterScroll);
        // Works from the last row up, so a raised value never meets one still to be raised. With
        // ORDINE 1, 2, 3 and the current row at 2, 3 becomes 4, 2 becomes 3, the walk stops at 1
        // and the new row takes 2.
        tabella.last();
        while (true) {
            if (tabella[cORDINE].asLargeInt() < valore)
                break;
            tabella.edit();
            tabella[cORDINE] = tabella[cORDINE].asLargeInt() + 1;
            tabella.post();
            if (!tabella.prior())
                break;
        }
    }
    appendi();
    tabella.edit();
    tabella[cORDINE] = valore;
    tabella.post();
    tx.commit();
}

void EliminaRigheCollegate(const Archivio& archivio, const QString& nomeTabella, qint64 id)
{
    Table t;
    archivio.apri(t, Cartella::Dati, nomeTabella);
    t.setRange({id}, {id});
    // Each delete shrinks the range, so going back to the first row until the range is empty
    // reaches every row without relying on where the cursor lands.
    while (!t.isEmpty()) {
        t.first();
        t.deleteRecord();
    }
    t.close();
}

// Needs an active table, which the callers in AzioniRecord.cpp check beforehand.
Segnalibri SelezioneOCorrente(db::Table& tabella, const Segnalibri& selezione)
{
    Segnalibri righe;
    for (const auto& r : RigheInOrdine(tabella, selezione))
        righe << r.segnalibro;
    if (righe.isEmpty() && !tabella.isEmpty())
        righe << tabella.bookmark();
    return righe;
}

} // namespace vx

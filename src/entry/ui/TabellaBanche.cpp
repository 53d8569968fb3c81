/*
 * Shows the bank table as a tree with an editable detail and, in selection mode, copies the chosen
 * bank into the current taxpayer row. Tree and table follow each other: seguiAlbero moves the
 * table to the clicked item, and seguiTabella brings the item and its caption in line with the
 * table. The flag m_riempiendo keeps the two from answering each other while the tree is rebuilt
 * or moved by code. Appending and deleting change the table first and then rebuild the tree from
 * it. Edits to a bank are saved whichever way the dialog ends.
 */
#include "entry/ui/TabellaBanche.h"

#include "core/Archivio.h"
#include "core/Routines.h"
#include "core/ui/Gestori.h"
#include "entry/ui/FinestraTabella.h"
#include "entry/ui/ModuloCampi.h"
#include "platform/Messaggi.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx {

namespace {
// The banks' tree, telling a double click on an item.
class AlberoBanche : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // Optional hook; when it is empty a double click keeps just the usual tree behaviour.
    std::function<void()> doppioClic;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QTreeWidget::mouseDoubleClickEvent(e);
        // The base class handles the event first, so the current item is up to date when the hook
        // runs. A double click on the empty area finds no item and does not call it.
        if (doppioClic && itemAt(e->position().toPoint()))
            EseguiGestore(doppioClic);
    }
};
} // namespace

TTabellaBancheForm::TTabellaBancheForm(const Archivio& archivio, db::Table* comuni, QWidget* parent)
    : QDialog(parent), m_archivio(archivio), m_comuni(comuni)
{
    setObjectName(QStringLiteral("TabellaBancheForm"));
    setWindowTitle(QStringLiteral("Tabella delle banche"));
    resize(760, 420);
    db::Table& t = DBISAMTableBANCHE;

    auto* albero = new AlberoBanche(this);
    // lSelezione is tested at the time of the click, because the caller sets it after the
    // constructor has run.
    albero->doppioClic = [this] {
        if (lSelezione)
            cxButtonOKClick();
    };
    cxDBTreeListBANCHE = albero;
    cxDBTreeListBANCHE->setObjectName(QStringLiteral("cxDBTreeListBANCHE"));
    cxDBTreeListBANCHE->setHeaderHidden(true);
    cxDBTreeListBANCHE->setContextMenuPolicy(Qt::CustomContextMenu);
    cxGroupBoxDETTAGLIO = new QGroupBox(QStringLiteral("Dati della banca selezionata"), this);
    auto* campi = new QWidget(cxGroupBoxDETTAGLIO);
    auto* vd = new QVBoxLayout(cxGroupBoxDETTAGLIO);
    vd->addWidget(campi);
    vd->addStretch();
    ModuloCampi m(t, campi);
    m.edit(QStringLiteral("Delega irrevocabile a:"), "DELEGAF24", 4);
    m.aCapo();
    // With no municipality table the lookup is bound to the empty member table, which lives as
    // long as the dialog.
    m.comune(QStringLiteral("Agenzia/Ufficio:"), "AGENZIAF24", m_comuni ? *m_comuni : m_vuota,
             QStringLiteral("TROVAPROVINCIA;AGENZIAF24;PROVINCIAF24"), 2);
    m.edit(QStringLiteral("Provincia:"), "PROVINCIAF24");
    m.aCapo();
    m.edit(QStringLiteral("Azienda:"), "AZIENDA");
    m.edit(QStringLiteral("CAB:"), "AZIENDACAB");
    m.aCapo();
    m.edit(QStringLiteral("IBAN (per addebito su C/C):"), "IBAN", 4);
    // Lets the tree follow the table, for instance when the edited name of the bank has to appear
    // in its item.
    m.legame()->dopo = [this] { seguiTabella(); };

    cxButtonOK = NuovoPulsante(this, QStringLiteral("OK"), QStringLiteral("cxButtonOK"));
    cxButtonCHIUDI = NuovoPulsante(this, QStringLiteral("Chiudi"), QStringLiteral("cxButtonCHIUDI"));
    PopupMenuBANCHE = MenuAppendiElimina(this, QStringLiteral("Appendi nuova banca"), QStringLiteral("Elimina banca"), ActionAppendi, ActionElimina);

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(cxDBTreeListBANCHE, 2);
    corpo->addWidget(cxGroupBoxDETTAGLIO, 3);
    DisponiConPulsanti(this, corpo, {cxButtonOK, cxButtonCHIUDI});

    Collega(ActionAppendi, &QAction::triggered, this, &TTabellaBancheForm::ActionAppendiExecute);
    Collega(ActionElimina, &QAction::triggered, this, &TTabellaBancheForm::ActionEliminaExecute);
    Collega(cxButtonOK, &QPushButton::clicked, this, &TTabellaBancheForm::cxButtonOKClick);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, &TTabellaBancheForm::cxButtonCHIUDIClick);
    // The opposite direction: a new current item in the tree moves the table.
    Collega(cxDBTreeListBANCHE, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* voce, QTreeWidgetItem*) { seguiAlbero(voce); });
    Collega(cxDBTreeListBANCHE, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuBANCHE->popup(cxDBTreeListBANCHE->viewport()->mapToGlobal(p)); });
}

TTabellaBancheForm::~TTabellaBancheForm() = default;

void TTabellaBancheForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Later shows skip the preparation, as FormShow sets m_mostrato at its start.
    if (!m_mostrato)
        EseguiGestore([this] { FormShow(); });
}

// The order counts: the table must be open before riempiAlbero walks it, and the editors are
// loaded last, when the table is back on its current row. Selection mode shows OK and turns the
// closing button into "Annulla".
void TTabellaBancheForm::FormShow()
{
    m_mostrato = true;
    if (!DBISAMTableBANCHE.active())
        m_archivio.apri(DBISAMTableBANCHE, Cartella::Sistema, QStringLiteral("BANCHE"));
    cxButtonOK->setVisible(lSelezione);
    cxButtonCHIUDI->setText(lSelezione ? QStringLiteral("Annulla") : QStringLiteral("Chiudi"));
    setWindowTitle(lSelezione ? QStringLiteral("Selezione della banca utilizzata per il versamento")
                              : QStringLiteral("Tabella delle banche"));
    riempiAlbero();
    statoDettaglio();
    for (LegameTabella* l : findChildren<LegameTabella*>())
        l->carica();
}

// Rebuilds the whole tree from the table and selects the item of the row that was current on
// entry. Items held from before the call are invalid afterwards, since clear deletes them.
void TTabellaBancheForm::riempiAlbero()
{
    db::Table& t = DBISAMTableBANCHE;
    // Walking the table and changing the current item would otherwise set off seguiTabella and
    // seguiAlbero in the middle of the rebuild.
    m_riempiendo = true;
    cxDBTreeListBANCHE->clear();
    const qint64 corrente = t.isEmpty() ? 0 : t[QStringLiteral("IDUNICO")].asLargeInt();
    struct Riga {
        qint64 id, padre;
        QString testo;
    };
    QList<Riga> righe;
    {
        // The walk moves the shared table, so the starting row is kept as a bookmark and restored
        // if it is still valid.
        const qint64 segno = t.bookmark();
        for (t.first(); !t.eof(); t.next())
            righe.append({t[QStringLiteral("IDUNICO")].asLargeInt(), t[QStringLiteral("PADRE")].asLargeInt(),
                          t[QStringLiteral("DELEGAF24")].asString()});
        if (segno && t.bookmarkValid(segno))
            t.gotoBookmark(segno);
    }
    QHash<qint64, QTreeWidgetItem*> voci;
    // Creates the items before linking them, because a bank may come earlier in the table than its
    // parent.
    for (const Riga& r : righe) {
        auto* v = new QTreeWidgetItem(QStringList{r.testo});
        v->setData(0, Qt::UserRole, r.id);
        voci.insert(r.id, v);
    }
    for (const Riga& r : righe) {
        // A row goes to the top level when its PADRE matches no row or is its own id. With rows 1
        // (PADRE 0) and 3 (PADRE 1), item 1 is on top and item 3 under it.
        QTreeWidgetItem* padre = r.padre != r.id ? voci.value(r.padre) : nullptr;
        if (padre)
            padre->addChild(voci[r.id]);
        else
            cxDBTreeListBANCHE->addTopLevelItem(voci[r.id]);
    }
    cxDBTreeListBANCHE->expandAll();
    // An empty table gives corrente 0; if no item has that id, the tree is left without a
    // selection from here.
    if (QTreeWidgetItem* v = voci.value(corrente))
        cxDBTreeListBANCHE->setCurrentItem(v);
    m_riempiendo = false;
}

void TTabellaBancheForm::seguiAlbero(QTreeWidgetItem* voce)
{
    if (m_riempiendo || !voce)
        return;
    db::Table& t = DBISAMTableBANCHE;
    const qint64 id = voce->data(0, Qt::UserRole).toLongLong();
    // The locate is skipped when the table already stands on this bank, which avoids a needless
    // move of the row being edited.
    if (t.active() && (t.isEmpty() || t[QStringLiteral("IDUNICO")].asLargeInt() != id))
        t.locate(QStringLiteral("IDUNICO"), id);
}

void TTabellaBancheForm::seguiTabella()
{
    // the current bank's caption in the tree follows its DELEGAF24
    db::Table& t = DBISAMTableBANCHE;
    if (m_riempiendo || !t.active() || t.isEmpty())
        return;
    const qint64 id = t[QStringLiteral("IDUNICO")].asLargeInt();
    // The iterator visits nested items too, so a bank under a parent is found as well as one on
    // the top level.
    for (QTreeWidgetItemIterator it(cxDBTreeListBANCHE); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toLongLong() == id) {
            const QString testo = t[QStringLiteral("DELEGAF24")].asString();
            if ((*it)->text(0) != testo)
                (*it)->setText(0, testo);
            if (cxDBTreeListBANCHE->currentItem() != *it) {
                // The table is already on the right row, so seguiAlbero must not react to this
                // change of the current item.
                m_riempiendo = true;
                cxDBTreeListBANCHE->setCurrentItem(*it);
                m_riempiendo = false;
            }
            break;
        }
}

// The detail can be edited only with at least one bank and outside selection mode. With no banks
// the title tells the user how to add one, so this has to run after each append or delete.
void TTabellaBancheForm::statoDettaglio()
{
    const bool righe = DBISAMTableBANCHE.active() && !DBISAMTableBANCHE.isEmpty();
    cxGroupBoxDETTAGLIO->setEnabled(righe && !lSelezione);
    cxGroupBoxDETTAGLIO->setTitle(righe ? QStringLiteral("Dati della banca selezionata")
                                        : QStringLiteral("Nessuna banca inserita. Utilizzare il tasto destro del mouse per "
                                                         "aggiungere una nuova banca"));
}

void TTabellaBancheForm::ActionAppendiExecute()
{
    // The question has "Annulla" as its preset button, and a refusal leaves the table untouched.
    if (!ConfermaOkAnnulla(QStringLiteral("Inserire una nuova banca?"), Pulsante::Annulla))
        return;
    db::Table& t = DBISAMTableBANCHE;
    t.append();
    // PADRE 0 puts the new bank on the top level unless a row with id 0 exists.
    t[QStringLiteral("PADRE")] = 0;
    t[QStringLiteral("ICONA")] = 0;
    t[QStringLiteral("DELEGAF24")] = "Nuova banca";
    // The row must be posted before the rebuild, which walks the table and selects the row it
    // finds current.
    t.post();
    riempiAlbero();
    statoDettaglio();
}

void TTabellaBancheForm::ActionEliminaExecute()
{
    db::Table& t = DBISAMTableBANCHE;
    if (!t.active() || t.isEmpty())
        return;
    // The question names the current row of the table, which is the one deleteRecord removes, not
    // an item looked up in the tree.
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare dalla tabella la banca\r\n") + t[QStringLiteral("DELEGAF24")].asString()
                               + QStringLiteral("?"),
                           Pulsante::Annulla))
        return;
    t.deleteRecord();
    riempiAlbero();
    statoDettaglio();
}

void TTabellaBancheForm::cxButtonOKClick()
{
    // Outside selection mode the button is hidden, and a direct call does nothing either.
    if (!lSelezione)
        return;
    db::Table& b = DBISAMTableBANCHE;
    // Pending edits of the bank are saved first, so the values copied below are those stored in
    // the table.
    SalvaModificheTabella(b);
    // without a current bank the taxpayer's bank data stay as they are
    if (DBISAMTableSOGGETTI && DBISAMTableSOGGETTI->active() && !DBISAMTableSOGGETTI->isEmpty() && b.active() && !b.isEmpty()) {
        db::Table& s = *DBISAMTableSOGGETTI;
        // Copies four bank fields into the taxpayer's current row and posts them at once. The
        // target names differ for the first three: DELEGAF24 goes to DELEGA, AGENZIAF24 to
        // AGENZIA, PROVINCIAF24 to PROVINCIA.
        s.edit();
        s[QStringLiteral("DELEGA")] = b[QStringLiteral("DELEGAF24")].value();
        s[QStringLiteral("AGENZIA")] = b[QStringLiteral("AGENZIAF24")].value();
        s[QStringLiteral("PROVINCIA")] = b[QStringLiteral("PROVINCIAF24")].value();
        s[QStringLiteral("IBAN")] = b[QStringLiteral("IBAN")].value();
        s.post();
    }
    // Reached also when there was no taxpayer or no bank to copy, so OK closes the dialog in those
    // cases too.
    accept();
}

void TTabellaBancheForm::cxButtonCHIUDIClick() { reject(); }

// Qt brings accept, reject and the window's close button here, so saving in this one place covers
// them all. It follows that "Chiudi" and "Annulla" keep the edits made to a bank instead of
// dropping them.
void TTabellaBancheForm::done(int r)
{
    EseguiGestore([this] {
        if (DBISAMTableBANCHE.active())
            SalvaModificheTabella(DBISAMTableBANCHE);
    });
    QDialog::done(r);
}

// Nothing is returned: in selection mode the outcome is the changed row in `soggetti`, which may
// be null. Both fields must be set before exec, as the first show reads lSelezione.
void EseguiTabellaBanche(const Archivio& archivio, bool lSelezione, db::Table* soggetti, db::Table* comuni, QWidget* parent)
{
    TTabellaBancheForm form(archivio, comuni, parent);
    form.lSelezione = lSelezione;
    form.DBISAMTableSOGGETTI = soggetti;
    form.exec();
}

} // namespace vx

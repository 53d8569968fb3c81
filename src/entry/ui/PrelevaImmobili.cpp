/*
 * Builds a two-level tree of taxpayers and their properties and hands the ids of the checked
 * properties to a copy callback. Check marks can change by a click, a double click or the popup
 * menu, and each change arrives as itemChanged in contaCambio, which keeps nSelected in step. OK
 * looks at nSelected to decide whether to ask for confirmation, but takes the ids from the tree
 * itself through selezionati. EseguiPrelevaImmobili supplies the list and the callback, runs the
 * dialog and returns lResult.
 */
#include "entry/ui/PrelevaImmobili.h"

#include "core/ui/Gestori.h"
#include "entry/ui/FinestraTabella.h"
#include "platform/Messaggi.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx {

namespace {
// Column 0 carries two values of its own: the property id under this role, and under Qt::UserRole
// + 2 the check state that contaCambio last counted. A new role must avoid both.
constexpr int RuoloId = Qt::UserRole + 1;
// The depth tells the kind of node: a property has a parent, a taxpayer does not. Null gives
// false, so results of itemAt can be passed straight in.
bool Immobile(const QTreeWidgetItem* n) { return n && n->parent(); }
} // namespace

TPrelevaImmobiliForm::TPrelevaImmobiliForm(const ElencoPrelievo& elenco, CopiaFn copia, QWidget* parent)
    : QDialog(parent), m_copia(std::move(copia))
{
    setObjectName(QStringLiteral("PrelevaImmobiliForm"));
    setWindowTitle(QStringLiteral("Preleva immobili da un altro soggetto"));
    resize(640, 480);
    auto* v = new QVBoxLayout(this);
    cxTreeListSOGGETTI = new QTreeWidget(this);
    cxTreeListSOGGETTI->setObjectName(QStringLiteral("cxTreeListSOGGETTI"));
    cxTreeListSOGGETTI->setHeaderHidden(true);
    cxTreeListSOGGETTI->setColumnCount(2);
    cxTreeListSOGGETTI->setColumnHidden(1, true);
    cxTreeListSOGGETTI->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click toggles the check of a property through eventFilter, so it must not also fold
    // the branch.
    cxTreeListSOGGETTI->setExpandsOnDoubleClick(false);
    cxTreeListSOGGETTI->setContextMenuPolicy(Qt::CustomContextMenu);
    m_riempiendo = true;
    for (const VoceSoggettoPrelievo& s : elenco) {
        auto* nodo = new QTreeWidgetItem(cxTreeListSOGGETTI, {s.testo});
        // Without Qt::ItemIsUserCheckable and a check state the taxpayer node shows no check box;
        // its properties are checked one by one or through the menu.
        nodo->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        for (const VoceImmobilePrelievo& i : s.immobili) {
            auto* foglia = new QTreeWidgetItem(nodo, {i.testo, QString::number(i.id)});
            foglia->setData(0, RuoloId, i.id);
            foglia->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            foglia->setCheckState(0, Qt::Unchecked);
        }
        nodo->setExpanded(true);
    }
    m_riempiendo = false;
    v->addWidget(cxTreeListSOGGETTI, 1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* tutto = PopupMenu1->addAction(QStringLiteral("Seleziona tutto"));
    QAction* niente = PopupMenu1->addAction(QStringLiteral("Deseleziona tutto"));
    AggiungiOkAnnulla(this, v, cxButtonOK, cxButtonANNULLA, false);

    Collega(tutto, &QAction::triggered, this, &TPrelevaImmobiliForm::SelezionaTutto1Click);
    Collega(niente, &QAction::triggered, this, &TPrelevaImmobiliForm::DeselezionaTutto1Click);
    Collega(cxTreeListSOGGETTI, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(cxTreeListSOGGETTI->viewport()->mapToGlobal(p)); });
    // Qt delivers the mouse events of an item view to its viewport, so a filter on the tree itself
    // would miss the double clicks.
    cxTreeListSOGGETTI->viewport()->installEventFilter(this);
    Collega(cxTreeListSOGGETTI, &QTreeWidget::itemChanged, this, &TPrelevaImmobiliForm::contaCambio);
    Collega(cxButtonOK, &QPushButton::clicked, this, &TPrelevaImmobiliForm::cxButtonOKClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TPrelevaImmobiliForm::cxButtonANNULLAClick);
}

// Counts a change once by comparing the check state with the one stored at the last count.
// Checking two properties and unchecking one takes nSelected through 1, 2 and back to 1.
void TPrelevaImmobiliForm::contaCambio(QTreeWidgetItem* nodo, int colonna)
{
    // a click on the check box and every other change of state pass here
    if (m_riempiendo || colonna != 0 || !Immobile(nodo))
        return;
    const bool ora = nodo->checkState(0) == Qt::Checked;
    const bool prima = nodo->data(0, Qt::UserRole + 2).toBool();
    if (ora == prima)
        return;
    // This setData emits itemChanged again and re-enters the method. The nested call finds equal
    // states and returns, so the stored state has to be written here and not left out.
    nodo->setData(0, Qt::UserRole + 2, ora);
    nSelected += ora ? 1 : -1;
}

// A left double click on a property is consumed here; one on a taxpayer or on the empty area goes
// on to the tree.
bool TPrelevaImmobiliForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == cxTreeListSOGGETTI->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) {
            QTreeWidgetItem* n = cxTreeListSOGGETTI->itemAt(m->position().toPoint());
            EseguiGestore([&] { commuta(n); });
            return Immobile(n);
        }
    }
    return QDialog::eventFilter(o, e);
}

void TPrelevaImmobiliForm::commuta(QTreeWidgetItem* nodo)
{
    if (!Immobile(nodo))
        return;
    // Setting the check state raises itemChanged, so the count follows without touching nSelected
    // here.
    nodo->setCheckState(0, nodo->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Works on one taxpayer, that of the current node, and leaves the others alone. With the current
// node on the second taxpayer or on one of its properties, just the second taxpayer's properties
// change. Without a current node nothing happens.
void TPrelevaImmobiliForm::seleziona(bool stato)
{
    QTreeWidgetItem* n = cxTreeListSOGGETTI->currentItem();
    if (!n)
        return;
    QTreeWidgetItem* soggetto = n->parent() ? n->parent() : n;
    for (int i = 0; i < soggetto->childCount(); ++i)
        soggetto->child(i)->setCheckState(0, stato ? Qt::Checked : Qt::Unchecked);
}

void TPrelevaImmobiliForm::SelezionaTutto1Click() { seleziona(true); }
void TPrelevaImmobiliForm::DeselezionaTutto1Click() { seleziona(false); }

QList<qint64> TPrelevaImmobiliForm::selezionati() const
{
    QList<qint64> ids;
    for (int s = 0; s < cxTreeListSOGGETTI->topLevelItemCount(); ++s) {
        QTreeWidgetItem* soggetto = cxTreeListSOGGETTI->topLevelItem(s);
        for (int i = 0; i < soggetto->childCount(); ++i)
            if (soggetto->child(i)->checkState(0) == Qt::Checked)
                ids << soggetto->child(i)->data(0, RuoloId).toLongLong();
    }
    return ids;
}

void TPrelevaImmobiliForm::cxButtonOKClick()
{
    // closes with OK whatever happens below; a failed copy is shown and leaves nothing
    struct Chiudi {
        // The work sits in a destructor so that it runs after a refused confirmation, after a
        // finished copy and while an exception from m_copia unwinds.
        TPrelevaImmobiliForm* f;
        ~Chiudi()
        {
            f->lResult = true;
            f->accept();
        }
    } chiudi{this};
    // The order of the tests matters: with nothing checked the question is not asked, and the copy
    // starts after the confirmation.
    if (nSelected > 0 && ConfermaOkAnnulla(QStringLiteral("Copiare i dati selezionati?"), Pulsante::Annulla) && m_copia)
        m_copia(selezionati());
}

void TPrelevaImmobiliForm::cxButtonANNULLAClick()
{
    lResult = false;
    reject();
}

bool EseguiPrelevaImmobili(const Archivio& archivio, qint64 idSoggetto, qint64 idDichiarazione, QWidget* parent)
{
    // The taxpayer id picks the target: 7 copies into taxpayer 7, while 0 with declaration 12
    // copies into declaration 12 and asks for the list with id 0.
    const bool dichiarazione = idSoggetto < 1;
    const ElencoPrelievo elenco = ElencoPrelevaImmobili(archivio, dichiarazione ? 0 : idSoggetto);
    // The callback captures the parameters by reference, which holds because exec returns before
    // this function does.
    TPrelevaImmobiliForm f(
        elenco,
        [&](const QList<qint64>& ids) {
            if (dichiarazione)
                CopiaImmobiliInDichiarazione(archivio, ids, idDichiarazione);
            else
                CopiaImmobiliInSoggetto(archivio, ids, idSoggetto);
        },
        parent);
    f.nIDSoggetto = idSoggetto;
    f.nIDDichiarazione = idDichiarazione;
    f.exec();
    return f.lResult;
}

} // namespace vx

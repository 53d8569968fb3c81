/*
 * Shows the navigation groups as a tree that stays open, with bold headings and clickable links.
 * The constructor builds the items from GruppiNavigazione() and stores the page number in each
 * link. A click reads that number back and emits collegamentoCliccato, while selezionaCollegamento
 * goes the other way and marks a page's link without emitting anything.
 */
#include "core/ui/BarraNavigazione.h"
#include "core/ui/Gestori.h"

#include "core/ui/FiltroEventi.h"

#include <QHeaderView>

namespace vx {

namespace {
// Kept apart from Qt::UserRole, which holds the link's name.
constexpr int RuoloPagina = Qt::UserRole + 1;
}

BarraNavigazione::BarraNavigazione(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("dxNavBar1"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(12);
    // The user cannot collapse a group, so the constructor has to expand each one itself.
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on the bar does not take the keyboard focus away from the current editor.
    setFocusPolicy(Qt::NoFocus);
    setProperty(ProprietaRotellaLibera, true);
    setMinimumWidth(190);
    setMaximumWidth(240);
    for (const GruppoNavigazione& g : GruppiNavigazione()) {
        auto* gruppo = new QTreeWidgetItem(this, QStringList{g.titolo});
        // Enabled but not selectable, so a heading never gets the selection colour.
        gruppo->setFlags(Qt::ItemIsEnabled);
        QFont f = gruppo->font(0);
        f.setBold(true);
        gruppo->setFont(0, f);
        for (const CollegamentoNavigazione& c : g.collegamenti) {
            auto* link = new QTreeWidgetItem(gruppo, QStringList{c.titolo});
            link->setData(0, RuoloPagina, int(c.pagina));
            link->setData(0, Qt::UserRole, c.nome);
            link->setToolTip(0, c.titolo);
            link->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        gruppo->setExpanded(true);
    }
    Collega(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        const QVariant p = item->data(0, RuoloPagina);
        // Headings carry no page value, so a click on one is ignored.
        if (p.isValid())
            emit collegamentoCliccato(Pagina(p.toInt()));
    });
}

QTreeWidgetItem* BarraNavigazione::voce(Pagina pagina) const
{
    // Just the children are compared: on a heading the missing value would read as 0 and could
    // pass for the page numbered 0.
    for (int g = 0; g < topLevelItemCount(); ++g)
        for (int l = 0; l < topLevelItem(g)->childCount(); ++l)
            if (QTreeWidgetItem* link = topLevelItem(g)->child(l); link->data(0, RuoloPagina).toInt() == int(pagina))
                return link;
    return nullptr;
}

void BarraNavigazione::selezionaCollegamento(Pagina pagina)
{
    if (QTreeWidgetItem* link = voce(pagina)) {
        // Silences the tree's own selection signals until the end of this block.
        const QSignalBlocker blocco(this);
        setCurrentItem(link);
    }
}

// Both branches set the style sheet and the heading colours, so either look fully replaces the
// other.
void BarraNavigazione::impostaStile(bool skin)
{
    if (skin) {
        setStyleSheet(QStringLiteral(
            "QTreeWidget#dxNavBar1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eaf1fb, stop:1 #d4e2f4);"
            " border: 1px solid #9db9e0; }"
            "QTreeWidget#dxNavBar1::item { padding: 4px 2px; }"
            "QTreeWidget#dxNavBar1::item:selected { background: #fbe3a6; color: black; border: 1px solid #e2b54a; }"));
        for (int g = 0; g < topLevelItemCount(); ++g) {
            topLevelItem(g)->setBackground(0, QColor(0x3d, 0x6f, 0xb5));
            topLevelItem(g)->setForeground(0, Qt::white);
        }
    } else {
        const QPalette pal = palette();
        setStyleSheet(QStringLiteral("QTreeWidget#dxNavBar1 { background: %1; }"
                                     "QTreeWidget#dxNavBar1::item { padding: 3px 2px; }")
                          .arg(pal.color(QPalette::Button).name()));
        for (int g = 0; g < topLevelItemCount(); ++g) {
            topLevelItem(g)->setBackground(0, pal.color(QPalette::Dark));
            topLevelItem(g)->setForeground(0, Qt::white);
        }
    }
}

} // namespace vx

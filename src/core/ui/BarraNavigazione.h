#pragma once
#include "core/Navigazione.h"

#include <QTreeWidget>

namespace vx {

// The navigation bar: the groups with their links; a click on a link chooses the page.
class BarraNavigazione : public QTreeWidget {
    Q_OBJECT
public:
    explicit BarraNavigazione(QWidget* parent = nullptr);

    // Marks the link of the page as selected (no click).
    void selezionaCollegamento(Pagina pagina);
    QTreeWidgetItem* voce(Pagina pagina) const;
    // Skinned (view 14) or flat (view 9) look.
    void impostaStile(bool skin);

signals:
    void collegamentoCliccato(vx::Pagina pagina);
};

} // namespace vx

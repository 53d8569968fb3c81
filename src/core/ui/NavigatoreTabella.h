#pragma once
#include "platform/Table.h"

#include <QWidget>

class QToolButton;

namespace vx {

// Record navigator of a table: first, prior, next and last record. The buttons follow the
// table's position; a move that fails ends in the error box.
class NavigatoreTabella : public QWidget, private db::TableObserver {
    Q_OBJECT
public:
    explicit NavigatoreTabella(db::Table& tabella, QWidget* parent = nullptr);
    ~NavigatoreTabella() override;

    db::Table& tabella() const { return m_tabella; }
    enum Pulsante { Primo, Precedente, Successivo, Ultimo };
    QToolButton* pulsante(Pulsante p) const { return m_pulsanti[p]; }
    void premi(Pulsante p);

signals:
    // A button was pressed (after the move).
    void premuto(int pulsante);

private:
    void tableReset(db::Table&) override { aggiorna(); }
    void currentChanged(db::Table&) override { aggiorna(); }
    void recordChanged(db::Table&) override {}
    void aggiorna();

    db::Table& m_tabella;
    QToolButton* m_pulsanti[4];
};

} // namespace vx

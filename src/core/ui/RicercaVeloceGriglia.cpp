/*
 * Turns a key press in a grid into an edit of its quick-search box and tells the caller whether
 * the key was taken.
 */
#include "core/ui/RicercaVeloceGriglia.h"

#include "core/Navigazione.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vx {

bool TastoRicercaVeloceGriglia(const QKeyEvent* e, QLineEdit* ricerca)
{
    if (!ricerca)
        return false;
    // 0 means no usable key: an arrow key has no text, and Ctrl+C is left to the grid.
    char16_t codice = 0;
    if (e->key() == Qt::Key_Backspace)
        codice = 8;
    else if (!e->text().isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        codice = e->text().at(0).unicode();
    // Delete (127) is no character: it stays with the grid
    if (codice == 0 || (codice < 32 && codice != 8) || codice == 127)
        return false;
    QString testo = ricerca->text();
    if (TastoRicercaVeloce(testo, codice) == EsitoTastoRicerca::TestoCambiato && testo != ricerca->text())
        ricerca->setText(testo);
    return true;
}

} // namespace vx

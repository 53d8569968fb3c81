#pragma once

class QKeyEvent;
class QLineEdit;

namespace vx {

// A key typed in a grid that has a quick-search box: a character (code 32 or more, Delete
// apart) is appended to the box's text and Backspace removes its last character
// (TastoRicercaVeloce); the box's change handler runs the search. True when the key was
// taken; Enter and every other key are left to the caller.
bool TastoRicercaVeloceGriglia(const QKeyEvent* e, QLineEdit* ricerca);

} // namespace vx

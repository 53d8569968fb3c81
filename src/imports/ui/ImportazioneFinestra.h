#pragma once
#include "platform/Table.h"

#include <functional>
#include <optional>

namespace vx {
class TMainForm;
}

namespace vx::imports {

// The property panel's handlers of the window's IMMOBILI (AfterScroll, changes of COMUNE
// and SIMPLEINPUT) held off for a scope, so that rows written meanwhile do not recompute
// the panel; at its end they are back and AfterScroll runs once.
class PannelloImmobiliSospeso {
public:
    explicit PannelloImmobiliSospeso(db::Table& immobili);
    ~PannelloImmobiliSospeso();
    PannelloImmobiliSospeso(const PannelloImmobiliSospeso&) = delete;
    PannelloImmobiliSospeso& operator=(const PannelloImmobiliSospeso&) = delete;

private:
    db::Table& m_immobili;
    std::optional<db::EventDetach> m_scorrimento;
    std::optional<db::FieldEventDetach> m_campi;
};

// The window's side of an import that writes through tables of its own: pending edits
// posted, the taxpayers' page shown, the property panel held off and the hourglass while
// `importa` runs; then, also when it fails, both grids re-read with the first taxpayer
// current and its reactions run, the panel back, with `gruppi` both group combos refilled
// from GRUPPI, and the normal cursor. An error of `importa` goes on to the caller.
void ImportaNellaFinestra(TMainForm& finestra, bool gruppi, const std::function<void()>& importa);

} // namespace vx::imports

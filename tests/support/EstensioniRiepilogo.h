#pragma once
#include "core/Avvio.h"
#include "tax/Riepilogo.h"

namespace vx::test {

// Start-up extensions that only create the computation's summary tables, as the
// program's start-up does.
struct EstensioniRiepilogo : InterfacciaEstensioniAvvio {
    void CreaTabelleRiepilogo(const Archivio&, db::Table& riepilogo, db::Table& dettaglio) override
    {
        vx::CreaTabelleRiepilogo(riepilogo, dettaglio);
    }
};

} // namespace vx::test

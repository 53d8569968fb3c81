// Survey text comes from outside PDFs: any lines scan without a crash, and every row
// found is a building or a land parcel, annexed only to a building.
#include "imports/Visura.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString testo = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList righe = testo.split(u'\n');
    const auto sezioni = [](const QString& nome) { return nome.left(2); };
    for (const vx::imports::ImmobileVisura& i : vx::imports::ScansionaVisura(righe, sezioni)) {
        const bool edificio = i.catasto == QLatin1String("NCEU");
        if (!edificio && i.catasto != QLatin1String("NCT"))
            std::abort();
        if (i.graffato != 0 && (i.graffato != 1 || !edificio))
            std::abort();
    }
    const QString d = vx::DescrizioneParticelle(testo);
    if (!d.isEmpty() && !d.startsWith(QLatin1String("graffato al mappale")) && !d.startsWith(QLatin1String("graffato ai mappali")))
        std::abort();
    return 0;
}

// The sibling product's fixed-width files come from outside: every byte string reads
// without a crash, malformed lines are reported, never half-read.
#include "imports/Zems.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray byte(reinterpret_cast<const char*>(data), qsizetype(size));
    const vx::imports::DatiZems d = vx::imports::LeggiFileZems(byte);
    int primi = 0;
    for (const auto& s : d.soggetti)
        primi += s.importa ? 1 : 0;
    if (primi > 1 || (!d.soggetti.isEmpty() && primi != 1))
        std::abort();
    for (const auto& i : d.immobili)
        if (i.consistenza.size() > 9 || (i.catasto != QLatin1String("NCEU") && i.catasto != QLatin1String("NCT")))
            std::abort();
    for (const auto& e : d.errori)
        if (e.riga < 1)
            std::abort();
    vx::imports::LeggiImportoZems(QString::fromLatin1(byte.left(11)));
    return 0;
}

// The base-text reader: any bytes either give a clear error or a document whose edits
// stay readable RTF, with every byte outside the edit kept.
#include "platform/rtf/RtfDocumento.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray byte(reinterpret_cast<const char*>(data), qsizetype(size));
    vx::rtf::LimitiRtf limiti;
    limiti.profondita = 64;
    limiti.binario = 4096;
    try {
        vx::rtf::RtfDocumento d(byte, limiti);
        const QString prima = d.testo();
        if (prima.isEmpty())
            return 0;
        // replace a stretch in the middle with text that needs escaping
        const int inizio = int(prima.size() / 3);
        const int lunghezza = std::max(1, int(prima.size() / 4));
        const QString nuovo = QStringLiteral("a\\{b}\nç€\t\u4e2dZ");
        const int n = d.sostituisci(inizio, std::min(lunghezza, int(prima.size()) - inizio), nuovo);
        const QString dopo = d.testo();
        if (dopo.mid(inizio, n) != QStringLiteral("a\\{b}\nç€\t\u4e2dZ"))
            std::abort();
        if (dopo.left(inizio) != prima.left(inizio))
            std::abort();
        if (dopo.mid(inizio + n) != prima.mid(inizio + std::min(lunghezza, int(prima.size()) - inizio)))
            std::abort();
        (void)d.cerca(QStringLiteral("b}"));
    } catch (const vx::rtf::ErroreRtf&) {
    }
    return 0;
}

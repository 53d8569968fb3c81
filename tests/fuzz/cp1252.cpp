// Legacy text files decode byte by byte: every byte string decodes, and encoding the text
// again gives the same bytes.
#include "platform/Cp1252.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray byte(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString testo = vx::cp1252::decodifica(byte);
    if (testo.size() != byte.size() || vx::cp1252::codifica(testo) != byte)
        std::abort();
    return 0;
}

// PDF text runs of outside files (cadastral surveys): any data either gives runs or is
// refused with ErrorePdf.
#include "platform/pdf/TestoPdf.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    try {
        vx::pdf::LeggiTestoPdf(QByteArray(reinterpret_cast<const char*>(dati), qsizetype(n)));
    } catch (const vx::pdf::ErrorePdf&) {
    }
    return 0;
}

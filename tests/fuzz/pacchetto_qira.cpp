// The outside studio program's answer file is outside input: any bytes either load into
// rows whose values are of their field's type, or are refused with the packet's error.
#include "imports/ProgrammaStudio.h"

#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const vx::imports::PacchettoDati p = vx::imports::LeggiPacchettoDati(xml);
        if (p.campi.size() > size_t(vx::imports::MassimiCampiPacchetto) || p.righe.size() > size_t(vx::imports::MassimeRighePacchetto))
            std::abort();
        for (const auto& riga : p.righe) {
            if (riga.size() > qsizetype(p.campi.size()))
                std::abort();
            for (auto it = riga.begin(); it != riga.end(); ++it) {
                const QVariant& v = it.value();
                if (v.typeId() == QMetaType::QDate && !v.toDate().isValid())
                    std::abort();
                if (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid())
                    std::abort();
            }
        }
    } catch (const vx::imports::ErrorePacchettoDati&) {
    }
    return 0;
}

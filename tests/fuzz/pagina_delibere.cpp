// The deliberations page comes from outside: whatever it holds, a link is kept only when
// it is an address under the service's prefix ending in ".pdf".
#include "tax/CercaDelibera.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString prefisso =
        QStringLiteral("http://servizio.example/dipartimentopolitichefiscali/fiscalitalocale/tributi_locali/dati/2021/");
    const QString pagina = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool riga : {true, false}) {
        const vx::EsitoScansioneDelibera e = vx::ScansionaPaginaDelibere(pagina, QStringLiteral("H501"), prefisso, riga);
        if (e.trovata && (!e.link.startsWith(prefisso) || !e.link.endsWith(QLatin1String(".pdf"))))
            std::abort();
        if (!e.trovata && !e.link.isEmpty())
            std::abort();
    }
    return 0;
}

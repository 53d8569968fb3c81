// The version reply of the update server and the version texts it carries.
#include "services/AutoUpdate.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    const QByteArray corpo(reinterpret_cast<const char*>(dati), qsizetype(n));
    try {
        const vx::services::VersioneServer v = vx::services::LeggiRispostaVersione(corpo);
        const int c = vx::services::ConfrontaVersioni(v.versione, QStringLiteral("10.01a"));
        // the comparison is antisymmetric and reflexive
        const int d = vx::services::ConfrontaVersioni(QStringLiteral("10.01a"), v.versione);
        if ((c > 0) != (d < 0) || (c == 0) != (d == 0) || vx::services::ConfrontaVersioni(v.versione, v.versione) != 0)
            std::abort();
        const QString nome = vx::services::NomeFileInstaller(QStringLiteral("/d"), v.versione);
        if (nome.mid(3).contains(u'/') || nome.contains(QStringLiteral("..")))
            std::abort();
    } catch (const vx::Errore&) {
    }
    return 0;
}

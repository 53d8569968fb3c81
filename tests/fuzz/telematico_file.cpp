// An existing payment file chosen by the user, extended with one more payment.
#include "f24/Telematico.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n)
{
    const QByteArray esistente(reinterpret_cast<const char*>(dati), qsizetype(n));
    vx::f24::AnagraficaTelematica a;
    a.contribuente.natura = vx::f24::PersonaFisica;
    a.contribuente.codFis = QStringLiteral("RSSMRA80A01H501U");
    vx::f24::RigaTelematica r;
    r.codiceComune = QStringLiteral("H501");
    r.codiceTributo = QStringLiteral("3918");
    r.importoDebito = 10;
    const bool valido = vx::f24::VerificaFileEsistente(esistente).isEmpty();
    try {
        const QByteArray nuovo = vx::f24::ContenutoFileAggiunto(esistente, a, {r});
        // what is written is always whole records, and can be extended again
        if (!valido || nuovo.size() % 1900 != 0 || !vx::f24::VerificaFileEsistente(nuovo).isEmpty())
            std::abort();
    } catch (const vx::Errore&) {
    }
    return 0;
}

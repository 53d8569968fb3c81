#pragma once
#include "core/Archivio.h"
#include "support/TempDir.h"

#include <QString>

namespace vx::test {

// A small installation in a scratch folder: SystemPath and DataPath with every table,
// its archive (and the two folder globals the computation reads) pointing at it, the
// database password in the session.
class InstallazioneProva {
public:
    InstallazioneProva();
    ~InstallazioneProva();
    QString sistema, dati, temp, testi, bin;
    // The archive of this installation (register and the other flags at their defaults).
    Archivio archivio;
    static constexpr const char* Password = "prova123abc";
    TempDir dir;
};

} // namespace vx::test

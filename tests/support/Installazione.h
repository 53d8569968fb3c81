#pragma once
#include "support/TempDir.h"

#include <QString>

namespace vx::test {

// A small installation in a scratch folder: SystemPath and DataPath with every table,
// the folder globals pointing at it, the database password in the session.
class InstallazioneProva {
public:
    InstallazioneProva();
    ~InstallazioneProva();
    QString sistema, dati, temp, testi, bin;
    static constexpr const char* Password = "prova123abc";
    TempDir dir;
};

} // namespace vx::test

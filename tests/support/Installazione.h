#pragma once
#include "core/Archivio.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

#include <QList>
#include <QPair>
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
    using Chiavi = QList<QPair<QString, QString>>;
    // The settings that point the program here: the folders under the product's key, the
    // database password and `installazione` in the installation section, then `altre`.
    Impostazioni impostazioni(const Chiavi& installazione = {}, const QList<QPair<QString, Chiavi>>& altre = {}) const;
    TempDir dir;
};

} // namespace vx::test

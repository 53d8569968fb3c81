// .ZEMSX archives come from outside: whatever the ZIP holds, nothing is written outside
// the private folder, and only base names of the two tables are written there.
#include "imports/Zemsx.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir radice;
    const QString cartella = radice.path() + QStringLiteral("/estratti");
    const QByteArray byte(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QStringList scritti = vx::imports::EstraiTabelleZemsx(byte, cartella);
        for (const QString& s : scritti) {
            const QFileInfo fi(s);
            const QString nome = fi.fileName().toUpper();
            if (fi.absolutePath() != QFileInfo(cartella).absoluteFilePath()
                || !(nome.startsWith(QLatin1String("SOGGETTI.")) || nome.startsWith(QLatin1String("IMMOBILI."))))
                std::abort();
        }
    } catch (const vx::Errore&) {
    }
    // nothing beside the private folder
    if (QDir(radice.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() > 1)
        std::abort();
    QDir(cartella).removeRecursively();
    return 0;
}

/*
 * Holds the installation's folders as global texts and joins path pieces; LeggiCartelle fills the
 * folders from the settings and AzzeraGlobali empties them.
 */
#include "core/Globali.h"
#include "core/Archivio.h"
#include "platform/Settings.h"

#include <QDir>

namespace vx {

QString BinPath, TempPath, TestiPath, DataPath, SystemPath, CommonPath;

bool LeggiCartelle(const Impostazioni& imp)
{
    Cartelle c;
    const bool presente = Archivio::LeggiCartelle(imp, c);
    if (presente) {
        BinPath = c.bin;
        TempPath = c.temp;
        TestiPath = c.testi;
        DataPath = c.dati;
        SystemPath = c.sistema;
    }
    // CommonPath is taken even when presente is false; an empty value leaves the earlier one in
    // place.
    if (!c.common.isEmpty())
        CommonPath = c.common;
    return presente;
}

void AzzeraGlobali()
{
    BinPath.clear();
    TempPath.clear();
    TestiPath.clear();
    DataPath.clear();
    SystemPath.clear();
    CommonPath.clear();
}

QString UnisciPercorso(const QString& base, const QString& parte)
{
    // "C:\Dati\" and "\DOCUMENTI" give "C:\Dati/DOCUMENTI": backslashes in the base are kept,
    // except one at its end.
    QString p = parte;
    p.replace('\\', '/');
    while (p.startsWith('/'))
        p.remove(0, 1);
    if (base.isEmpty())
        return p;
    QString b = base;
    if (b.endsWith('/') || b.endsWith('\\'))
        b.chop(1);
    return p.isEmpty() ? b : b + '/' + p;
}

} // namespace vx

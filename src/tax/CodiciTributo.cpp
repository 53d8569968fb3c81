/*
 * Looks up tax codes by exact, case-sensitive pair; an unknown pair gives an empty string.
 */
#include "tax/CodiciTributo.h"

namespace vx {

QString CodiceTributo(QStringView tipo, QStringView quota)
{
    for (const CodiceTributoVoce& v : CodiciTributo)
        if (tipo == QLatin1String(v.tipo) && quota == QLatin1String(v.quota))
            return QString::fromLatin1(v.codice);
    return {};
}

// Only the AP code with empty quota gets "0101".
QString RateazioneTributo(QStringView codice)
{
    return codice == CodiceTributo(u"AP", u"") ? QStringLiteral("0101") : QString();
}

} // namespace vx

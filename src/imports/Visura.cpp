#include "imports/Visura.h"

#include <QStringList>

namespace vx {

QString DescrizioneParticelle(const QString& righe)
{
    QStringList voci;
    for (const QString& riga : righe.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList p = riga.split(QLatin1Char('\t'));
        const QString foglio = p.value(0), mappale = p.value(1), sub = p.value(2);
        if (foglio.isEmpty() && mappale.isEmpty() && sub.isEmpty())
            continue;
        QString voce;
        if (!foglio.isEmpty()) {
            voce = QStringLiteral("foglio ") + foglio;
            if (!mappale.isEmpty())
                voce += QLatin1Char('/') + mappale + QLatin1Char(' ');
        } else if (!mappale.isEmpty()) {
            voce = QLatin1Char(' ') + mappale + QLatin1Char(' ');
        }
        if (!sub.isEmpty())
            voce += (foglio.isEmpty() || !mappale.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("sub. ") + sub + QLatin1Char(' ');
        voci << voce.trimmed();
    }
    if (voci.isEmpty())
        return {};
    QString testo = voci.size() == 1 ? QStringLiteral("graffato al mappale ") : QStringLiteral("graffato ai mappali ");
    for (int i = 0; i < voci.size(); ++i) {
        if (i > 0)
            testo += i == voci.size() - 1 ? QStringLiteral(" e ") : QStringLiteral(", ");
        testo += voci[i];
    }
    return testo.trimmed();
}

} // namespace vx

/*
 * Builds the texts and field names of the payment summary from plain values, without touching a
 * table. The field-name functions join the parts of a LineaTributo, and CampiTotaleRata uses
 * CampoRata to list the fields of one instalment.
 */
#include "reports/TestiRiepilogo.h"

#include "platform/Formati.h"
#include "tax/CodiciTributo.h"

namespace vx {

QString TestoAliquotaBreve(double valore, int decimali)
{
    const QString t = Formati::numero(valore, decimali);
    // Drops one zero at most: with two decimals 10.60 is shown with one, and 10.00 keeps one zero.
    // With no decimals the final 0 of 10 belongs to the number and stays.
    if (t.endsWith(u'0') && decimali > 0)
        return Formati::numero(valore, decimali - 1);
    return t;
}

QString TestoTipoImmobile(const QString& tipo, const QString& categoria)
{
    // Both comparisons are case-sensitive; a category such as "C/6" takes this text.
    if (tipo == QLatin1String("ABITAZIONE PRINCIPALE") && categoria.startsWith(u'C'))
        return QStringLiteral("ABITAZIONE PRINCIPALE - PERTINENZA");
    if (tipo == QLatin1String("IMMOBILI CATEGORIA D AD USO PRODUTTIVO"))
        return QStringLiteral("IMMOBILI CATEGORIA D - USO PRODUTTIVO");
    return tipo;
}

QString TitoloRiepilogoVersamenti(bool lAcconto)
{
    return (lAcconto ? QStringLiteral("\\RIEPILOGO VERSAMENTI - ACCONTO ") : QStringLiteral("\\RIEPILOGO VERSAMENTI - SALDO "))
        + QStringLiteral("2021");
}

namespace riepilogo {

QString IntestazioneComune(const QString& comune, const std::optional<QString>& codice)
{
    QString t = QStringLiteral("Comune di ") + comune;
    // A code that is present but empty still prints the brackets; nullopt leaves them out.
    if (codice)
        t += QStringLiteral(" (") + *codice + u')';
    return t;
}

QString NomeComune(const QString& comune)
{
    QString nome = comune;
    nome.remove(QStringLiteral(" (Ravvedimento operoso)"));
    return nome;
}

QString Contatti(const QString& telefono, const QString& fax, const QString& cellulare)
{
    QString contatti = telefono.isEmpty() ? QString() : QStringLiteral("Tel. ") + telefono;
    if (!fax.isEmpty())
        contatti = (contatti + QStringLiteral(" Fax ") + fax).trimmed();
    if (!cellulare.isEmpty())
        contatti = (contatti + QStringLiteral(" Cell. ") + cellulare).trimmed();
    return contatti;
}

QString Codice(const LineaTributo& l)
{
    return QString::fromLatin1(l.codice);
}

QString CampoAnnuale(const LineaTributo& l)
{
    return QString::fromLatin1(l.tipo) + QString::fromLatin1(l.quota);
}

QString CampoRata(const LineaTributo& l, int rata)
{
    // The instalment goes between type and share: "TA", 1 and "-COMUNE" give "TA1-COMUNE".
    return QString::fromLatin1(l.tipo) + QString::number(rata) + QString::fromLatin1(l.quota);
}

QStringList CampiTotaleRata(int rata)
{
    QStringList campi;
    // These two have no share suffix, so instalment 1 gives "AP1" and "FR1"; the five types below
    // add two names each, twelve in all.
    for (const char* k : {"AP", "FR"})
        campi << CampoRata({k, "", nullptr}, rata);
    for (const char* k : {"TA", "AF", "UP", "BM", "AL"})
        for (const char* q : {"-COMUNE", "-STATO"})
            campi << CampoRata({k, q, nullptr}, rata);
    return campi;
}

} // namespace riepilogo

} // namespace vx

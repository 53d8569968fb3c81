/*
 * Turns a grid's display text into a one-sheet workbook. ScriviGrigliaXlsx fetches each cell
 * through the callback in dati and passes money columns to LeggiImportoGriglia, so readable
 * amounts become numbers. The sheet is filled in memory order, headings first, and saved last.
 */
#include "core/EsportaGriglia.h"

#include "platform/xlsx/Xlsx.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vx {

bool LeggiImportoGriglia(const QString& testo, double& valore)
{
    QString t = testo.trimmed();
    if (t.isEmpty())
        return false;
    // the Italian display: "." groups thousands, "," is the decimal point
    static const QRegularExpression forma(QStringLiteral("^[-+]?(\\d{1,3}(\\.\\d{3})*|\\d+)(,\\d+)?$"));
    // "1.234,56" matches, but "12.34" does not, because a point must be followed by three digits.
    // On this path valore is left unchanged.
    if (!forma.match(t).hasMatch())
        return false;
    // The points must go before the comma becomes one, or the decimal point would be removed too:
    // "1.234,56" becomes "1234.56".
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    valore = t.toDouble(&ok);
    return ok;
}

QString FileEsportazioneGriglia(const QString& scelto)
{
    const QFileInfo info(scelto);
    const QString nome = info.fileName();
    const int punto = nome.lastIndexOf(QLatin1Char('.'));
    // Only the last extension is replaced: "conti.2021.xls" gives "conti.2021.xlsx". A name whose
    // only point comes first, such as ".conti", is kept whole.
    const QString base = punto > 0 ? nome.left(punto) : nome;
    return info.dir().filePath(base + QStringLiteral(".xlsx"));
}

void ScriviGrigliaXlsx(const QString& percorso, const DatiGrigliaEsportata& dati)
{
    xlsx::Cartella cartella;
    // sheet names: at most 31 characters, none of []:*?/\ .
    QString nomeFoglio = dati.foglio;
    nomeFoglio.replace(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")), QStringLiteral("-"));
    nomeFoglio = nomeFoglio.left(31).trimmed();
    xlsx::Foglio& foglio = cartella.aggiungiFoglio(nomeFoglio.isEmpty() ? QStringLiteral("Foglio1") : nomeFoglio);
    const xlsx::Stile testo = foglio.stilePredefinito();
    xlsx::Stile importo = testo;
    importo.formatoPredefinito = 7;
    for (int c = 0; c < dati.titoli.size(); ++c) {
        foglio.testo(0, c, dati.titoli[c], testo);
        if (c < dati.larghezze.size() && dati.larghezze[c] > 0)
            foglio.larghezzaColonna(c, dati.larghezze[c]);
    }
    for (int r = 0; r < dati.righe; ++r)
        for (int c = 0; c < dati.titoli.size(); ++c) {
            const QString t = dati.testo(r, c);
            double v = 0;
            // Grid row r goes to sheet row r + 1, below the headings. Blank money cells still get
            // the money style, and unreadable amounts keep their text.
            if (dati.colonneImporti.contains(c)) {
                if (LeggiImportoGriglia(t, v))
                    foglio.numero(r + 1, c, v, importo);
                else if (t.trimmed().isEmpty())
                    foglio.vuota(r + 1, c, importo);
                else
                    foglio.testo(r + 1, c, t, importo);
            } else if (!t.isEmpty()) {
                foglio.testo(r + 1, c, t, testo);
            }
        }
    cartella.salva(percorso);
}

} // namespace vx

/*
 * Turns a CSV file of places into checked rows, accepting the whole file or nothing. The bytes are
 * decoded, cut into lines and compared with the fixed header before any row is read. Each row then
 * passes field checks, cross-field checks and a duplicate check, in that order. The first failure
 * throws, so a caller never receives a partial list.
 */
#include "DatiComuni.h"

#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace vx::setup {

namespace {

const QString Intestazione = QStringLiteral("COMUNE;PROVINCIA;CODICE;CAP;CODICEISTAT");

// Takes a line number counted from 1, header included, and shows just the file name, not its
// folder.
[[noreturn]] void ErroreRiga(const QString& percorso, int riga, const QString& motivo)
{
    throw Errore(QStringLiteral("File dei comuni \"%1\", riga %2: %3")
                     .arg(QFileInfo(percorso).fileName())
                     .arg(riga)
                     .arg(motivo));
}

} // namespace

QVector<RigaComune> LeggiComuni(const QString& percorsoCsv)
{
    QFile f(percorsoCsv);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(QStringLiteral("Impossibile aprire il file dei comuni \"%1\": %2")
                         .arg(percorsoCsv, f.errorString()));
    const QByteArray byte = f.readAll();

    // Stateless makes a sequence cut off at the end of the file an error instead of input held for
    // a later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString testo = utf8.decode(byte);
    if (utf8.hasError())
        throw Errore(QStringLiteral("Il file dei comuni \"%1\" non è un testo UTF-8 valido")
                         .arg(QFileInfo(percorsoCsv).fileName()));
    // A byte order mark left in the text would make the header comparison fail.
    if (testo.startsWith(QChar(0xFEFF)))
        testo.remove(0, 1);

    // Only one empty piece is dropped: an empty file leaves no lines and fails the header check,
    // while a blank line elsewhere stays and is rejected as having 1 field.
    QStringList righe = testo.split(QLatin1Char('\n'));
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast(); // the final line end
    for (QString& r : righe)
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);

    // Past this check there is at least one line, so the size passed to reserve below cannot be
    // negative.
    if (righe.isEmpty() || righe.first() != Intestazione)
        ErroreRiga(percorsoCsv, 1, QStringLiteral("intestazione attesa \"%1\"").arg(Intestazione));

    static const QRegularExpression reCodice(QStringLiteral("^[A-Z][0-9]{3}$"));
    static const QRegularExpression reProvincia(QStringLiteral("^[A-Z]{2}$"));
    static const QRegularExpression reCap(QStringLiteral("^([0-9]{5})?$"));
    static const QRegularExpression reIstat(QStringLiteral("^([0-9]{6})?$"));

    QVector<RigaComune> out;
    out.reserve(righe.size() - 1);
    QHash<QString, int> rigaDelCodice;
    for (int i = 1; i < righe.size(); ++i) {
        const int n = i + 1;
        const QStringList campi = righe.at(i).split(QLatin1Char(';'));
        if (campi.size() != 5)
            ErroreRiga(percorsoCsv, n, QStringLiteral("attesi 5 campi, trovati %1").arg(campi.size()));

        RigaComune r{campi[0], campi[1], campi[2], campi[3], campi[4]};
        if (r.comune.trimmed().isEmpty() || r.comune != r.comune.trimmed())
            ErroreRiga(percorsoCsv, n, QStringLiteral("nome del comune vuoto o con spazi iniziali o finali"));
        if (r.comune != r.comune.toUpper())
            ErroreRiga(percorsoCsv, n, QStringLiteral("nome del comune non in maiuscolo: \"%1\"").arg(r.comune));
        if (!reProvincia.match(r.provincia).hasMatch())
            ErroreRiga(percorsoCsv, n, QStringLiteral("sigla della provincia non valida: \"%1\"").arg(r.provincia));
        if (!reCodice.match(r.codice).hasMatch())
            ErroreRiga(percorsoCsv, n, QStringLiteral("codice catastale non valido: \"%1\"").arg(r.codice));
        if (!reCap.match(r.cap).hasMatch())
            ErroreRiga(percorsoCsv, n, QStringLiteral("C.A.P. non valido: \"%1\"").arg(r.cap));
        if (!reIstat.match(r.istat).hasMatch())
            ErroreRiga(percorsoCsv, n, QStringLiteral("codice ISTAT non valido: \"%1\"").arg(r.istat));
        // The test works both ways: "EE" with H501 is rejected, and so is "RM" with Z110.
        const bool estero = r.provincia == QLatin1String("EE");
        if (estero != r.codice.startsWith(QLatin1Char('Z')))
            ErroreRiga(percorsoCsv, n, QStringLiteral("il codice \"%1\" non corrisponde alla provincia \"%2\"")
                                           .arg(r.codice, r.provincia));
        if (estero && !r.istat.isEmpty())
            ErroreRiga(percorsoCsv, n, QStringLiteral("uno stato estero non ha codice ISTAT"));
        // The map keeps the line of each code accepted in this call, so the message can point to
        // the earlier row.
        if (const auto it = rigaDelCodice.constFind(r.codice); it != rigaDelCodice.constEnd())
            ErroreRiga(percorsoCsv, n, QStringLiteral("codice catastale \"%1\" già presente alla riga %2")
                                           .arg(r.codice)
                                           .arg(it.value()));
        rigaDelCodice.insert(r.codice, n);
        out.append(r);
    }
    return out;
}

} // namespace vx::setup

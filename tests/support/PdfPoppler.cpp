/*
 * Inspects PDF files by running pdftotext, pdfinfo and qpdf and parsing what they print, so these
 * tools must be installed. Most calls go through Esegui, which waits up to a minute and reports
 * failure as an exit code of -1. Failures never throw: callers get an empty result, -1 or false.
 */
#include "PdfPoppler.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace vx::test {

namespace {

// The program's output; its messages (pdftotext's "no word list" for an empty page)
// are left out unless `conMessaggi`.
QByteArray Esegui(const QString& programma, const QStringList& argomenti, int* codice = nullptr, bool conMessaggi = false)
{
    QProcess p;
    p.setProcessChannelMode(conMessaggi ? QProcess::MergedChannels : QProcess::SeparateChannels);
    p.start(programma, argomenti);
    if (!p.waitForFinished(60000)) {
        if (codice)
            *codice = -1;
        return {};
    }
    // After a crash exitCode() means nothing, so -1 stands for it, as for a timeout or a program
    // that did not start.
    if (codice)
        *codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// A PDF point is 1/72 inch: an A4 width of 595.28 points gives 210 mm.
constexpr double MmPerPunto = 25.4 / 72.0;

} // namespace

QVector<ParolaPdf> ParolePdf(const QString& file)
{
    int codice = 0;
    const QByteArray html = Esegui("pdftotext", {"-bbox", "-enc", "UTF-8", file, "-"}, &codice);
    QVector<ParolaPdf> out;
    if (codice != 0)
        return out;
    QXmlStreamReader xml(html);
    int pagina = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("page")) {
            // Counted at each page element, so words of the first page carry 1.
            ++pagina;
        } else if (xml.name() == QLatin1String("word")) {
            ParolaPdf p;
            const auto a = xml.attributes();
            p.pagina = pagina;
            p.x1 = a.value("xMin").toDouble() * MmPerPunto;
            p.y1 = a.value("yMin").toDouble() * MmPerPunto;
            p.x2 = a.value("xMax").toDouble() * MmPerPunto;
            p.y2 = a.value("yMax").toDouble() * MmPerPunto;
            // Moves the reader on to the closing tag, so the attributes are taken before it.
            p.testo = xml.readElementText();
            out.push_back(p);
        }
    }
    return out;
}

QVector<ParolaPdf> ParolePagina(const QVector<ParolaPdf>& parole, int pagina)
{
    QVector<ParolaPdf> out;
    for (const auto& p : parole)
        if (p.pagina == pagina)
            out.push_back(p);
    return out;
}

QString TestoPdf(const QString& file)
{
    return QString::fromUtf8(Esegui("pdftotext", {"-layout", "-enc", "UTF-8", file, "-"}));
}

int PaginePdf(const QString& file)
{
    const QString info = InfoPdf(file, "Pages");
    bool ok = false;
    const int n = info.toInt(&ok);
    // Covers a failed pdfinfo too: InfoPdf then returns an empty string, which is no number.
    return ok ? n : -1;
}

QString InfoPdf(const QString& file, const QString& chiave)
{
    const QString out = QString::fromUtf8(Esegui("pdfinfo", {"-enc", "UTF-8", file}));
    // The key is escaped to match literally, and the multiline option lets ^ and $ work per line:
    // "Pages:   3" yields "3".
    const QRegularExpression re("^" + QRegularExpression::escape(chiave) + ":\\s*(.*)$", QRegularExpression::MultilineOption);
    const auto m = re.match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

bool QpdfCheck(const QString& file, QString* esito)
{
    int codice = 0;
    const QByteArray out = Esegui("qpdf", {"--check", file}, &codice, true);
    // Filled on failure as well, with both output channels merged, so a test can print the reason.
    if (esito)
        *esito = QString::fromUtf8(out);
    // qpdf exits with 3 for warnings alone, so a file with only warnings fails as well.
    return codice == 0;
}

QJsonObject QpdfJson(const QString& file)
{
    int codice = 0;
    QProcess p;
    p.start("qpdf", {"--json", file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    (void)codice;
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace vx::test

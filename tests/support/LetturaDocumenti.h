#pragma once
// Produced documents read back by the system's tools: pdftotext, pdffonts, unrtf.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <vector>

namespace vx::test {

inline QString UscitaDi(const QString& programma, const QStringList& argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF with its layout (pages separated by form feeds).
inline QString TestoPdf(const QString& percorso)
{
    return UscitaDi("pdftotext", {"-layout", percorso, "-"});
}

// The plain text of an RTF file (unrtf's HTML, entities resolved).
inline QString TestoRtf(const QString& percorso)
{
    QTextDocument doc;
    doc.setHtml(UscitaDi("unrtf", {"--html", percorso}));
    return doc.toPlainText();
}

// A word of a PDF page with its box, in points from the page's top-left corner.
struct ParolaPdf {
    int pagina = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString testo;
};

inline std::vector<ParolaPdf> ParolePdf(const QString& percorso)
{
    const QString html = UscitaDi("pdftotext", {"-bbox", percorso, "-"});
    std::vector<ParolaPdf> r;
    static const QRegularExpression voce(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    int pagina = 0;
    for (auto it = voce.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++pagina;
            continue;
        }
        QTextDocument d;
        d.setHtml(m.captured(5));
        r.push_back({pagina, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                     m.captured(4).toDouble(), d.toPlainText()});
    }
    return r;
}

} // namespace vx::test

#pragma once
// Produced documents read back by the system's tools: unrtf here, the PDF readers in
// PdfPoppler.h.
#include "support/PdfPoppler.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextDocument>

namespace vx::test {

inline QString UscitaDi(const QString& programma, const QStringList& argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The plain text of an RTF file (unrtf's HTML, entities resolved).
inline QString TestoRtf(const QString& percorso)
{
    QTextDocument doc;
    doc.setHtml(UscitaDi("unrtf", {"--html", percorso}));
    return doc.toPlainText();
}

} // namespace vx::test

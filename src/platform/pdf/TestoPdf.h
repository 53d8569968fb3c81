#pragma once
#include "platform/pdf/DocumentoPdf.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vx::pdf {

// One text run of a page: where its text starts, in points from the page's left and bottom
// edges (the text matrix and the transformation in force), and its text.
struct TestoPosizionato {
    double x = 0;
    double y = 0;
    QString testo;
};

// The text runs of every page, in the order the page's content shows them (one run per
// show operator; an array of strings and spacings is one run). ErrorePdf for data that is
// not a readable PDF.
QList<QList<TestoPosizionato>> LeggiTestoPdf(const QByteArray& dati);
QList<QList<TestoPosizionato>> LeggiTestoPdfFile(const QString& percorso);

} // namespace vx::pdf

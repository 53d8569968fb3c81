#pragma once
#include <QJsonObject>
#include <QString>
#include <QVector>

namespace vx::test {

// One word of a PDF as poppler reads it (pdftotext -bbox): page from 1, box in
// millimetres from the page's top-left corner.
struct ParolaPdf {
    QString testo;
    int pagina = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Every word of the file; an empty list when pdftotext fails.
QVector<ParolaPdf> ParolePdf(const QString& file);
// The words of one page.
QVector<ParolaPdf> ParolePagina(const QVector<ParolaPdf>& parole, int pagina);
// The whole text of the file (pdftotext -layout), pages separated by form feeds.
QString TestoPdf(const QString& file);
// Page count from pdfinfo; -1 when it fails.
int PaginePdf(const QString& file);
// One "Key: value" line of pdfinfo ("Author", "Title"...).
QString InfoPdf(const QString& file, const QString& chiave);
// qpdf --check: true when the file passes; the output goes to `esito`.
bool QpdfCheck(const QString& file, QString* esito = nullptr);
// qpdf --json of the file (the whole object); empty when it fails.
QJsonObject QpdfJson(const QString& file);

} // namespace vx::test

#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vx::test {

// An .xlsx file read back from its XML parts by python3's zipfile (an oracle independent
// of the writer): sheet names, cells with their resolved style, merges, column widths.
class LetturaXlsx {
public:
    // Throws std::runtime_error when the file cannot be read.
    explicit LetturaXlsx(const QString& percorso);

    QStringList fogli() const;
    // A cell by reference ("B3") of a sheet: {"t": "s"|"n"|"", "v": text or number,
    // "bold", "italic", "underline", "font", "size", "fill" ("C0C0C0" or ""), "top",
    // "bottom", "left", "right" (border style or ""), "halign", "valign", "wrap",
    // "numFmtId", "numFmt"}; empty object when the cell is not written.
    QJsonObject cella(int foglio, const QString& rif) const;
    QJsonObject cella(int foglio, int riga, int colonna) const;
    // Merged ranges ("A1:D1").
    QStringList unioni(int foglio) const;
    // Width of a column as written (characters); -1 when not set.
    double larghezza(int foglio, int colonna) const;
    // The same in pixels; -1 when not set.
    int pixel(int foglio, int colonna) const;
    // Row numbers (0-based) that hold at least one written cell.
    int righe(int foglio) const;
    const QJsonObject& json() const { return m_json; }

    static QString Riferimento(int riga, int colonna);

private:
    QJsonObject m_json;
};

} // namespace vx::test

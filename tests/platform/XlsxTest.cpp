/*
 * Writes workbooks with xlsx::Cartella and reads the saved files back through LetturaXlsx, so the
 * checks are made on what reached the disk. The first test covers values, styles, merged ranges
 * and column widths. The second covers saving over an existing file and saves that fail. Cells are
 * written with zero-based row and column, and read back by their sheet reference, so (1, 0) is A2.
 */
#include "platform/Errors.h"
#include "platform/xlsx/Xlsx.h"
#include "support/LetturaXlsx.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vx {
namespace {

using test::LetturaXlsx;
using xlsx::Allineamento;
using xlsx::Stile;

TEST(Xlsx, CellsStylesMergesAndWidthsReadBack)
{
    test::TempDir dir;
    xlsx::Cartella wb;
    // The reference is still used after the second sheet is added, so adding a sheet must not
    // invalidate earlier ones.
    auto& f = wb.aggiungiFoglio(QStringLiteral("Elenco immobili"));
    wb.aggiungiFoglio(QStringLiteral("Riepilogo dei versamenti"));

    Stile titolo;
    titolo.grassetto = true;
    titolo.sfondo = QColor(192, 192, 192);
    titolo.allineamento = Allineamento::Centro;
    titolo.riquadro();
    // The range is first row, first column, last row, last column: (0, 0) to (0, 3) is A1:D1.
    f.unisci(0, 0, 0, 3, QStringLiteral("Comune di ROMA (H501)"), titolo);

    Stile corsivo;
    corsivo.corsivo = true;
    corsivo.sottolineato = true;
    corsivo.aCapo = true;
    corsivo.allineamento = Allineamento::Destra;
    f.testo(1, 0, QStringLiteral("riga 1\nriga 2"), corsivo);

    Stile soldi;
    // A predefined format is given by its number and read back as numFmtId, while a custom one is
    // given as a pattern and read back as text.
    soldi.formatoPredefinito = 7;
    f.numero(1, 1, 1234.56, soldi);
    Stile migliaia;
    migliaia.formatoNumero = QStringLiteral("#,##0.00");
    f.numero(1, 2, -7, migliaia);
    f.testo(1, 3, QStringLiteral("0,86%")); // a text that looks like a number stays a text
    f.larghezzaColonna(0, 30);
    f.larghezzaColonna(1, 260);

    const QString file = dir.file(QStringLiteral("prova.xlsx"));
    wb.salva(file);

    const LetturaXlsx x(file);
    EXPECT_EQ(x.fogli(), (QStringList{"Elenco immobili", "Riepilogo dei versamenti"}));
    EXPECT_EQ(x.unioni(0), QStringList{"A1:D1"});
    const QJsonObject a1 = x.cella(0, "A1");
    EXPECT_EQ(a1["v"].toString(), "Comune di ROMA (H501)");
    EXPECT_TRUE(a1["bold"].toBool());
    // The title style sets neither font nor size, so Arial 8 is the default.
    EXPECT_EQ(a1["font"].toString(), "Arial");
    EXPECT_EQ(a1["size"].toDouble(), 8);
    EXPECT_EQ(a1["halign"].toString(), "center");
    EXPECT_EQ(a1["valign"].toString(), "center");
    // a boxed merge has borders on every cell of the range
    for (const char* rif : {"A1", "B1", "C1", "D1"}) {
        const QJsonObject c = x.cella(0, rif);
        EXPECT_EQ(c["fill"].toString(), "C0C0C0") << rif;
        for (const char* lato : {"top", "bottom", "left", "right"})
            EXPECT_EQ(c[lato].toString(), "thin") << rif << " " << lato;
    }
    const QJsonObject a2 = x.cella(0, "A2");
    EXPECT_EQ(a2["v"].toString(), "riga 1\nriga 2");
    EXPECT_TRUE(a2["italic"].toBool());
    EXPECT_TRUE(a2["underline"].toBool());
    EXPECT_TRUE(a2["wrap"].toBool());
    EXPECT_EQ(a2["halign"].toString(), "right");
    // No border and no fill on A2: the title's style does not carry over to the next cell.
    EXPECT_EQ(a2["top"].toString(), "");
    EXPECT_EQ(a2["fill"].toString(), "");

    const QJsonObject b2 = x.cella(0, "B2");
    EXPECT_EQ(b2["t"].toString(), "n");
    EXPECT_DOUBLE_EQ(b2["v"].toDouble(), 1234.56);
    EXPECT_EQ(b2["numFmtId"].toInt(), 7);
    const QJsonObject c2 = x.cella(0, "C2");
    EXPECT_DOUBLE_EQ(c2["v"].toDouble(), -7);
    EXPECT_EQ(c2["numFmt"].toString(), "#,##0.00");
    // "s" marks a string cell, so "0,86%" was not turned into a number.
    EXPECT_EQ(x.cella(0, "D2")["t"].toString(), "s");
    EXPECT_EQ(x.pixel(0, 0), 30);
    EXPECT_EQ(x.pixel(0, 1), 260);
    // Column C was given no width, which the reader reports as -1.
    EXPECT_EQ(x.pixel(0, 2), -1);
}

TEST(Xlsx, SaveReplacesAnExistingFileAndAFailureLeavesItAlone)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("RIEPILOGO.xlsx"));
    {
        xlsx::Cartella wb;
        wb.aggiungiFoglio(QStringLiteral("Primo")).testo(0, 0, QStringLiteral("vecchio"));
        wb.salva(file);
    }
    {
        xlsx::Cartella wb;
        wb.aggiungiFoglio(QStringLiteral("Primo")).testo(0, 0, QStringLiteral("nuovo"));
        wb.salva(file);
    }
    // The second save went through although the file was already there, and the old value is gone.
    EXPECT_EQ(LetturaXlsx(file).cella(0, "A1")["v"].toString(), "nuovo");

    // a sheet name the format refuses: the old file stays, nothing else is left behind
    xlsx::Cartella rotta;
    // A slash is not allowed in a sheet name.
    rotta.aggiungiFoglio(QStringLiteral("a/b"));
    EXPECT_THROW(rotta.salva(file), Errore);
    EXPECT_EQ(LetturaXlsx(file).cella(0, "A1")["v"].toString(), "nuovo");
    // Hidden files are listed too, so a leftover temporary file would show up as a second entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"RIEPILOGO.xlsx"});

    // a folder that does not exist
    xlsx::Cartella wb;
    wb.aggiungiFoglio(QStringLiteral("Primo"));
    EXPECT_THROW(wb.salva(dir.file(QStringLiteral("manca/x.xlsx"))), Errore);
}

} // namespace
} // namespace vx

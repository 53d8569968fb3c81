/*
 * Writes the shown columns and rows of a grid to an .xlsx file and opens the result. A click on
 * the action picks the grid of the current page, a dialog supplies the file name, and the cell
 * texts are handed to the writer through a structure that reads the model on demand. Titles,
 * widths, amounts and cells are all numbered by position among the shown columns, so they must
 * come from the same column list. The dialog in use is one setting shared by the whole process.
 */
#include "core/ui/EsportaGrigliaExcel.h"

#include "core/Documenti.h"
#include "core/EsportaGriglia.h"
#include "core/ui/Clessidra.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaImmobili.h"
#include "core/ui/PaginaSoggetti.h"
#include "core/ui/PagineCalcolo.h"
#include "core/ui/Azioni.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>

namespace vx {

namespace {

SceltaFileEsportazione& Scelta()
{
    // Starts as an empty function, which the export tests before calling and replaces with the
    // standard dialog.
    static SceltaFileEsportazione scelta;
    return scelta;
}

QString SceltaStandard(QWidget* parent, const QString& proposto)
{
    QFileDialog dialogo(parent);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilter(QStringLiteral("File Microsoft Excel (*.XLSX *.xlsx)"));
    dialogo.setDefaultSuffix(QStringLiteral("XLSX"));
    dialogo.selectFile(proposto);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().first();
}

// Grid updates held for the length of a scope.
class AggiornamentiSospesi {
public:
    // Remembers the earlier state, so a grid whose updates were already off stays off afterwards.
    explicit AggiornamentiSospesi(QWidget& w) : m_w(w), m_prima(w.updatesEnabled()) { m_w.setUpdatesEnabled(false); }
    ~AggiornamentiSospesi() { m_w.setUpdatesEnabled(m_prima); }

private:
    QWidget& m_w;
    bool m_prima;
};

// Shown columns of the grid, in view order.
QList<int> ColonneMostrate(const Griglia& g)
{
    QList<int> colonne;
    if (!g.modello())
        return colonne;
    const QHeaderView* h = g.horizontalHeader();
    for (int v = 0; v < g.modello()->columnCount(); ++v) {
        // Walks view positions and collects model columns: with the view order 2, 0, 1 and column
        // 0 hidden, the result is 2, 1.
        const int c = h->logicalIndex(v);
        if (c >= 0 && !g.isColumnHidden(c))
            colonne << c;
    }
    return colonne;
}

} // namespace

void ImpostaSceltaFileEsportazione(SceltaFileEsportazione scelta)
{
    Scelta() = std::move(scelta);
}

QString TitoloEsportazioneGriglia(const Griglia& griglia)
{
    static const QHash<QString, QString> titoli{
        {QStringLiteral("cxGridSOGGETTI"), QStringLiteral("Elenco soggetti")},
        {QStringLiteral("cxGridDATICATASTALI"), QStringLiteral("Elenco immobili")},
        {QStringLiteral("cxGridRIEPILOGOIMMOBILE"), QStringLiteral("Riepilogo per immobile")},
        {QStringLiteral("cxGridRIEPILOGOCOMUNE"), QStringLiteral("Riepilogo per comune")},
    };
    return titoli.value(griglia.objectName());
}

QList<int> ColonneImportiGriglia(const Griglia& griglia)
{
    QList<int> importi;
    ModelloTabella* m = griglia.modello();
    if (!m)
        return importi;
    db::Table& t = m->tabella();
    const QList<int> mostrate = ColonneMostrate(griglia);
    for (int i = 0; i < mostrate.size(); ++i) {
        const QString& campo = m->colonne().at(mostrate[i]).campo;
        // Columns without a field in the table are skipped before the lookup, yet still count as
        // positions.
        if (campo.isEmpty() || !t.hasField(campo))
            continue;
        // Stores the position, not the model column: with shown columns 2, 0, 3 and only 3
        // decimal, the list holds 2.
        if (t.fieldByName(campo).type() == db::FieldType::Decimal)
            importi << i;
    }
    return importi;
}

void EsportaGrigliaExcel(Griglia& griglia, const QString& tempPath, QWidget* parent)
{
    const QString proposto = QDir(tempPath).filePath(TitoloEsportazioneGriglia(griglia));
    QString file;
    {
        AggiornamentiSospesi sospesi(griglia);
        const QString scelto = Scelta() ? Scelta()(parent, proposto) : SceltaStandard(parent, proposto);
        if (scelto.isEmpty())
            return;
        file = FileEsportazioneGriglia(scelto);
        // Declared after the cancel test, so cancelling opens nothing, and before the hourglass,
        // so the normal cursor is back when the document opens. The destructor swallows errors
        // because one leaving it would end the program.
        struct Apri {
            const QString& file;
            ~Apri()
            {
                // also after an error: whatever was written is shown
                try {
                    if (QFileInfo::exists(file))
                        ApriDocumento(file);
                } catch (...) {
                }
            }
        } apri{file};
        Clessidra clessidra;
        ModelloTabella* m = griglia.modello();
        DatiGrigliaEsportata dati;
        dati.foglio = TitoloEsportazioneGriglia(griglia);
        const QList<int> colonne = ColonneMostrate(griglia);
        // Without a model the column list is empty, so the null pointer is not used here.
        for (int c : colonne) {
            dati.titoli << m->headerData(c, Qt::Horizontal).toString();
            dati.larghezze << griglia.columnWidth(c);
        }
        dati.colonneImporti = ColonneImportiGriglia(griglia);
        dati.righe = m ? m->rowCount() : 0;
        // Captures locals by reference, so it may be called only while this block runs; c is a
        // shown position that is turned back into a model column.
        dati.testo = [&](int r, int c) { return m->data(m->index(r, colonne[c])).toString(); };
        ScriviGrigliaXlsx(file, dati);
    }
}

void CollegaEsportaGriglia(TMainForm& finestra)
{
    // The page is read at each click, not when the action is connected; the window must outlive
    // the handler, which holds a reference to it.
    finestra.azioni().ImpostaGestore(QStringLiteral("ActionGRIDEXPORTXLS"), [&finestra] {
        Griglia* g = nullptr;
        switch (finestra.paginaCorrente()) {
        case Pagina::Soggetti: g = finestra.cxTabSheetSOGGETTI()->cxGridSOGGETTI(); break;
        case Pagina::Immobili: g = finestra.cxTabSheetIMMOBILI()->cxGridDATICATASTALI(); break;
        case Pagina::RiepilogoImmobile: g = finestra.cxTabSheetRIEPILOGOIMMOBILE()->cxGridRIEPILOGOIMMOBILE(); break;
        case Pagina::RiepilogoComune: g = finestra.cxTabSheetRIEPILOGOCOMUNE()->cxGridRIEPILOGOCOMUNE(); break;
        default: break;
        }
        if (g)
            EsportaGrigliaExcel(*g, finestra.avvio().archivio().cartelle().temp, &finestra);
    });
}

} // namespace vx

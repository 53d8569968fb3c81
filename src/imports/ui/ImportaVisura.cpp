/*
 * Imports PDF files into the current taxpayer's properties, from a menu action or from files
 * dropped on the grid. Both ways end in ImportaVisuraFinestra, which detaches the table's handlers
 * during the import and re-reads the grid afterwards. The action imports one file and focuses the
 * row; a drop goes through RilascioVisure, an event filter on the grid's viewport, and imports its
 * files one after another in silent mode.
 */
#include "ImportaVisura.h"

#include "core/Avvio.h"
#include "core/DatiMainForm.h"
#include "core/ui/Azioni.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaImmobili.h"
#include "imports/Visura.h"
#include "platform/Table.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace vx::imports {

// Needs a current taxpayer and an open properties table; without them it returns false before
// touching the cursor or the handlers.
bool ImportaVisuraFinestra(TMainForm& finestra, const QString& file, bool silenzioso)
{
    DatiMainForm& d = finestra.dati();
    db::Table& immobili = d.DBISAMTableIMMOBILI;
    db::Table& soggetti = d.DBISAMTableSOGGETTI;
    if (!soggetti.active() || soggetti.isEmpty() || !immobili.active())
        return false;
    const qint64 id = soggetti.fieldByName(QStringLiteral("IDUNICO")).asLargeInt();
    // the panel's handlers back, the grid re-read on its last row, also when the import fails
    struct Ripristina {
        db::Table& t;
        TMainForm& f;
        ~Ripristina()
        {
            // An exception leaving a destructor would end the program, so errors of the re-read
            // are swallowed here.
            try {
                t.refresh();
                t.last();
                t.fire(db::TableEvent::AfterScroll);
            } catch (...) {
            }
            // Outside the try block, so the cursor returns to normal even when the re-read fails.
            f.CursoreNormale();
        }
    } ripristina{immobili, finestra};
    // These three are declared after `ripristina` and so are destroyed before it: the handlers are
    // attached again by the time it refreshes the table and fires AfterScroll. Declaring them
    // first would send that event while they are still detached.
    db::EventDetach scorrimento(immobili, db::TableEvent::AfterScroll);
    db::FieldEventDetach campi(immobili, {QStringLiteral("COMUNE")});
    db::ControlsDisabled controlli(immobili);
    finestra.CursoreAttesa();
    return EseguiImportaVisure(finestra.avvio().archivio(), id, file, silenzioso);
}

void ActionImportaVisuraPDFExecute(TMainForm& finestra, const SceltaVisura& scelta)
{
    // An empty `scelta` selects the built-in dialog, which returns an empty text when cancelled.
    const SceltaVisura sceglie = scelta ? scelta : [](QWidget* p) {
        QFileDialog dialogo(p, QString(), QString(), QStringLiteral("Documento PDF (*.PDF *.pdf)"));
        dialogo.setObjectName(QStringLiteral("OpenDialogVISURAPDF"));
        dialogo.setDefaultSuffix(QStringLiteral("PDF"));
        dialogo.setFileMode(QFileDialog::ExistingFile);
        return dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty() ? dialogo.selectedFiles().first()
                                                                                        : QString();
    };
    const QString file = sceglie(&finestra);
    // A path from a custom chooser is checked too: a folder or a missing file ends the action.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    if (ImportaVisuraFinestra(finestra, file, false))
        SelezionaRigaFocalizzata(finestra.cxTabSheetIMMOBILI() ? finestra.cxTabSheetIMMOBILI()->cxGridDATICATASTALI() : nullptr);
}

namespace {

// Keeps the local files ending in .pdf in any letter case: of "a.PDF", "b.txt" and a web address
// only the first remains. No data or no URLs gives an empty list.
QStringList FilePdf(const QMimeData* dati)
{
    QStringList file;
    if (!dati || !dati->hasUrls())
        return file;
    for (const QUrl& u : dati->urls())
        if (u.isLocalFile() && u.toLocalFile().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            file.append(u.toLocalFile());
    return file;
}

// PDF files dropped on the properties grid: each imported without message boxes.
class RilascioVisure : public QObject {
public:
    RilascioVisure(TMainForm& finestra, QObject* parent) : QObject(parent), m_f(finestra)
    {
        // CollegaImportaVisura looks for this name to tell whether the filter is already there.
        setObjectName(QStringLiteral("RilascioVisure"));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* d = static_cast<QDragMoveEvent*>(e);
            if (!FilePdf(d->mimeData()).isEmpty()) {
                d->acceptProposedAction();
                // True keeps the event from the viewport's own handling, which could refuse the
                // drag again. Drags without a PDF take the normal path at the end.
                return true;
            }
        } else if (e->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(e);
            const QStringList file = FilePdf(d->mimeData());
            if (!file.isEmpty()) {
                d->acceptProposedAction();
                // Each file gets its own EseguiGestore call, and its detaching and re-reading are
                // complete before the next one starts.
                for (const QString& f : file)
                    EseguiGestore([&] { ImportaVisuraFinestra(m_f, f, true); });
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    TMainForm& m_f;
};

} // namespace

void CollegaImportaVisura(TMainForm& finestra)
{
    if (PaginaImmobili* p = finestra.cxTabSheetIMMOBILI(); p && p->cxGridDATICATASTALI()) {
        // In a scrolling view the drop events arrive at the viewport, so the filter goes there and
        // not on the grid.
        QWidget* vista = p->cxGridDATICATASTALI()->viewport();
        // Calling this function again adds no second filter. The viewport owns the filter, which
        // keeps a reference to the window, so the window must outlive it.
        if (!vista->findChild<QObject*>(QStringLiteral("RilascioVisure"), Qt::FindDirectChildrenOnly)) {
            vista->setAcceptDrops(true);
            vista->installEventFilter(new RilascioVisure(finestra, vista));
        }
    }
    finestra.azioni().ImpostaGestore(QStringLiteral("ActionImportaVisuraPDF"),
                                     [&finestra] { ActionImportaVisuraPDFExecute(finestra); });
}

} // namespace vx::imports

/*
 * Lets the user tick taxpayers of another archive and copies them into the current one.
 * ActionImportaDaIMUExecute settles the folder, EseguiImportaIMU2012 fills in the dialog's public
 * fields, calls FormShow and runs it, and the OK handler passes the ticked ids to
 * ImportaArchivioPrecedente. The ticks in the first grid column are the only record of the choice.
 * The year steers the caption, the note and the initial ticks, with 2021 meaning an archive picked
 * by hand.
 */
#include "imports/ui/ImportaArchivioForm.h"

#include "core/Archivio.h"
#include "core/ProgressBar.h"
#include "core/ui/Clessidra.h"
#include "core/ui/Gestori.h"
#include "core/ui/MainForm.h"
#include "imports/ImportaArchivio.h"
#include "imports/ui/ImportazioneFinestra.h"
#include "platform/Messaggi.h"
#include "platform/Settings.h"
#include "platform/Table.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vx::imports {

namespace {

// Built at first use and shared by the whole program; ScegliCartellaArchivio falls back to the
// desktop dialog while it is empty.
SceltaCartellaArchivio& Scelta()
{
    static SceltaCartellaArchivio s;
    return s;
}

} // namespace

void ImpostaSceltaCartellaArchivio(SceltaCartellaArchivio scelta)
{
    Scelta() = std::move(scelta);
}

QString ScegliCartellaArchivio(QWidget* parent, const QString& inizio)
{
    return Scelta() ? Scelta()(parent, inizio) : QFileDialog::getExistingDirectory(parent, QStringLiteral("Selezione directory"), inizio);
}

// Builds the widgets and connects them but reads no data, since the path and year are set only
// afterwards. The widgets are children of the dialog, which deletes them.
TImportaIMU2012Form::TImportaIMU2012Form(const Archivio& archivio, QWidget* parent) : QDialog(parent), m_archivio(archivio)
{
    setObjectName(QStringLiteral("ImportaIMU2012Form"));
    cxGridSOGGETTI = new QTableWidget(0, 4, this);
    cxGridSOGGETTI->setObjectName(QStringLiteral("cxGridSOGGETTI"));
    // The first column has no caption because it holds only the ticks.
    cxGridSOGGETTI->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Cognome (o ragione sociale)"), QStringLiteral("Nome"), QStringLiteral("Codice fiscale")});
    cxGridSOGGETTI->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridSOGGETTI->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridSOGGETTI->verticalHeader()->hide();
    cxGridSOGGETTI->horizontalHeader()->setStretchLastSection(true);
    cxGridSOGGETTI->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu = new QMenu(this);
    QAction* tutti = PopupMenu->addAction(QStringLiteral("Seleziona tutto"));
    QAction* nessuno = PopupMenu->addAction(QStringLiteral("Deseleziona tutto"));
    cxLabelNOTA = new QLabel(QStringLiteral("Gli immobili indicati come \"Sola TASI conduttore (c. 681 L. 147/2013)\" non verranno importati"), this);
    cxLabelNOTA->setWordWrap(true);
    cxButtonOK = new QPushButton(QStringLiteral("OK"), this);
    cxButtonOK->setDefault(true);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    // Without this, giving the focus to "Annulla" would make it the default button in place of
    // "OK".
    cxButtonANNULLA->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cxLabelNOTA, 1);
    pulsanti->addWidget(cxButtonOK);
    pulsanti->addWidget(cxButtonANNULLA);
    auto* principale = new QVBoxLayout(this);
    principale->addWidget(cxGridSOGGETTI, 1);
    principale->addLayout(pulsanti);
    resize(640, 480);

    Collega(cxButtonOK, &QPushButton::clicked, this, &TImportaIMU2012Form::cxButtonOKClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TImportaIMU2012Form::cxButtonANNULLAClick);
    Collega(tutti, &QAction::triggered, this, [this] { MenuItemSELECTALLClick(true); });
    Collega(nessuno, &QAction::triggered, this, [this] { MenuItemSELECTALLClick(false); });
    Collega(cxGridSOGGETTI, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { cxGridSOGGETTIDBTableView1CellDblClick(r); });
    // A scroll area reports this position in viewport coordinates, so it is the viewport that maps
    // it to the screen; mapping from the grid would shift the menu by the header's height.
    Collega(cxGridSOGGETTI, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(cxGridSOGGETTI->viewport()->mapToGlobal(p)); });
}

// An ordinary method that must be called by hand, once cDataPathIMUOLD and nAnno are set. The old
// table is opened read-only and closed again before the user starts choosing.
void TImportaIMU2012Form::FormShow()
{
    db::Table old(cDataPathIMUOLD, QStringLiteral("SOGGETTI"));
    old.setReadOnly(true);
    old.open();
    // Emptying the grid first keeps a repeated call from adding the rows twice.
    cxGridSOGGETTI->setRowCount(0);
    for (old.first(); !old.eof(); old.next()) {
        const int r = cxGridSOGGETTI->rowCount();
        cxGridSOGGETTI->insertRow(r);
        auto* tick = new QTableWidgetItem;
        // Qt::ItemIsUserCheckable is left out, so a single click on the box does not change it.
        // Ticks change by double click or from the menu.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(nAnno != 2021 ? Qt::Checked : Qt::Unchecked);
        // The id travels with the tick, so Selezionati needs neither the old table nor the row's
        // position in it.
        tick->setData(Qt::UserRole, old.fieldByName("IDUNICO").asLargeInt());
        cxGridSOGGETTI->setItem(r, 0, tick);
        cxGridSOGGETTI->setItem(r, 1, new QTableWidgetItem(old.fieldByName("COGNOME-RAGSOC").asString()));
        cxGridSOGGETTI->setItem(r, 2, new QTableWidgetItem(old.fieldByName("NOME").asString()));
        cxGridSOGGETTI->setItem(r, 3, new QTableWidgetItem(old.fieldByName("CODFIS").asString()));
    }
    old.close();
    setWindowTitle(nAnno == 2021 ? QStringLiteral("Importazione dati da altro archivio")
                                 : QStringLiteral("Importazione dati da Vantix IMU %1").arg(nAnno));
    // The note is shown for the years up to 2019 and hidden for 2020 and 2021.
    cxLabelNOTA->setVisible(nAnno < 2020);
}

QList<qint64> TImportaIMU2012Form::Selezionati() const
{
    QList<qint64> out;
    for (int r = 0; r < cxGridSOGGETTI->rowCount(); ++r)
        if (QTableWidgetItem* t = cxGridSOGGETTI->item(r, 0); t && t->checkState() == Qt::Checked)
            out << t->data(Qt::UserRole).toLongLong();
    return out;
}

void TImportaIMU2012Form::MenuItemSELECTALLClick(bool tutti)
{
    for (int r = 0; r < cxGridSOGGETTI->rowCount(); ++r)
        if (QTableWidgetItem* t = cxGridSOGGETTI->item(r, 0))
            t->setCheckState(tutti ? Qt::Checked : Qt::Unchecked);
}

// The whole row reacts: whichever column is double-clicked, it is the tick in column 0 that flips.
void TImportaIMU2012Form::cxGridSOGGETTIDBTableView1CellDblClick(int riga)
{
    if (QTableWidgetItem* t = cxGridSOGGETTI->item(riga, 0))
        t->setCheckState(t->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Copies the ticked taxpayers while the dialog is still open. With nothing ticked, the import is
// called with an empty list.
void TImportaIMU2012Form::cxButtonOKClick()
{
    const QList<qint64> scelti = Selezionati();
    InterfacciaProgressBar& barra = ProgressBarCorrente();
    barra.Mostra(windowTitle());
    barra.ConsentiAnnulla(true);
    // Hides the bar even if the import throws; without it the bar would stay on screen over the
    // dialog.
    struct Nascondi {
        InterfacciaProgressBar& b;
        ~Nascondi() { b.Nascondi(); }
    } nascondi{barra};
    ImportaArchivioPrecedente(m_archivio, cDataPathIMUOLD, nAnno, scelti, [&barra](int fatti, int totale) {
        barra.MostraPasso(fatti, totale);
        // The import is told to stop by a false result, after the bar has shown the current step.
        return !barra.Annullato();
    });
    // Reached only when the import returns; an exception leaves lResult false and skips accept().
    lResult = true;
    accept();
}

void TImportaIMU2012Form::cxButtonANNULLAClick()
{
    reject();
}

// The order matters: FormShow reads the path and the year, so both are set before it, and the rows
// are in place before exec() shows the dialog. The result is true only if the OK handler ran to
// its end; "Annulla" leaves it false.
bool EseguiImportaIMU2012(const Archivio& archivio, const QString& cDataPath, int nAnno, QWidget* parent)
{
    TImportaIMU2012Form f(archivio, parent);
    f.cDataPathIMUOLD = cDataPath;
    f.nAnno = nAnno;
    f.lResult = false;
    f.nSelected = 0;
    f.FormShow();
    // the taxpayers are picked with the normal cursor, also under the caller's hourglass
    Clessidra normale(Qt::ArrowCursor);
    f.exec();
    return f.lResult;
}

void ActionImportaDaIMUExecute(TMainForm& finestra, int anno)
{
    const Archivio& archivio = finestra.avvio().archivio();
    auto sceglie = [&finestra](const QString& inizio) { return ScegliCartellaArchivio(&finestra, inizio); };
    // The dialog starts two levels above the data folder: "/a/b/dati" gives "/a".
    const QString inizio = QFileInfo(QFileInfo(archivio.cartelle().dati).absolutePath()).absolutePath();
    QString cartella;
    if (anno == 2021) {
        cartella = sceglie(inizio);
    } else {
        // The 2012 key carries no year, while later editions append theirs, so 2015 reads the key
        // that ends in 2015.
        const QString chiave = anno == 2012 ? QStringLiteral("SOFTWARE\\Corvane\\cvnIMU") : QStringLiteral("SOFTWARE\\Corvane\\cvnIMU%1").arg(anno);
        cartella = finestra.impostazioni().valore(chiave, QStringLiteral("DataPath")).trimmed();
        if (cartella.isEmpty() || !QDir(cartella).exists()) {
            if (ChiediConferma(QStringLiteral("Impossibile trovare l'archivio dati di Vantix IMU %1. Si desidera specificarne il percorso "
                                              "manualmente?")
                                   .arg(anno),
                               Pulsante::No)) {
                const QString scelta = sceglie(inizio);
                // A cancelled dialog keeps the old value, which is blank or names a folder that
                // does not exist, so the test below ends the action.
                if (!scelta.isEmpty())
                    cartella = scelta;
            }
        }
    }
    if (cartella.isEmpty() || !QDir(cartella).exists())
        return;
    ImportaNellaFinestra(finestra, true, [&] { EseguiImportaIMU2012(archivio, cartella, anno, &finestra); });
}

} // namespace vx::imports

/*
 * Builds the document register page, which shows either the grid with its legend or a notice that
 * the register is off. The table's numeric codes become words through the column functions, and a
 * double click opens the file of the current record. Showing and hiding the page also swaps the
 * empty-list text of the grids in the whole window, so the two events must stay paired.
 */
#include "core/ui/PaginaRegistroDocumenti.h"

#include "core/DatiMainForm.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"

#include "core/Documenti.h"
#include "core/ui/Gestori.h"

#include <QFileInfo>
#include <QHideEvent>
#include <QShowEvent>
#include <QHBoxLayout>

namespace vx {

QString TestoRegistroDisattivato()
{
    return QStringLiteral("Il Registro Documenti è attualmente disattivato: le stampe verranno salvate in cartelle temporanee."
                          "\n\n"
                          "Per attivare il registro e salvare permanentemente all'interno dell'archivio tutte le stampe prodotte "
                          "per ciascun soggetto, utilizzare la funzione \"Strumenti | Impostazioni generali | Altre preferenze\"");
}

namespace {

// Codes other than 1 and 2 read as "Completato". The legend in the constructor repeats these three
// words, so a change of wording belongs in both places.
QString Stato(db::Table& t)
{
    switch (t.fieldByName("STATO").asInteger()) {
    case 1: return QStringLiteral("Da consegnare");
    case 2: return QStringLiteral("Da verificare");
    default: return QStringLiteral("Completato");
    }
}

// An unlisted code gives an empty cell: with 2 the column shows "RTF", with 4 nothing.
QString Tipo(db::Table& t)
{
    switch (t.fieldByName("TIPO").asInteger()) {
    case 1: return QStringLiteral("PDF");
    case 2: return QStringLiteral("RTF");
    case 3: return QStringLiteral("XLS");
    default: return {};
    }
}

} // namespace

PaginaRegistroDocumenti::PaginaRegistroDocumenti(DatiMainForm& dati, QWidget* parent)
    : PaginaPrincipale(Pagina::RegistroDocumenti, QStringLiteral("cxTabSheetREGDOC"), parent), m_dati(dati)
{
    aggiungiCasellaSoggetto(7);
    m_griglia = new Griglia(QStringLiteral("cxGridREGISTRODOCUMENTI"), this);
    m_griglia->impostaModello(new ModelloTabella(dati.DBISAMTableDOCUMENTI,
                                                 {{"", "Tipo", Tipo, 50},
                                                  {"", "Stato", Stato, 110},
                                                  {"DATA", "Data di stampa", {}, 140},
                                                  {"NOMEDOC", "Documento", {}, 360},
                                                  {"NOTE", "Note", {}, 0}},
                                                 m_griglia));
    m_layout->addWidget(m_griglia, 1);
    m_legenda = new QWidget(this);
    m_legenda->setObjectName(QStringLiteral("dxLayoutControlREGDOCGroupLEGENDA"));
    auto* legenda = new QHBoxLayout(m_legenda);
    legenda->setContentsMargins(0, 0, 0, 0);
    for (const char* s : {"Completato", "Da consegnare", "Da verificare"})
        legenda->addWidget(new QLabel(QString::fromUtf8(s), m_legenda));
    legenda->addStretch(1);
    m_layout->addWidget(m_legenda);
    m_avviso = new QGroupBox(this);
    m_avviso->setObjectName(QStringLiteral("dxLayoutControlREGDOCItemNOREGISTRO"));
    auto* avviso = new QVBoxLayout(m_avviso);
    auto* testo = new QLabel(TestoRegistroDisattivato(), m_avviso);
    testo->setWordWrap(true);
    avviso->addWidget(testo);
    m_layout->addWidget(m_avviso);
    m_layout->addStretch(0);
    // The page starts with the notice shown. This call needs the grid, the legend and the notice
    // to exist already, so it comes after all three are built.
    impostaRegistroAttivo(false);
    Collega(m_griglia, &Griglia::doppioClic, this, &PaginaRegistroDocumenti::cxGridREGISTRODOCUMENTIDBTableView1DblClick);
}

void PaginaRegistroDocumenti::cxGridREGISTRODOCUMENTIDBTableView1DblClick()
{
    db::Table& t = m_dati.DBISAMTableDOCUMENTI;
    // The double click can come while the table is closed or has no rows; there is then no record
    // to read a path from.
    if (!t.active() || t.isEmpty())
        return;
    const QString percorso = t.fieldByName(QStringLiteral("PATH")).asString();
    if (percorso.isEmpty())
        return;
    const QFileInfo file(percorso);
    // Each refusal is silent: a file moved or deleted since it was registered, a folder, or a file
    // the system reports as executable opens nothing.
    if (!file.exists() || !file.isFile() || file.isExecutable())
        return;
    // A relative path is resolved against the program's working directory before it is handed on.
    ApriDocumento(file.absoluteFilePath());
}

namespace {
// The search goes through all levels below the given widget, so a caller that passes window()
// changes the grids of the other pages too.
void TestoVuotoGriglie(QWidget* finestra, const QString& testo)
{
    if (!finestra)
        return;
    for (Griglia* g : finestra->findChildren<Griglia*>())
        g->impostaTestoVuoto(testo);
}
} // namespace

void PaginaRegistroDocumenti::cxTabSheetREGDOCEnter() { TestoVuotoGriglie(window(), QStringLiteral("Nessun record inserito.")); }

void PaginaRegistroDocumenti::cxTabSheetREGDOCExit() { TestoVuotoGriglie(window(), QString::fromUtf8(TestoGrigliaVuota)); }

void PaginaRegistroDocumenti::showEvent(QShowEvent* e)
{
    PaginaPrincipale::showEvent(e);
    // Qt marks as spontaneous the events that come from the window system; a change of page is not
    // one of them, so it runs the enter handler.
    if (!e->spontaneous()) // not for the window coming back from the task bar
        EseguiGestore([this] { cxTabSheetREGDOCEnter(); });
}

void PaginaRegistroDocumenti::hideEvent(QHideEvent* e)
{
    PaginaPrincipale::hideEvent(e);
    // Minimising the window leaves the page current, so the text set on entering is kept until the
    // page is really left.
    if (!e->spontaneous())
        EseguiGestore([this] { cxTabSheetREGDOCExit(); });
}

// The notice and the grid with its legend exclude each other, so the three flags must be set
// together.
void PaginaRegistroDocumenti::impostaRegistroAttivo(bool attivo)
{
    m_avviso->setVisible(!attivo);
    m_griglia->setVisible(attivo);
    m_legenda->setVisible(attivo);
}

} // namespace vx

#include "reports/ui/LettereForm.h"

#include "core/Archivio.h"
#include "core/DatiMainForm.h"
#include "core/Routines.h"
#include "core/ui/Azioni.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/MainForm.h"
#include "platform/Orologio.h"
#include "reports/Lettere.h"
#include "tax/ui/EditData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

namespace {
QString Catasto(db::Table& t)
{
    const QString c = t.fieldByName(QStringLiteral("CATASTO")).asString();
    if (c == QLatin1String("NCEU"))
        return QStringLiteral("FABBRICATI");
    if (c == QLatin1String("NCT"))
        return QStringLiteral("TERRENI");
    return c;
}
} // namespace

TComponiTestiBaseForm::TComponiTestiBaseForm(TMainForm& finestra, const QString& testoBase)
    : QDialog(&finestra), cFileName(testoBase), m_f(finestra)
{
    setObjectName(QStringLiteral("ComponiTestiBaseForm"));
    setWindowTitle(QStringLiteral("Composizione testi base"));
    auto* v = new QVBoxLayout(this);
    etichetta = new QLabel(QStringLiteral("Selezionare gli immobili oggetto del documento (per selezionare più di un immobile "
                                          "utilizzare i tasti CTRL e SHIFT)"),
                           this);
    etichetta->setWordWrap(true);
    v->addWidget(etichetta);
    cxGridDATICATASTALIDBTableView1 = new Griglia(QStringLiteral("cxGridDATICATASTALIDBTableView1"), this);
    cxGridDATICATASTALIDBTableView1->impostaModello(new ModelloTabella(
        m_f.dati().DBISAMTableIMMOBILI,
        {{"COMUNE", "Comune", {}, 160},
         {"PROVINCIA", "Prov.", {}, 40},
         {"TIPO", "Tipologia", {}, 180},
         {"", "Catasto", Catasto, 90},
         {"CATEGORIA", "Cat.", {}, 50},
         {"CLASSE", "Classe", {}, 50},
         {"FOGLIO", "Foglio", {}, 60},
         {"MAPPALE", "Mappale", {}, 70},
         {"SUB", "Sub.", {}, 0}},
        cxGridDATICATASTALIDBTableView1));
    v->addWidget(cxGridDATICATASTALIDBTableView1, 1);
    auto* riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral("Data di stampa:"), this));
    cxDateEditDATASTAMPA = new EditData(this);
    cxDateEditDATASTAMPA->setObjectName(QStringLiteral("cxDateEditDATASTAMPA"));
    riga->addWidget(cxDateEditDATASTAMPA);
    riga->addStretch(1);
    cxButtonSTAMPA = new QPushButton(QStringLiteral("Stampa"), this);
    cxButtonSTAMPA->setObjectName(QStringLiteral("cxButtonSTAMPA"));
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    riga->addWidget(cxButtonSTAMPA);
    riga->addWidget(cxButtonANNULLA);
    v->addLayout(riga);
    setFixedSize(900, 480);

    // what the window still holds in edit goes into the tables first
    std::vector<db::Table*> tabelle = m_f.dati().Tabelle();
    SalvaModificheTabelle(std::span<db::Table* const>(tabelle.data(), tabelle.size()));
    cxDateEditDATASTAMPA->impostaData(OrologioCorrente().oggi());
    cxGridDATICATASTALIDBTableView1->SelezionaRigaFocalizzata();

    Collega(cxButtonSTAMPA, &QPushButton::clicked, this, [this] { cxButtonSTAMPAClick(true); });
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, [this] { cxButtonSTAMPAClick(false); });
}

void TComponiTestiBaseForm::cxButtonSTAMPAClick(bool stampa)
{
    if (stampa) {
        cxButtonSTAMPA->setEnabled(false);
        SostituisciSegnaposto(); // a failure leaves the dialog open
    }
    close();
}

void TComponiTestiBaseForm::SostituisciSegnaposto()
{
    DatiMainForm& d = m_f.dati();
    db::Table& immobili = d.DBISAMTableIMMOBILI;
    DatiLettera dati;
    dati.soggetto = LeggiRiga(d.DBISAMTableSOGGETTI);
    dati.immobileCorrente = LeggiRiga(immobili);
    const QList<qint64> scelti = cxGridDATICATASTALIDBTableView1->segnalibriSelezionati();
    if (scelti.size() >= 2)
        for (qint64 s : scelti)
            immobili.readRow(s, [&](db::Table& t) { dati.selezionati << LeggiRiga(t); });
    dati.dataStampa = cxDateEditDATASTAMPA->data();
    const qint64 id = d.DBISAMTableSOGGETTI.active() && !d.DBISAMTableSOGGETTI.isEmpty()
                          ? d.DBISAMTableSOGGETTI.fieldByName(QStringLiteral("IDUNICO")).asLargeInt()
                          : 0;
    const QString file = ComponiLettera(m_f.avvio().archivio(), cFileName, dati, id, &d.DBISAMTableDOCUMENTI);
    if (!file.isEmpty())
        cFileName = file;
}

void EseguiComponiTestiBase(TMainForm& finestra, const QString& testoBase)
{
    TComponiTestiBaseForm f(finestra, testoBase);
    f.exec();
}

void CreaMenuTesti(TMainForm& finestra, QMenu* menu, const QString& cartella, const QString& estensione)
{
    if (!menu)
        return;
    menu->clear();
    for (const TestoBase& t : ElencaTestiBase(cartella, estensione)) {
        QAction* a = menu->addAction(t.titolo);
        a->setStatusTip(t.percorso);
        a->setData(t.percorso);
        Collega(a, &QAction::triggered, &finestra, [&finestra, p = t.percorso] { EseguiComponiTestiBase(finestra, p); });
    }
}

void CollegaLettere(TMainForm& finestra)
{
    QMenu* menu = finestra.azioni().menuTestiBase();
    if (!menu || menu->property("vxTestiCaricati").toBool())
        return;
    menu->setProperty("vxTestiCaricati", true);
    CreaMenuTesti(finestra, menu, finestra.avvio().archivio().cartelle().testi, QStringLiteral("RTF"));
}

} // namespace vx

#include "imports/ui/ImportaZemsForm.h"

#include "core/Archivio.h"
#include "core/ui/Gestori.h"
#include "imports/ImportaZems.h"
#include "imports/Zemsx.h"
#include "platform/Errors.h"
#include "platform/Messaggi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace vx::imports {

namespace {

QString TipoSoggetto(const QString& t)
{
    if (t == QLatin1String("1"))
        return QStringLiteral("Erede");
    if (t == QLatin1String("2"))
        return QStringLiteral("Rinunciatario");
    if (t == QLatin1String("3"))
        return QStringLiteral("Altro soggetto");
    return {};
}

QTableWidget* Griglia(const QStringList& colonne, QWidget* parent)
{
    auto* g = new QTableWidget(0, int(colonne.size()), parent);
    g->setHorizontalHeaderLabels(colonne);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void Riga(QTableWidget* g, int r, bool spunta, const QStringList& valori)
{
    auto* tick = new QTableWidgetItem;
    tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    tick->setCheckState(spunta ? Qt::Checked : Qt::Unchecked);
    g->setItem(r, 0, tick);
    for (int c = 0; c < valori.size(); ++c)
        g->setItem(r, c + 1, new QTableWidgetItem(valori[c]));
}

} // namespace

TImportaZemsForm::TImportaZemsForm(const Archivio& archivio, QWidget* parent) : QDialog(parent), m_archivio(archivio)
{
    setWindowTitle(QStringLiteral("Importazione dati da ZE.M.S."));
    setObjectName(QStringLiteral("ImportaZemsForm"));
    cxPageControlZEMS = new QStackedWidget(this);
    auto* pagina1 = new QWidget;
    auto* l1 = new QVBoxLayout(pagina1);
    l1->addWidget(new QLabel(QStringLiteral("Selezionare il soggetto da importare"), pagina1));
    cxGridSOGGETTI = Griglia({QString(), QStringLiteral("Tipo soggetto"), QStringLiteral("Cognome (o ragione sociale)"), QStringLiteral("Nome"),
                              QStringLiteral("Città"), QStringLiteral("Prov.")},
                             pagina1);
    cxGridSOGGETTI->setObjectName(QStringLiteral("cxGridSOGGETTI"));
    l1->addWidget(cxGridSOGGETTI);
    auto* pagina2 = new QWidget;
    auto* l2 = new QVBoxLayout(pagina2);
    l2->addWidget(new QLabel(QStringLiteral("Selezionare gli immobili da importare"), pagina2));
    cxGridIMMOBILI = Griglia({QString(), QStringLiteral("Comune"), QStringLiteral("Prov."), QStringLiteral("Catasto"), QStringLiteral("Foglio"),
                              QStringLiteral("Mappale"), QStringLiteral("Sub.")},
                             pagina2);
    cxGridIMMOBILI->setObjectName(QStringLiteral("cxGridIMMOBILI"));
    l2->addWidget(cxGridIMMOBILI);
    cxPageControlZEMS->addWidget(pagina1);
    cxPageControlZEMS->addWidget(pagina2);

    cxButtonINDIETRO = new QPushButton(QStringLiteral("<< Indietro"), this);
    cxButtonOK = new QPushButton(QStringLiteral("Avanti >>"), this);
    cxButtonOK->setDefault(true);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonANNULLA->setAutoDefault(false);
    cxButtonINDIETRO->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonINDIETRO);
    pulsanti->addWidget(cxButtonOK);
    pulsanti->addWidget(cxButtonANNULLA);
    auto* principale = new QVBoxLayout(this);
    principale->addWidget(cxPageControlZEMS, 1);
    principale->addLayout(pulsanti);
    resize(640, 420);

    Collega(cxButtonOK, &QPushButton::clicked, this, &TImportaZemsForm::cxButtonOKClick);
    Collega(cxButtonINDIETRO, &QPushButton::clicked, this, &TImportaZemsForm::cxButtonINDIETROClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TImportaZemsForm::cxButtonANNULLAClick);
    Collega(cxGridSOGGETTI, &QTableWidget::cellClicked, this, [this](int r, int) { CellaSoggetti(r); });
    Collega(cxGridIMMOBILI, &QTableWidget::cellClicked, this, [this](int r, int) { CellaImmobili(r); });
    Collega(cxPageControlZEMS, &QStackedWidget::currentChanged, this,
            [this](int i) { cxButtonINDIETRO->setEnabled(i > 0 && !lSoloImmobili); });
}

void TImportaZemsForm::FormShow()
{
    cxGridSOGGETTI->setRowCount(int(dati.soggetti.size()));
    for (int r = 0; r < dati.soggetti.size(); ++r) {
        const SoggettoZems& s = dati.soggetti[r];
        Riga(cxGridSOGGETTI, r, s.importa, {TipoSoggetto(s.tipoSoggetto), s.cognome, s.nome, s.luogoResidenza, s.provinciaResidenza});
    }
    cxGridIMMOBILI->setRowCount(int(dati.immobili.size()));
    for (int r = 0; r < dati.immobili.size(); ++r) {
        const ImmobileZems& i = dati.immobili[r];
        Riga(cxGridIMMOBILI, r, i.importa, {i.comune, i.provincia, i.catasto, i.foglio, i.mappale, i.sub});
    }
    cxButtonINDIETRO->setVisible(!lSoloImmobili);
    cxPageControlZEMS->setCurrentIndex(lSoloImmobili ? 1 : 0);
    cxButtonINDIETRO->setEnabled(false);
}

void TImportaZemsForm::AggiornaSpunte()
{
    for (int r = 0; r < dati.soggetti.size(); ++r)
        if (QTableWidgetItem* t = cxGridSOGGETTI->item(r, 0))
            t->setCheckState(dati.soggetti[r].importa ? Qt::Checked : Qt::Unchecked);
    for (int r = 0; r < dati.immobili.size(); ++r)
        if (QTableWidgetItem* t = cxGridIMMOBILI->item(r, 0))
            t->setCheckState(dati.immobili[r].importa ? Qt::Checked : Qt::Unchecked);
}

void TImportaZemsForm::CellaSoggetti(int riga)
{
    if (riga < 0 || riga >= dati.soggetti.size())
        return;
    for (int r = 0; r < dati.soggetti.size(); ++r)
        dati.soggetti[r].importa = r == riga;
    AggiornaSpunte();
}

void TImportaZemsForm::CellaImmobili(int riga)
{
    if (riga < 0 || riga >= dati.immobili.size())
        return;
    dati.immobili[riga].importa = !dati.immobili[riga].importa;
    AggiornaSpunte();
}

void TImportaZemsForm::cxButtonOKClick()
{
    if (cxPageControlZEMS->currentIndex() == 0) {
        cxPageControlZEMS->setCurrentIndex(1);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Ripristina {
        ~Ripristina() { QApplication::restoreOverrideCursor(); }
    } ripristina;
    nResult = ImportaDatiZems(m_archivio, dati, lSoloImmobili, nIdSoggettoCorrente);
    accept();
}

void TImportaZemsForm::cxButtonINDIETROClick()
{
    cxPageControlZEMS->setCurrentIndex(0);
}

void TImportaZemsForm::cxButtonANNULLAClick()
{
    reject();
}

qint64 EseguiImportaZems(const Archivio& archivio, const QString& cFileName, bool lSoloImmobili, qint64 idSoggettoCorrente, QWidget* parent)
{
    TImportaZemsForm f(archivio, parent);
    f.cFileName = cFileName;
    f.lSoloImmobili = lSoloImmobili;
    f.nIdSoggettoCorrente = idSoggettoCorrente;
    const QString estensione = QFileInfo(cFileName).suffix();
    bool letto = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Ripristina {
            ~Ripristina() { QApplication::restoreOverrideCursor(); }
        } ripristina;
        if (estensione == QLatin1String("ZEMS")) {
            QFile file(cFileName);
            if (!file.open(QIODevice::ReadOnly))
                throw Errore(QStringLiteral("Impossibile aprire il file %1").arg(cFileName), file.errorString());
            f.dati = LeggiFileZems(file.readAll());
            CalcolaValoriZems(archivio, f.dati.immobili, false);
            letto = true;
        } else if (estensione == QLatin1String("ZEMSX")) {
            const QString temp = QDir(archivio.cartelle().temp).filePath(QStringLiteral("ZEMSX_") + QUuid::createUuid().toString(QUuid::Id128));
            f.dati = LeggiFileZemsx(cFileName, temp);
            CalcolaValoriZems(archivio, f.dati.immobili, true);
            letto = true;
        }
    }
    const bool daImportare = letto && (lSoloImmobili ? !f.dati.immobili.isEmpty() : !f.dati.immobili.isEmpty() && !f.dati.soggetti.isEmpty());
    if (!daImportare) {
        MostraInformazione(QStringLiteral("Il file selezionato non contiene dati relativi a soggetti ed immobili"));
        return 0;
    }
    if (!f.dati.errori.isEmpty()) {
        QStringList righe;
        for (const ErroreRigaZems& e : f.dati.errori)
            righe << QStringLiteral("riga %1: %2").arg(e.riga).arg(e.motivo);
        MostraInformazione(QStringLiteral("Alcune righe del file non sono state lette:\r\n") + righe.join(QStringLiteral("\r\n")));
    }
    f.FormShow();
    f.exec();
    return f.nResult;
}

} // namespace vx::imports

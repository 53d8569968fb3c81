#include "imports/ui/ImportaZemsForm.h"

#include "core/Archivio.h"
#include "core/Routines.h"
#include "core/ui/Clessidra.h"
#include "core/ui/Gestori.h"
#include "imports/ImportaZems.h"
#include "imports/Zemsx.h"
#include "platform/Errors.h"
#include "platform/Messaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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

// A read-only detail of the grid's current row: labelled editors in two columns.
class DettaglioZems {
public:
    DettaglioZems(const QStringList& etichette, QWidget* parent)
    {
        gruppo = new QGroupBox(parent);
        auto* griglia = new QHBoxLayout(gruppo);
        QFormLayout* colonna = nullptr;
        const int perColonna = int((etichette.size() + 1) / 2);
        for (int i = 0; i < etichette.size(); ++i) {
            if (i % perColonna == 0) {
                colonna = new QFormLayout;
                griglia->addLayout(colonna);
            }
            auto* e = new QLineEdit(gruppo);
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            colonna->addRow(etichette[i], e);
            editori << e;
        }
    }
    void mostra(const QStringList& valori)
    {
        for (int i = 0; i < editori.size(); ++i)
            editori[i]->setText(i < valori.size() ? valori[i] : QString());
    }
    QGroupBox* gruppo = nullptr;
    QList<QLineEdit*> editori;
};

namespace {

QString Decimale(double v)
{
    return v == 0 ? QString() : FormattaImporto(v, 2, false);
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
    l1->addWidget(cxGridSOGGETTI, 1);
    m_dettaglioSoggetto = std::make_unique<DettaglioZems>(
        QStringList{QStringLiteral("Cognome"), QStringLiteral("Nome"), QStringLiteral("Luogo di nascita"), QStringLiteral("Prov."),
                    QStringLiteral("Data di nascita"), QStringLiteral("Sesso"), QStringLiteral("Codice fiscale"),
                    QStringLiteral("Comune di residenza"), QStringLiteral("Prov."), QStringLiteral("C.A.P."), QStringLiteral("Indirizzo"),
                    QStringLiteral("N. civico")},
        pagina1);
    m_dettaglioSoggetto->gruppo->setObjectName(QStringLiteral("cxGroupBoxDETTAGLIOSOGGETTO"));
    l1->addWidget(m_dettaglioSoggetto->gruppo);
    auto* pagina2 = new QWidget;
    auto* l2 = new QVBoxLayout(pagina2);
    l2->addWidget(new QLabel(QStringLiteral("Selezionare gli immobili da importare"), pagina2));
    cxGridIMMOBILI = Griglia({QString(), QStringLiteral("Comune"), QStringLiteral("Prov."), QStringLiteral("Catasto"), QStringLiteral("Foglio"),
                              QStringLiteral("Mappale"), QStringLiteral("Sub.")},
                             pagina2);
    cxGridIMMOBILI->setObjectName(QStringLiteral("cxGridIMMOBILI"));
    l2->addWidget(cxGridIMMOBILI, 1);
    m_dettaglioImmobile = std::make_unique<DettaglioZems>(
        QStringList{QStringLiteral("Comune"), QStringLiteral("Prov."), QStringLiteral("C.A.P."), QStringLiteral("Catasto"),
                    QStringLiteral("Zona"), QStringLiteral("Sezione"), QStringLiteral("Foglio"), QStringLiteral("Mappale"),
                    QStringLiteral("Sub."), QStringLiteral("Categoria"), QStringLiteral("Classe"), QStringLiteral("Consistenza"),
                    QStringLiteral("Rendita"), QStringLiteral("Calcolo"), QStringLiteral("Valore")},
        pagina2);
    m_dettaglioImmobile->gruppo->setObjectName(QStringLiteral("cxGroupBoxDETTAGLIOIMMOBILE"));
    l2->addWidget(m_dettaglioImmobile->gruppo);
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
    resize(700, 560);

    Collega(cxButtonOK, &QPushButton::clicked, this, &TImportaZemsForm::cxButtonOKClick);
    Collega(cxButtonINDIETRO, &QPushButton::clicked, this, &TImportaZemsForm::cxButtonINDIETROClick);
    Collega(cxButtonANNULLA, &QPushButton::clicked, this, &TImportaZemsForm::cxButtonANNULLAClick);
    Collega(cxGridSOGGETTI, &QTableWidget::cellClicked, this, [this](int r, int) { CellaSoggetti(r); });
    Collega(cxGridIMMOBILI, &QTableWidget::cellClicked, this, [this](int r, int) { CellaImmobili(r); });
    Collega(cxGridSOGGETTI, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) { MostraSoggetto(r); });
    Collega(cxGridIMMOBILI, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) { MostraImmobile(r); });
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
    if (!dati.soggetti.isEmpty())
        cxGridSOGGETTI->setCurrentCell(0, 1);
    if (!dati.immobili.isEmpty())
        cxGridIMMOBILI->setCurrentCell(0, 1);
    MostraSoggetto(cxGridSOGGETTI->currentRow());
    MostraImmobile(cxGridIMMOBILI->currentRow());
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

TImportaZemsForm::~TImportaZemsForm() = default;

void TImportaZemsForm::MostraSoggetto(int riga)
{
    if (riga < 0 || riga >= dati.soggetti.size()) {
        m_dettaglioSoggetto->mostra({});
        return;
    }
    const SoggettoZems& s = dati.soggetti[riga];
    m_dettaglioSoggetto->mostra({s.cognome, s.nome, s.luogoNascita, s.provinciaNascita,
                                 s.dataNascita.isValid() ? s.dataNascita.toString(QStringLiteral("dd/MM/yyyy")) : QString(), s.sesso,
                                 s.codiceFiscale, s.luogoResidenza, s.provinciaResidenza, s.cap, s.indirizzo, s.civico});
}

void TImportaZemsForm::MostraImmobile(int riga)
{
    if (riga < 0 || riga >= dati.immobili.size()) {
        m_dettaglioImmobile->mostra({});
        return;
    }
    const ImmobileZems& i = dati.immobili[riga];
    const QString calcolo = i.calcolo.value_or(false) ? QStringLiteral("Sì") : QStringLiteral("No");
    m_dettaglioImmobile->mostra({i.comune, i.provincia, i.cap, i.catasto, i.zona, i.sezione, i.foglio, i.mappale, i.sub, i.categoria,
                                 i.classe, i.consistenza, Decimale(i.rendita), calcolo, Decimale(i.valore)});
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
    Clessidra ripristina;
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
        Clessidra ripristina;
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

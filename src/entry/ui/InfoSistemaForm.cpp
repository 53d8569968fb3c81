#include "entry/ui/InfoSistemaForm.h"

#include "core/Archivio.h"
#include "core/Navigazione.h"
#include "core/Routines.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloModificabile.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Formati.h"
#include "platform/Messaggi.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx {

namespace {
// The rows' list, telling a double click on a row with its value.
class ElencoInfo : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QTreeWidget::mouseDoubleClickEvent(e);
        if (QTreeWidgetItem* voce = itemAt(e->position().toPoint()); voce && !voce->text(1).isEmpty())
            QApplication::clipboard()->setText(voce->text(1));
    }
};
} // namespace

// ---- System information ----

TInfoSistemaForm::TInfoSistemaForm(const Archivio& archivio, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InfoSistemaForm"));
    setWindowTitle(QStringLiteral("Informazioni di sistema"));
    resize(640, 480);
    dati = LeggiDatiSistema(archivio);
    cxListViewInfoSistema = new ElencoInfo(this);
    cxListViewInfoSistema->setObjectName(QStringLiteral("cxListViewInfoSistema"));
    cxListViewInfoSistema->setColumnCount(2);
    cxListViewInfoSistema->setHeaderHidden(true);
    cxListViewInfoSistema->setRootIsDecorated(false);
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonCHIUDI);
    auto* v = new QVBoxLayout(this);
    v->addWidget(cxListViewInfoSistema);
    v->addLayout(pulsanti);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, [this] { accept(); });
}

void TInfoSistemaForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrato)
        EseguiGestore([this] { FormShow(); });
}

void TInfoSistemaForm::FormShow()
{
    m_mostrato = true;
    cxListViewInfoSistema->clear();
    for (const auto& r : RigheInfoSistema(dati))
        cxListViewInfoSistema->addTopLevelItem(new QTreeWidgetItem(QStringList{r.first, r.second}));
    cxListViewInfoSistema->resizeColumnToContents(0);
}

void EseguiInfoSistema(const Archivio& archivio, QWidget* parent)
{
    TInfoSistemaForm form(archivio, parent);
    form.exec();
}

// ---- Database browser ----

TDBBrowserForm::TDBBrowserForm(const Archivio& archivio, QWidget* parent) : QDialog(parent), m_archivio(archivio)
{
    setObjectName(QStringLiteral("DBBrowserForm"));
    setWindowTitle(QStringLiteral("Database Browser"));
    resize(900, 560);
    cxGrid = new Griglia(QStringLiteral("cxGrid"), this);
    cxGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    cxGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    cxGrid->impostaTestoVuoto(QString());
    cxButtonAPRI = new QPushButton(QStringLiteral("Apri"), this);
    cxButtonAPRI->setObjectName(QStringLiteral("cxButtonAPRI"));
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    for (QPushButton* b : {cxButtonAPRI, cxButtonCHIUDI})
        b->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cxButtonAPRI);
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonCHIUDI);
    auto* v = new QVBoxLayout(this);
    v->addWidget(cxGrid);
    v->addLayout(pulsanti);
    scegliFile = [this](const QString& cartella) {
        return QFileDialog::getOpenFileName(this, QString(), cartella,
                                            QStringLiteral("Tabelle (%1 *%2)").arg(QString::fromLatin1(db::Database::NomeFile),
                                                                                    QString::fromLatin1(db::Database::EstensioneCifrata)));
    };
    scegliTabella = [this](const QStringList& nomi) {
        bool ok = false;
        const QString n = QInputDialog::getItem(this, windowTitle(), QStringLiteral("Tabella:"), nomi, 0, false, &ok);
        return ok ? n : QString();
    };
    Collega(cxButtonAPRI, &QPushButton::clicked, this, &TDBBrowserForm::cxButtonAPRIClick);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, [this] { accept(); });
}

TDBBrowserForm::~TDBBrowserForm()
{
    cxGrid->impostaModello(nullptr);
    delete m_modello;
}

void TDBBrowserForm::cxButtonAPRIClick()
{
    const QString iniziale = cCartellaIniziale.isEmpty() ? m_archivio.cartelle().dati : cCartellaIniziale;
    const QString scelto = scegliFile ? scegliFile(m_file.isEmpty() ? iniziale : QFileInfo(m_file).absolutePath()) : QString();
    const QString file = scelto.isEmpty() ? m_file : scelto; // the earlier file when cancelled
    if (!file.isEmpty())
        Apri(file);
}

void TDBBrowserForm::Apri(const QString& file)
{
    const QFileInfo fi(file);
    if (!fi.exists() || !fi.isFile())
        throw Errore(QStringLiteral("Il file %1 non esiste").arg(QDir::toNativeSeparators(file)));
    const QString cartella = fi.absolutePath();
    QString tabella;
    if (fi.fileName().compare(QString::fromLatin1(db::Database::NomeFile), Qt::CaseInsensitive) == 0) {
        QStringList nomi = db::Database::forFolder(cartella)->tableNames();
        nomi.sort();
        tabella = scegliTabella ? scegliTabella(nomi) : QString();
        if (tabella.isEmpty() || !nomi.contains(tabella))
            return;
    } else if (fi.fileName().endsWith(QString::fromLatin1(db::Database::EstensioneCifrata), Qt::CaseInsensitive)) {
        tabella = fi.completeBaseName(); // read with the installation's password, as everywhere
    } else {
        throw Errore(QStringLiteral("Il file %1 non è una tabella dell'archivio").arg(fi.fileName()));
    }
    m_file = file;
    db::ControlsDisabled fermo(DBISAMTable);
    cxGrid->impostaModello(nullptr);
    delete m_modello;
    m_modello = nullptr;
    DBISAMTable.close();
    DBISAMTable.setDatabaseName(cartella);
    DBISAMTable.setTableName(tabella);
    DBISAMTable.setIndexName(QString());
    DBISAMTable.open();
    QList<ColonnaGriglia> colonne;
    QStringList testi, spunte;
    for (int i = 0; i < DBISAMTable.fieldCount(); ++i) {
        db::Field f = DBISAMTable.field(i);
        TipoColonna tipo = TipoColonna::Testo;
        switch (f.type()) {
        case db::FieldType::Integer:
            tipo = TipoColonna::Intero;
            break;
        case db::FieldType::Float:
        case db::FieldType::Decimal:
            tipo = TipoColonna::Numero;
            break;
        case db::FieldType::Date:
            tipo = TipoColonna::Data;
            break;
        case db::FieldType::Boolean:
            spunte << f.name();
            break;
        case db::FieldType::String:
        case db::FieldType::Memo:
            testi << f.name();
            break;
        default:
            break;
        }
        colonne << Colonna(f.name(), f.name(), tipo);
    }
    m_modello = new ModelloModificabile(DBISAMTable, colonne);
    for (const QString& t : std::as_const(testi))
        m_modello->testoModificabile(t);
    for (const QString& s : std::as_const(spunte))
        m_modello->spuntaModificabile(s);
    cxGrid->impostaModello(m_modello);
    setWindowTitle(QStringLiteral("Database Browser [") + tabella + QStringLiteral(" - ")
                   + Formati::formatta(DBISAMTable.recordCount(), FormatoNumero::Numero, 15, 0) + QStringLiteral(" records]"));
}

bool EseguiDBBrowser(const Archivio& archivio, const QString& cartellaIniziale, QWidget* parent)
{
    TDBBrowserForm form(archivio, parent);
    form.cCartellaIniziale = cartellaIniziale;
    form.exec();
    return form.lResult;
}

// ---- About box ----

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("Informazioni sul prodotto"));
    auto* nome = new QLabel(QStringLiteral("<b>Vantix IMU</b>"), this);
    nome->setStyleSheet(QStringLiteral("font-size: 20px;"));
    cxLabelVERSIONE = new QLabel(this);
    cxLabelVERSIONE->setObjectName(QStringLiteral("cxLabelVERSIONE"));
    auto* produttore = new QLabel(QStringLiteral("è un prodotto Corvane"), this);
    auto* indirizzo = new QLabel(QStringLiteral("Corvane s.r.l. - Via dei Mille, 1 - 00100 Roma\nTel. 06 0000000 - Fax 06 0000001"), this);
    const QString link = QStringLiteral("<a href=\"#\">%1</a>");
    cxLabelEMAIL = new QLabel(link.arg(QStringLiteral("e-mail: assistenza@corvane.example")), this);
    cxLabelSITOWEB = new QLabel(link.arg(QStringLiteral("www.corvane.example")), this);
    auto* assistenza = new QLabel(QStringLiteral("<b>Assistenza tecnica</b>"), this);
    cxLabelTICKET = new QLabel(link.arg(QStringLiteral("Apri ticket di assistenza tecnica")), this);
    cxButtonOK = new QPushButton(QStringLiteral("OK"), this);
    cxButtonOK->setObjectName(QStringLiteral("cxButtonOK"));
    cxButtonOK->setDefault(true);
    auto* v = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(nome), static_cast<QWidget*>(cxLabelVERSIONE), static_cast<QWidget*>(produttore),
                       static_cast<QWidget*>(indirizzo), static_cast<QWidget*>(cxLabelEMAIL), static_cast<QWidget*>(cxLabelSITOWEB),
                       static_cast<QWidget*>(assistenza), static_cast<QWidget*>(cxLabelTICKET)})
        v->addWidget(w);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonOK);
    v->addLayout(pulsanti);
    apriSito = [](const QString& indirizzo_) { return ApriPaginaWeb(indirizzo_); };
    Collega(cxButtonOK, &QPushButton::clicked, this, [this] { accept(); });
    Collega(cxLabelSITOWEB, &QLabel::linkActivated, this, &TAboutForm::SitoWebClick);
    const auto ticket = [this] {
        if (apriTicket)
            apriTicket();
    };
    Collega(cxLabelEMAIL, &QLabel::linkActivated, this, ticket);
    Collega(cxLabelTICKET, &QLabel::linkActivated, this, ticket);
}

void TAboutForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TAboutForm::FormShow()
{
    cxLabelVERSIONE->setText(QStringLiteral("versione 10.01a"));
    setWindowTitle(QStringLiteral("Informazioni sul prodotto [Build ") + VersioneProgramma() + QStringLiteral("]"));
}

void TAboutForm::SitoWebClick()
{
    bool aperto = false;
    try {
        aperto = apriSito && apriSito(QStringLiteral("https://www.corvane.example"));
    } catch (...) {
        aperto = false;
    }
    if (!aperto)
        MostraInformazione(QStringLiteral("Impossibile avviare il browser"));
}

void EseguiAbout(std::function<void()> apriTicket, QWidget* parent)
{
    TAboutForm form(parent);
    form.apriTicket = std::move(apriTicket);
    form.exec();
}

} // namespace vx

#include "entry/ui/TabellaComuni.h"

#include "core/Archivio.h"
#include "core/Navigazione.h"
#include "core/Routines.h"
#include "core/ui/Gestori.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloModificabile.h"
#include "core/Aggiornamenti.h"
#include "entry/ui/DettaglioComuni.h"
#include "platform/Database.h"
#include "platform/Messaggi.h"
#include "tax/Aliquote.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

TTabellaComuniForm::TTabellaComuniForm(const Archivio& archivio, db::Table& comuni, QWidget* parent)
    : QDialog(parent), DBISAMTableCOMUNI(comuni), m_archivio(archivio)
{
    setObjectName(QStringLiteral("TabellaComuniForm"));
    m_titolo = QStringLiteral("Tabella comuni e C.A.P.");
    setWindowTitle(m_titolo);
    resize(720, 600);

    cxTextEditRICERCA = new QLineEdit(this);
    cxTextEditRICERCA->setObjectName(QStringLiteral("cxTextEditRICERCA"));
    cxGridCOMUNI = new Griglia(QStringLiteral("cxGridCOMUNI"), this);
    cxGridCOMUNI->horizontalHeader()->setSectionsClickable(false);
    cxLabelDELIBERA = new QLabel(QStringLiteral("<a href=\"#\">Visualizza delibera IMU</a>"), this);
    cxLabelDELIBERA->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    cxButtonMODIFICA = new QPushButton(QStringLiteral("Modifica"), this);
    cxButtonMODIFICA->setObjectName(QStringLiteral("cxButtonMODIFICA"));
    cxButtonIMPORTAXML = new QPushButton(QStringLiteral("Importa XML"), this);
    cxButtonIMPORTAXML->setObjectName(QStringLiteral("cxButtonIMPORTAXML"));
    cxButtonUTILITIES = new QPushButton(QStringLiteral("Utilities"), this);
    cxButtonUTILITIES->setObjectName(QStringLiteral("cxButtonUTILITIES"));
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    PopupMenuCOMUNI = new QMenu(this);
    ActionAppendiComune = PopupMenuCOMUNI->addAction(QStringLiteral("Appendi nuovo comune"));
    ActionModificaComune = PopupMenuCOMUNI->addAction(QStringLiteral("Modifica comune"));
    ActionEliminaComune = PopupMenuCOMUNI->addAction(QStringLiteral("Elimina comune"));
    PopupMenuCOMUNI->addSeparator();
    ActionFiltraProvincia = PopupMenuCOMUNI->addAction(QStringLiteral("Filtra per provincia"));
    PopupMenuUTILITIES = new QMenu(this);
    ActionAppendiAliquoteStatali = PopupMenuUTILITIES->addAction(QStringLiteral("Appendi aliquote statali"));
    ActionSwapAliquote = PopupMenuUTILITIES->addAction(QStringLiteral("Swap aliquote"));
    cxButtonUTILITIES->setMenu(PopupMenuUTILITIES);

    auto* ricerca = new QHBoxLayout;
    auto* etichetta = new QLabel(QStringLiteral("Ricerca:"), this);
    etichetta->setBuddy(cxTextEditRICERCA);
    ricerca->addWidget(etichetta);
    ricerca->addWidget(cxTextEditRICERCA, 1);
    auto* delibere = new QHBoxLayout;
    delibere->addWidget(new QLabel(QStringLiteral("Delibere comunali:"), this));
    delibere->addWidget(cxLabelDELIBERA);
    delibere->addStretch();
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cxButtonUTILITIES);
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonMODIFICA);
    pulsanti->addWidget(cxButtonIMPORTAXML);
    pulsanti->addWidget(cxButtonCHIUDI);
    auto* v = new QVBoxLayout(this);
    v->addLayout(ricerca);
    v->addWidget(cxGridCOMUNI, 1);
    v->addLayout(delibere);
    v->addLayout(pulsanti);

    chiediProvincia = [this](QString& sigla) {
        bool ok = false;
        sigla = QInputDialog::getText(this, QStringLiteral("Filtra per provincia"), QStringLiteral("Sigla:"), QLineEdit::Normal, {}, &ok);
        return ok;
    };

    Collega(cxTextEditRICERCA, &QLineEdit::textChanged, this, &TTabellaComuniForm::cxTextEditRICERCAPropertiesChange);
    Collega(ActionAppendiComune, &QAction::triggered, this, &TTabellaComuniForm::ActionAppendiComuneExecute);
    Collega(ActionModificaComune, &QAction::triggered, this, &TTabellaComuniForm::ActionModificaComuneExecute);
    Collega(ActionEliminaComune, &QAction::triggered, this, &TTabellaComuniForm::ActionEliminaComuneExecute);
    Collega(ActionFiltraProvincia, &QAction::triggered, this, &TTabellaComuniForm::ActionFiltraProvinciaExecute);
    Collega(ActionAppendiAliquoteStatali, &QAction::triggered, this, &TTabellaComuniForm::ActionAppendiAliquoteStataliExecute);
    Collega(ActionSwapAliquote, &QAction::triggered, this, &TTabellaComuniForm::ActionSwapAliquoteExecute);
    Collega(cxButtonMODIFICA, &QPushButton::clicked, this, &TTabellaComuniForm::ActionModificaComuneExecute);
    Collega(cxButtonIMPORTAXML, &QPushButton::clicked, this, &TTabellaComuniForm::cxButtonIMPORTAXMLClick);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, [this] { accept(); });
    Collega(cxLabelDELIBERA, &QLabel::linkActivated, this, &TTabellaComuniForm::cxLabelDELIBERAClick);
    Collega(cxGridCOMUNI, &Griglia::doppioClic, this, &TTabellaComuniForm::ActionModificaComuneExecute);
    Collega(cxGridCOMUNI, &Griglia::menuRichiesto, this, [this](const QPoint& p) { PopupMenuCOMUNI->popup(p); });
}

TTabellaComuniForm::~TTabellaComuniForm()
{
    cxGridCOMUNI->impostaModello(nullptr);
    delete m_modello;
}

void TTabellaComuniForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_mostrato)
        EseguiGestore([this] { FormShow(); });
}

void TTabellaComuniForm::FormShow()
{
    m_mostrato = true;
    if (!m_modello) {
        ColonnaGriglia imu = Colonna({}, QStringLiteral("IMU"));
        imu.larghezza = 40;
        imu.testo = [](db::Table& t) { return t[QStringLiteral("DELIBERA2021")].asInteger() > 0 ? QStringLiteral("\u2714") : QString(); };
        auto* m = new ModelloModificabile(DBISAMTableCOMUNI, QList<ColonnaGriglia>{
                                                                 imu,
                                                                 Colonna(QStringLiteral("CODICE"), QStringLiteral("Codice")),
                                                                 Colonna(QStringLiteral("COMUNE"), QStringLiteral("Comune"), TipoColonna::Testo, 260),
                                                                 Colonna(QStringLiteral("PROVINCIA"), QStringLiteral("Provincia")),
                                                                 Colonna(QStringLiteral("CAP"), QStringLiteral("C.A.P.")),
                                                                 Colonna(QStringLiteral("SOPPRESSO"), QStringLiteral("SOPPRESSO")),
                                                             });
        m->primoPiano = [m](int riga, int) {
            return m->valore(riga, QStringLiteral("SOPPRESSO")).toBool() ? QColor(192, 192, 192) : QColor();
        };
        m_modello = m;
        cxGridCOMUNI->impostaModello(m_modello);
        cxGridCOMUNI->setColumnHidden(m_modello->colonna(QStringLiteral("SOPPRESSO")), true);
    }
    cxButtonUTILITIES->setVisible(ModalitaSviluppo());
}

void TTabellaComuniForm::done(int r)
{
    EseguiGestore([this] {
        if (DBISAMTableCOMUNI.active()) {
            DBISAMTableCOMUNI.setFiltered(false);
            SalvaModificheTabella(DBISAMTableCOMUNI);
        }
    });
    QDialog::done(r);
}

void TTabellaComuniForm::cxTextEditRICERCAPropertiesChange()
{
    if (DBISAMTableCOMUNI.active())
        RicercaVeloce(DBISAMTableCOMUNI, QStringLiteral("COMUNE"), cxTextEditRICERCA->text());
    cxGridCOMUNI->SelezionaRigaFocalizzata();
}

void TTabellaComuniForm::ActionAppendiComuneExecute()
{
    if (!ConfermaOkAnnulla(QStringLiteral("Inserire un nuovo comune?"), Pulsante::Annulla))
        return;
    db::Table& c = DBISAMTableCOMUNI;
    c.append();
    c[QStringLiteral("COMUNE")] = "Nuovo comune ...";
    c.post();
    CreaAliquotePredefinite(m_archivio, int(c[QStringLiteral("IDUNICO")].asLargeInt()), QStringLiteral("2020"));
    cxGridCOMUNI->SelezionaRigaFocalizzata();
}

void TTabellaComuniForm::ActionModificaComuneExecute()
{
    if (!DBISAMTableCOMUNI.active() || DBISAMTableCOMUNI.isEmpty())
        return;
    EseguiDettaglioComuni(m_archivio, DBISAMTableCOMUNI, false, this);
}

void TTabellaComuniForm::ActionEliminaComuneExecute()
{
    db::Table& c = DBISAMTableCOMUNI;
    if (!c.active() || c.isEmpty())
        return;
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare dalla tabella il comune di ") + c[QStringLiteral("COMUNE")].asString() + QStringLiteral("?"),
                           Pulsante::Annulla))
        return;
    SalvaModificheTabella(c);
    const qint64 id = c[QStringLiteral("IDUNICO")].asLargeInt();
    db::Table aliquote;
    m_archivio.apri(aliquote, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    // the municipality and its rates go together or not at all
    db::Transaction tr({c.database(), aliquote.database()});
    c.deleteRecord();
    aliquote.setRange({id}, {id});
    while (!aliquote.isEmpty()) {
        aliquote.first();
        aliquote.deleteRecord();
    }
    tr.commit();
    cxGridCOMUNI->SelezionaRigaFocalizzata();
}

void TTabellaComuniForm::ActionFiltraProvinciaExecute()
{
    QString sigla;
    if (!chiediProvincia || !chiediProvincia(sigla))
        return;
    DBISAMTableCOMUNI.setFilter(db::Filter::eq(QStringLiteral("PROVINCIA"), sigla.toUpper()));
    DBISAMTableCOMUNI.setFiltered(true);
    DBISAMTableCOMUNI.first();
    cxGridCOMUNI->SelezionaRigaFocalizzata();
}

void TTabellaComuniForm::cxLabelDELIBERAClick()
{
    db::Table& c = DBISAMTableCOMUNI;
    if (!c.active() || c.isEmpty())
        return;
    if (c[QStringLiteral("SOPPRESSO")].asBoolean()) {
        MostraInformazione(QStringLiteral("Impossibile visualizzare la delibera IMU per il comune di ") + c[QStringLiteral("COMUNE")].asString()
                           + QStringLiteral(" in quanto il comune risulta soppresso"));
        return;
    }
    if (InterfacciaAliquoteComune* s = AliquoteComuneCorrente())
        s->CercaDelibera(m_archivio, c[QStringLiteral("CODICE")].asString(), c[QStringLiteral("COMUNE")].asString(), 2021);
}

void TTabellaComuniForm::cxButtonIMPORTAXMLClick()
{
    SalvaModificheTabella(DBISAMTableCOMUNI);
    AggiornamentoAliquoteCorrente().EseguiAutoUpdateAliquote(m_archivio, true, QString(), QDateTime::currentDateTime());
    DBISAMTableCOMUNI.refresh();
}

void TTabellaComuniForm::ActionAppendiAliquoteStataliExecute()
{
    if (!ChiediConferma(QStringLiteral("La funzione inserirà le aliquote statali per tutti i comuni non soppressi. Continuare?"), Pulsante::No))
        return;
    db::Table& c = DBISAMTableCOMUNI;
    SalvaModificheTabella(c);
    db::Table aliquote;
    m_archivio.apri(aliquote, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    db::ControlsDisabled fermo(c);
    const qint64 segno = c.bookmark();
    db::Transaction tr(aliquote.database());
    for (c.first(); !c.eof(); c.next())
        if (!c[QStringLiteral("CODICEISTAT")].asString().isEmpty() && !c[QStringLiteral("SOPPRESSO")].asBoolean())
            CreaAliquotePredefinite(aliquote, int(c[QStringLiteral("IDUNICO")].asLargeInt()), QStringLiteral("2020"));
    tr.commit();
    if (segno && c.bookmarkValid(segno))
        c.gotoBookmark(segno);
}

void TTabellaComuniForm::ActionSwapAliquoteExecute()
{
    if (!ChiediConferma(QStringLiteral("La funzione sposta ALIQUOTA in ALIQUOTA2020 (and much more). Continuare?"), Pulsante::No))
        return;
    db::Table& c = DBISAMTableCOMUNI;
    SalvaModificheTabella(c);
    db::Table a;
    m_archivio.apri(a, Cartella::Sistema, QStringLiteral("ALIQUOTE"));
    db::ControlsDisabled fermo(c);
    const qint64 segno = c.bookmark();
    db::Transaction tr({c.database(), a.database()});
    for (c.first(); !c.eof(); c.next()) {
        setWindowTitle(c[QStringLiteral("COMUNE")].asString());
        const qint64 id = c[QStringLiteral("IDUNICO")].asLargeInt();
        const bool delibera = c[QStringLiteral("DELIBERA2021")].asInteger() > 0;
        a.setRange({id}, {id});
        for (a.first(); !a.eof(); a.next()) {
            a.edit();
            if (delibera && a[QStringLiteral("ALIQUOTA")].asFloat() > 0) {
                a[QStringLiteral("ALIQUOTA2020")] = a[QStringLiteral("ALIQUOTA")].value();
                a[QStringLiteral("DETRAZIONI2020")] = a[QStringLiteral("DETRAZIONI")].value();
            }
            a[QStringLiteral("ALIQUOTA")].clear();
            a[QStringLiteral("DETRAZIONI")].clear();
            a.post();
        }
        c.edit();
        c[QStringLiteral("DELIBERA2021")] = 0;
        c[QStringLiteral("ULTIMAMODIFICA")].clear();
        c.post();
    }
    tr.commit();
    setWindowTitle(m_titolo);
    if (segno && c.bookmarkValid(segno))
        c.gotoBookmark(segno);
    MostraInformazione(QStringLiteral("Finito. Speriamo bene per quest'anno!"));
}

void EseguiTabellaComuni(const Archivio& archivio, db::Table& comuni, QWidget* parent)
{
    TTabellaComuniForm form(archivio, comuni, parent);
    form.exec();
}

} // namespace vx

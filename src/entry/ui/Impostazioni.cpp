/*
 * Runs the general settings dialog and the picture viewer it opens for the logo. The editors are
 * built first, while the tables behind them are opened and loaded at the first show. Closing the
 * dialog saves pending edits, copies the options into the archive's running options and tells the
 * main window about those that changed. The logo is kept outside the bound editors: it is read
 * from and written to the FIGURA field by hand.
 */
#include "entry/ui/Impostazioni.h"

#include "core/Archivio.h"
#include "core/Avvio.h"
#include "core/Routines.h"
#include "core/ui/Gestori.h"
#include "entry/ui/ModuloCampi.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vx {

// Picks the decoder by file extension, in upper or lower case. A BMP is returned as it is, a JPEG
// is redrawn at most 500 pixels wide, and any other extension gives a null image.
QImage ImmagineLogo(const QString& percorso)
{
    const QString estensione = QFileInfo(percorso).suffix().toUpper();
    if (estensione == QLatin1String("BMP")) {
        QImage bmp;
        bmp.load(percorso, "BMP");
        return bmp;
    }
    if (estensione != QLatin1String("JPG") && estensione != QLatin1String("JPEG"))
        return {};
    QImage jpeg;
    // The width is a divisor below, so an image without one is turned away here.
    if (!jpeg.load(percorso, "JPEG") || jpeg.width() <= 0)
        return {};
    const int larghezza = std::min(jpeg.width(), 500);
    // Keeps the proportions: 2000x1000 becomes 500x250, while 300x100 stays as it is. For a very
    // flat picture such as 5000x2 the height rounds to 0 and is raised to 1 in the next line,
    // since an image of height 0 would be null.
    const int altezza = int(std::lround(double(larghezza) * jpeg.height() / jpeg.width()));
    QImage bitmap(larghezza, std::max(altezza, 1), QImage::Format_RGB32);
    // The pixels of a new QImage are undefined until they are filled.
    bitmap.fill(Qt::white);
    QPainter p(&bitmap);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(bitmap.rect(), jpeg);
    // The painter must let go of the bitmap before it is returned.
    p.end();
    return bitmap;
}

// `comuni` and `finestra` may be null: an empty table then stands in for the list of towns, and
// done() skips the calls to the window.
TImpostazioniForm::TImpostazioniForm(Archivio& archivio, db::Table* comuni, InterfacciaFinestraAvvio* finestra, QWidget* parent)
    : QDialog(parent), m_archivio(archivio), m_comuni(comuni), m_finestra(finestra)
{
    setObjectName(QStringLiteral("ImpostazioniForm"));
    setWindowTitle(QStringLiteral("Impostazioni generali"));
    resize(760, 520);
    cxPageControl = new QTabWidget(this);

    auto* ditta = new QWidget;
    {
        ModuloCampi m(DBISAMTableINTESTAZIONE, ditta);
        m.edit(QStringLiteral("Ragione sociale:"), "RAGIONESOCIALE", 5);
        m.aCapo();
        m.comune(QStringLiteral("Sede legale in:"), "LSEDELEG", m_comuni ? *m_comuni : m_vuota,
                 QStringLiteral("TROVAPROVINCIA;LSEDELEG;PSEDELEG"), 2);
        m.edit(QString(), "PSEDELEG", 1, QStringLiteral("TROVACAP;LSEDELEG;CAPSEDELEG"));
        m.edit(QStringLiteral("C.A.P.:"), "CAPSEDELEG");
        m.aCapo();
        m.edit(QStringLiteral("Indirizzo:"), "ISEDELEG", 3);
        m.edit(QStringLiteral("Num. civico:"), "NCIVICOSEDELEG");
        m.aCapo();
        m.edit(QStringLiteral("Codice fiscale:"), "CODFIS", 2, QStringLiteral("VERIFICAPIVA;CODFIS"));
        m.edit(QStringLiteral("Partita IVA:"), "PIVA", 2, QStringLiteral("VERIFICAPIVA;PIVA"));
        m.aCapo();
        m.edit(QStringLiteral("Telefono:"), "NUMTEL", 2);
        m.edit(QStringLiteral("e-mail:"), "EMAIL", 2);
        m.aCapo();
        m.edit(QStringLiteral("Fax:"), "FAX", 2);
        m.edit(QStringLiteral("Sito WEB:"), "SITOWEB", 2);
        m.griglia()->setRowStretch(7, 1);
    }
    cxPageControl->addTab(ditta, QStringLiteral("Dati dello studio"));

    auto* altre = new QWidget;
    auto* va = new QVBoxLayout(altre);
    auto* gruppoLogo = new QGroupBox(QStringLiteral("Logo"), altre);
    auto* hl = new QHBoxLayout(gruppoLogo);
    cxDBImageFIGURA = new QLabel(gruppoLogo);
    cxDBImageFIGURA->setObjectName(QStringLiteral("cxDBImageFIGURA"));
    cxDBImageFIGURA->setMinimumSize(250, 80);
    cxDBImageFIGURA->setAlignment(Qt::AlignCenter);
    hl->addWidget(cxDBImageFIGURA, 1);
    auto* pulsantiLogo = new QVBoxLayout;
    auto pulsante = [&](const QString& nome, const QString& suggerimento, QStyle::StandardPixmap icona) {
        auto* b = new QToolButton(gruppoLogo);
        b->setObjectName(nome);
        b->setIcon(style()->standardIcon(icona));
        b->setToolTip(suggerimento);
        b->setStatusTip(suggerimento);
        pulsantiLogo->addWidget(b);
        return b;
    };
    cxButtonINSERISCI = pulsante(QStringLiteral("cxButtonINSERISCI"), QStringLiteral("Inserisci immagine"), QStyle::SP_DialogOpenButton);
    cxButtonELIMINA = pulsante(QStringLiteral("cxButtonELIMINA"), QStringLiteral("Elimina immagine"), QStyle::SP_TrashIcon);
    cxButtonVISUALIZZA = pulsante(QStringLiteral("cxButtonVISUALIZZA"), QStringLiteral("Visualizza immagine"), QStyle::SP_FileDialogContentsView);
    pulsantiLogo->addStretch();
    hl->addLayout(pulsantiLogo);
    va->addWidget(gruppoLogo);
    auto* preferenze = new QWidget(altre);
    va->addWidget(preferenze);
    {
        ModuloCampi a(DBISAMTableAUTOUPDATE, preferenze);
        // Texts and stored values are paired by position, so "Settimanale" is stored as 7 and
        // "Trimestrale" as 90. Both lists must keep the same length and order.
        a.combo(QStringLiteral("Frequenza aggiornamento del programma:"), "FREQUENZA",
                {QStringLiteral("Mai"), QStringLiteral("Settimanale"), QStringLiteral("Mensile"), QStringLiteral("Trimestrale")}, {0, 7, 30, 90}, 2);
        a.aCapo();
        // Each ModuloCampi works on one table, so a new one is started on the same page whenever
        // the next field belongs to the other table.
        ModuloCampi b(DBISAMTableIMPOSTAZIONI, preferenze);
        cxDBTextEditDIRECTORYBACKUP = b.edit(QStringLiteral("Cartella salvataggio backup:"), "DIRECTORYBACKUP", 4);
        cxButtonBACKUP = new QToolButton(preferenze);
        cxButtonBACKUP->setObjectName(QStringLiteral("cxButtonBACKUP"));
        cxButtonBACKUP->setText(QStringLiteral("..."));
        b.griglia()->addWidget(cxButtonBACKUP, 0, 5);
        b.aCapo();
        ModuloCampi c(DBISAMTableAUTOUPDATE, preferenze);
        c.check("NOAUTOUPDATEALI", QStringLiteral("Disabilita il controllo automatico delle aliquote all'avvio del programma"), 6);
        ModuloCampi d(DBISAMTableIMPOSTAZIONI, preferenze);
        d.check("USESKIN", QStringLiteral("Utilizza skin (disabilitare in caso di problemi di visualizzazione)"), 6);
        d.aCapo();
        d.check("REGDOCUMENTI", QStringLiteral("Attiva il registro documenti"), 6);
        d.aCapo();
        d.check("ADDNOMEASTAMPE", QStringLiteral("Aggiungi nome contribuente alle stampe"), 6);
    }
    va->addStretch();
    cxPageControl->addTab(altre, QStringLiteral("Altre preferenze"));

    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    cxButtonCHIUDI->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonCHIUDI);
    auto* v = new QVBoxLayout(this);
    v->addWidget(cxPageControl);
    v->addLayout(pulsanti);

    // The handlers reach these dialogs through function members and test them before the call. An
    // empty chooser counts as a cancelled one, an empty viewer shows nothing.
    scegliImmagine = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("File immagine (*.jpg *.bmp)"));
    };
    scegliCartella = [this](const QString& inizio) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Selezione directory"), inizio, QFileDialog::ShowDirsOnly);
    };
    visualizza = [this](const QImage& i) { EseguiViewImg(i, this); };

    Collega(cxButtonINSERISCI, &QToolButton::clicked, this, &TImpostazioniForm::cxButtonINSERISCIClick);
    Collega(cxButtonELIMINA, &QToolButton::clicked, this, &TImpostazioniForm::cxButtonELIMINAClick);
    Collega(cxButtonVISUALIZZA, &QToolButton::clicked, this, &TImpostazioniForm::cxButtonVISUALIZZAClick);
    Collega(cxButtonBACKUP, &QToolButton::clicked, this, &TImpostazioniForm::cxButtonBACKUPClick);
    Collega(cxButtonCHIUDI, &QPushButton::clicked, this, [this] { accept(); });
}

TImpostazioniForm::~TImpostazioniForm() = default;

void TImpostazioniForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can receive several show events; the flag set by FormShow keeps the tables from
    // being opened and the first tab from being selected again.
    if (!m_mostrato)
        EseguiGestore([this] { FormShow(); });
}

void TImpostazioniForm::FormShow()
{
    // Set before anything can fail, so that an error while opening a table is not repeated at the
    // next show event.
    m_mostrato = true;
    // Leaves a table alone when it is already open, its current record included.
    const auto apri = [this](db::Table& t, const char* nome) {
        if (!t.active()) {
            m_archivio.apri(t, Cartella::Sistema, QString::fromLatin1(nome));
            t.first();
        }
    };
    apri(DBISAMTableINTESTAZIONE, "INTESTAZIONE");
    apri(DBISAMTableAUTOUPDATE, "AUTOUPDATE");
    apri(DBISAMTableIMPOSTAZIONI, "IMPOSTAZIONI");
    cxPageControl->setCurrentIndex(0);
    // The editors were built before the tables were opened, so they are filled here. The search
    // goes through all levels below the dialog and reaches both tabs.
    for (LegameTabella* l : findChildren<LegameTabella*>())
        l->carica();
    mostraLogo();
}

// The stored bytes are decoded with the format detected from their content. The result is null
// when the table is closed or empty, or when the field holds no readable picture.
QImage TImpostazioniForm::logo()
{
    db::Table& t = DBISAMTableINTESTAZIONE;
    QImage i;
    if (t.active() && !t.isEmpty())
        i.loadFromData(t[QStringLiteral("FIGURA")].asBytes());
    return i;
}

void TImpostazioniForm::mostraLogo()
{
    const QImage i = logo();
    // The preview is fitted into the label in either direction: a 500x250 logo in a 250x80 label
    // is shown at 160x80. A null image clears the label.
    cxDBImageFIGURA->setPixmap(i.isNull() ? QPixmap() : QPixmap::fromImage(i.scaled(cxDBImageFIGURA->size(), Qt::KeepAspectRatio)));
}

// Stores the picture as BMP bytes whatever it was loaded from. A null image leaves the buffer
// empty, and the field is then set to null, which is how the logo is deleted.
void TImpostazioniForm::salvaLogo(const QImage& immagine)
{
    db::Table& t = DBISAMTableINTESTAZIONE;
    QByteArray dati;
    if (!immagine.isNull()) {
        QBuffer b(&dati);
        b.open(QIODevice::WriteOnly);
        immagine.save(&b, "BMP");
    }
    // The first save on an empty table creates the record; later ones change the current record.
    if (t.isEmpty())
        t.append();
    else
        t.edit();
    t[QStringLiteral("FIGURA")] = dati.isEmpty() ? QVariant() : QVariant(dati);
    t.post();
    mostraLogo();
}

void TImpostazioniForm::cxButtonINSERISCIClick()
{
    const QString file = scegliImmagine ? scegliImmagine() : QString();
    // A cancelled choice or a file that does not exist leaves the stored logo untouched.
    if (file.isEmpty() || !FileEsiste(file))
        return;
    salvaLogo(ImmagineLogo(file));
}

void TImpostazioniForm::cxButtonELIMINAClick() { salvaLogo(QImage()); }

void TImpostazioniForm::cxButtonVISUALIZZAClick()
{
    // Decoded again from the field, because the label holds only the reduced preview.
    const QImage i = logo();
    if (!i.isNull() && visualizza)
        visualizza(i);
}

void TImpostazioniForm::cxButtonBACKUPClick()
{
    db::Table& t = DBISAMTableIMPOSTAZIONI;
    const QString attuale = t.isEmpty() ? QString() : t[QStringLiteral("DIRECTORYBACKUP")].asString();
    // The chooser starts in the stored folder if it still exists, otherwise in the user's
    // documents folder.
    const QString inizio = !attuale.isEmpty() && CartellaEsiste(attuale) ? attuale : m_archivio.cartelle().documentiUtente;
    const QString scelta = scegliCartella ? scegliCartella(inizio) : QString();
    if (scelta.isEmpty() || scelta == attuale)
        return;
    if (t.isEmpty())
        t.append();
    else
        t.edit();
    // Qt returns paths with forward slashes; on Windows C:/Backup is stored with backslashes.
    t[QStringLiteral("DIRECTORYBACKUP")] = QDir::toNativeSeparators(scelta);
    t.post();
}

// Every way of closing the dialog passes through here, as accept() and reject() both end in
// done(), so there is no closing that discards the changes.
void TImpostazioniForm::done(int r)
{
    EseguiGestore([this] {
        // Must come first: the options below are read from the table and would miss an edit not
        // yet posted.
        SalvaModificheTabelle({&DBISAMTableINTESTAZIONE, &DBISAMTableAUTOUPDATE, &DBISAMTableIMPOSTAZIONI});
        db::Table& t = DBISAMTableIMPOSTAZIONI;
        // Leaves only the lambda; the dialog is still closed below.
        if (!t.active() || t.isEmpty())
            return;
        OpzioniArchivio& o = m_archivio.opzioni();
        const bool skin = t[QStringLiteral("USESKIN")].asBoolean();
        // The window is told only about a real change, and after the option has been set, so that
        // it finds the new value. The same holds for the document register.
        if (skin != o.useSkin) {
            o.useSkin = skin;
            if (m_finestra)
                m_finestra->ApplicaStile();
        }
        const bool registro = t[QStringLiteral("REGDOCUMENTI")].asBoolean();
        if (registro != o.regDocumenti) {
            o.regDocumenti = registro;
            if (m_finestra)
                m_finestra->ApplicaRegistroDocumenti();
        }
        // Needs no comparison, since nothing is notified when it changes.
        o.addNomeAStampe = t[QStringLiteral("ADDNOMEASTAMPE")].asBoolean();
    });
    QDialog::done(r);
}

// Returns when the dialog is closed; by then done() has already updated the archive's options.
void EseguiImpostazioni(Archivio& archivio, db::Table* comuni, InterfacciaFinestraAvvio* finestra, QWidget* parent)
{
    TImpostazioniForm form(archivio, comuni, finestra, parent);
    form.exec();
}

// ---- Picture viewer ----

TViewImgForm::TViewImgForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ViewImgForm"));
    setWindowTitle(QStringLiteral("Visualizzatore immagini"));
    setWindowFlags(windowFlags() | Qt::Tool);
    m_area = new QScrollArea(this);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setBackgroundRole(QPalette::Dark);
    m_area->setFrameShape(QFrame::NoFrame);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    // The scroll area takes ownership of the label, which is why it was created without a parent.
    m_area->setWidget(Image1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_area);
    resize(495, 287);
    // Escape closes the viewer through this action, which the context menu policy also offers on a
    // right click.
    auto* chiudi = new QAction(QStringLiteral("Chiudi"), this);
    chiudi->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(chiudi);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    Collega(chiudi, &QAction::triggered, this, [this] { reject(); });
}

// Expects `immagine` to be set already. It is called by EseguiViewImg and not by the show event,
// so size and position are settled before the window appears.
void TViewImgForm::FormShow()
{
    Image1->setPixmap(QPixmap::fromImage(immagine));
    // The scroll area does not resize its widget, so the label has to take the size of the picture
    // itself for the scrolling to cover it all.
    Image1->adjustSize();
    // A smaller picture gets a window to its measure, within a minimum: 400x100 gives 410x200,
    // since 126 is below 200. One of 1000x500 fails the width test, so the window keeps its size
    // and scrolls.
    if (immagine.width() < 800 && immagine.height() < 600)
        resize(std::max(immagine.width() + 10, 250), std::max(immagine.height() + 26, 200));
    // Runs after the resize, because the centre is worked out from the final size.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TViewImgForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
}

void EseguiViewImg(const QImage& immagine, QWidget* parent)
{
    TViewImgForm form(parent);
    form.immagine = immagine;
    form.FormShow();
    form.exec();
}

} // namespace vx

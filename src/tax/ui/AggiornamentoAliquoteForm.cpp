/*
 * Runs the bulk rates update as a dialog around an engine object owned by the form.
 * EseguiAutoUpdateAliquote lets the engine gather candidates from a folder, a chosen file or the
 * web, has it match them to municipalities, and then lists the result. List rows and the engine's
 * voci() share the same index, so matching has to come before MostraVoci fills the list. The
 * user's check marks go straight back into voci(), and ButtonAGGIORNAClick hands control to the
 * engine, which reports progress by row.
 */
#include "tax/ui/AggiornamentoAliquoteForm.h"

#include "core/Archivio.h"
#include "core/ui/Clessidra.h"
#include "core/ui/Gestori.h"
#include "platform/Messaggi.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vx {

namespace {

// Created on first use, and empty until ImpostaSceltaFileAliquote stores a chooser; while it is
// empty the chosen-file mode uses QFileDialog.
SceltaFileAliquote& Scelta()
{
    static SceltaFileAliquote s;
    return s;
}

const QString kTitolo = QStringLiteral("Aggiornamento aliquote");

} // namespace

void ImpostaSceltaFileAliquote(SceltaFileAliquote scelta)
{
    Scelta() = std::move(scelta);
}

// Looks for the opening and the closing mark in turn. "[B]Ciao[/B]\r\nA" gives an empty plain
// piece, then "<b>Ciao</b>", then the rest up to the end, and finally "<b>Ciao</b><br>A".
QString TWarningForm::TestoFormattato(const QString& testo)
{
    QString html;
    int pos = 0;
    bool grassetto = false;
    while (pos < testo.size()) {
        const QString marca = grassetto ? QStringLiteral("[/B]") : QStringLiteral("[B]");
        const qsizetype i = testo.indexOf(marca, pos);
        // Each piece is escaped before the tags are put round it, so a "<" in the text shows as a
        // character while the tags added here still work. A length of -1 takes everything that is
        // left.
        const QString pezzo = testo.mid(pos, i < 0 ? -1 : i - pos).toHtmlEscaped();
        // A "[B]" that is never closed makes the rest of the text bold.
        html += grassetto ? QStringLiteral("<b>") + pezzo + QStringLiteral("</b>") : pezzo;
        if (i < 0)
            break;
        pos = int(i + marca.size());
        grassetto = !grassetto;
    }
    // The pair goes first: replacing "\n" alone would leave a stray "\r" before each break.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

TWarningForm::TWarningForm(const QString& testo, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Informazione"));
    setObjectName(QStringLiteral("WarningForm"));
    auto* immagine = new QLabel(this);
    immagine->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    immagine->setAlignment(Qt::AlignTop);
    Label = new QLabel(this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setTextFormat(Qt::RichText);
    Label->setWordWrap(true);
    Label->setText(TestoFormattato(testo));
    Label->setMinimumWidth(320);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    auto* riga = new QHBoxLayout;
    riga->addWidget(immagine);
    riga->addWidget(Label, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonOK);
    pulsanti->addStretch();
    auto* principale = new QVBoxLayout(this);
    principale->addLayout(riga);
    principale->addLayout(pulsanti);
    principale->setSizeConstraint(QLayout::SetFixedSize); // sized to its content
    Collega(ButtonOK, &QPushButton::clicked, this, [this] { accept(); });
}

void EseguiWarning(const QString& testo, QWidget* parent)
{
    // Without a parent the box attaches to the active window. exec() returns only once the box is
    // closed, so the caller's next step waits for the user.
    TWarningForm f(testo, parent ? parent : QApplication::activeWindow());
    f.exec();
}

TAutoUpdateAliquoteForm::TAutoUpdateAliquoteForm(const Archivio& archivio, InterfacciaServerAliquote* server, QWidget* parent)
    : QDialog(parent), m_motore(std::make_unique<AggiornamentoAliquote>(archivio, server))
{
    setWindowTitle(kTitolo);
    setObjectName(QStringLiteral("AutoUpdateAliquoteForm"));
    Label = new QLabel(QStringLiteral("Sono stati rilevati aggiornamenti delle aliquote comunali per i comuni sotto riportati. "
                                      "Deselezionare i comuni per i quali si già è provveduto a fare un aggiornamento manuale e "
                                      "premere il pulsante Aggiorna per continuare."),
                       this);
    Label->setWordWrap(true);
    CheckListBoxCOMUNI = new QListWidget(this);
    CheckListBoxCOMUNI->setObjectName(QStringLiteral("CheckListBoxCOMUNI"));
    ButtonAGGIORNA = new QPushButton(QStringLiteral("Aggiorna"), this);
    ButtonAGGIORNA->setObjectName(QStringLiteral("ButtonAGGIORNA"));
    ButtonAGGIORNA->setDefault(true);
    ButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    ButtonCHIUDI->setObjectName(QStringLiteral("ButtonCHIUDI"));
    // Otherwise this button would become the default one when it gets the focus, and Enter would
    // close the form.
    ButtonCHIUDI->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonAGGIORNA);
    pulsanti->addWidget(ButtonCHIUDI);
    auto* principale = new QVBoxLayout(this);
    principale->addWidget(Label);
    principale->addWidget(CheckListBoxCOMUNI, 1);
    principale->addLayout(pulsanti);
    resize(460, 420);
    Collega(ButtonAGGIORNA, &QPushButton::clicked, this, &TAutoUpdateAliquoteForm::ButtonAGGIORNAClick);
    Collega(ButtonCHIUDI, &QPushButton::clicked, this, &TAutoUpdateAliquoteForm::ButtonCHIUDIClick);
    // the check marks are the items' state: the list's own edits go back into it
    Collega(CheckListBoxCOMUNI, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // The row is the index into voci(), because MostraVoci adds one row per entry in the same
        // order. row() gives -1 for an item outside the list, hence the lower bound.
        const int i = CheckListBoxCOMUNI->row(item);
        if (i >= 0 && i < m_motore->voci().size())
            m_motore->voci()[i].spuntata = item->checkState() == Qt::Checked;
    });
}

TAutoUpdateAliquoteForm::~TAutoUpdateAliquoteForm() = default;

void TAutoUpdateAliquoteForm::MostraVoci()
{
    // Setting flags and check states emits itemChanged, whose handler would write into voci()
    // while the loop below is still reading it.
    const QSignalBlocker blocco(CheckListBoxCOMUNI);
    CheckListBoxCOMUNI->clear();
    for (const VoceAggiornamento& v : m_motore->voci()) {
        auto* item = new QListWidgetItem(v.testo, CheckListBoxCOMUNI);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(v.spuntata ? Qt::Checked : Qt::Unchecked);
    }
    // Built from the fixed title and not from the current caption, so a second call replaces the
    // count: "Aggiornamento aliquote (12 comuni)".
    setWindowTitle(kTitolo + QStringLiteral(" (%1 comuni)").arg(m_motore->voci().size()));
}

void TAutoUpdateAliquoteForm::ButtonAGGIORNAClick()
{
    // The warning is modal, so nothing is updated until it has been closed.
    EseguiWarning(QStringLiteral("[B]Attenzione![/B]\r\n\r\nNon interrompere l'operazione di aggiornamento archivi per alcun motivo!"), this);
    Clessidra clessidra;
    try {
        m_motore->Aggiorna([this](int i) {
            // Unchecking the row only marks progress on screen. With the signals blocked the
            // engine's own spuntata stays as the user left it.
            const QSignalBlocker blocco(CheckListBoxCOMUNI);
            if (QListWidgetItem* item = CheckListBoxCOMUNI->item(i)) {
                CheckListBoxCOMUNI->setCurrentItem(item);
                item->setCheckState(Qt::Unchecked);
            }
            // Draws at once; an ordinary update() would wait for the event loop, which this click
            // handler is holding up.
            CheckListBoxCOMUNI->repaint();
        });
    } catch (...) {
        // The form closes after a failure as well, and the error then travels on to whoever
        // handles the click.
        accept();
        throw;
    }
    accept();
}

void TAutoUpdateAliquoteForm::ButtonCHIUDIClick()
{
    if (ChiediConferma(QStringLiteral("Attenzione! Premendo il pulsante chiudi il corrente aggiornamento delle aliquote non verrà più "
                                      "riproposto. Continuare?"),
                       Pulsante::No))
        reject();
}

bool EseguiAutoUpdateAliquote(const Archivio& archivio, InterfacciaServerAliquote* server, bool lLocale, const QString& cLocalDir,
                              const QDateTime& dDataOraLastCheck, QWidget* parent)
{
    // Held in an optional so that it can be ended before a dialog waits for the user and started
    // again afterwards.
    std::optional<Clessidra> clessidra(std::in_place);
    TAutoUpdateAliquoteForm f(archivio, server, parent);
    f.lLocale = lLocale;
    f.cLocalDir = cLocalDir;
    f.dDataOraLastCheck = dDataOraLastCheck;
    AggiornamentoAliquote& m = f.motore();
    if (lLocale) {
        if (!cLocalDir.isEmpty()) {
            if (!m.CercaAggiornamentiLocali(cLocalDir))
                return false;
        } else {
            clessidra.reset();
            // A chooser that has been set replaces the system dialog and receives the form as its
            // parent.
            const QString scelto = Scelta() ? Scelta()(&f)
                                            : QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("*.XML"));
            clessidra.emplace();
            // An empty name means the choice was cancelled: no file is added, but matching still
            // runs and the function still returns true.
            if (!scelto.isEmpty())
                m.AggiungiFileScelto(scelto);
        }
        const int abbinate = m.AbbinaComuniXML();
        f.MostraVoci();
        // In local mode the form opens only when something was matched; the return value is true
        // either way.
        if (abbinate > 0) {
            clessidra.reset();
            f.exec();
        }
        return true;
    }
    if (!m.CercaAggiornamentiWeb(dDataOraLastCheck))
        return false;
    // The number of matches is not looked at here: once the web search has succeeded the form
    // opens even if the list is empty.
    m.AbbinaComuniXML();
    f.MostraVoci();
    clessidra.reset();
    f.exec();
    return true;
}

bool AggiornamentoAliquoteFinestre::EseguiAutoUpdateAliquote(const Archivio& archivio, bool lLocale, const QString& cartella,
                                                            const QDateTime& ultimoControllo)
{
    // The vx:: prefix is needed because this member hides the free function of the same name. The
    // server is asked for on each call, so a change of server counts from the next update.
    return vx::EseguiAutoUpdateAliquote(archivio, ServerAliquoteCorrente(), lLocale, cartella, ultimoControllo, m_parent);
}

} // namespace vx

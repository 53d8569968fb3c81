/*
 * Shows the rows of a simplified F24 run in an editable grid, keeps the final balance up to date
 * and starts the print. The constructor fills the grid from the run's model, and edits stay in the
 * grid until "Stampa" copies them back with LeggiGriglia. The run is held by reference and must
 * outlive the dialog. Since the grid is written back just before printing, "Annulla" leaves the
 * model as it was.
 */
#include "f24/ui/DialogoF24Semplificato.h"

#include "core/ui/Gestori.h"
#include "platform/Formati.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vx::f24 {

namespace {

// The text is what the user sees; the code travels as the combo's item data and is what ends up in
// the row.
struct Scelta {
    const char* testo;
    const char* codice;
};
// The blank entry must stay first: scriviGriglia falls back to index 0 for a section it does not
// find.
constexpr Scelta Sezioni[] = {{"", ""}, {"ERARIO", "ER"}, {"REGIONE", "RG"}, {"ENTE LOCALE", "EL"}};

// These columns get the "." conversion while typing and refresh the balance when they change.
bool ColonnaImporto(int c)
{
    using F = TStampaModelloF24SemplificatoForm;
    return c == F::Detrazione || c == F::ImportoDebito || c == F::ImportiCredito;
}

// An empty or unreadable text counts as 0, so a half-typed cell cannot stop the balance or the
// print.
double Importo(const QString& testo)
{
    QString t = Formati::senzaMigliaia(testo.trimmed());
    if (t.isEmpty())
        return 0;
    return Formati::leggiNumero(t).value_or(0);
}

// In the amount columns a typed "." is the decimal separator.
class DelegatoImporti : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
        // The editor is also the context object of the connection, so the handler goes away with
        // it.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && ColonnaImporto(i.column()))
            Collega(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                if (!t.contains(u'.'))
                    return;
                // setText moves the cursor to the end, so its position is saved and put back to
                // allow typing in the middle. setText does not emit textEdited, hence the handler
                // does not call itself.
                const int pos = e->cursorPosition();
                QString n = t;
                n.replace(u'.', Formati::SeparatoreDecimale);
                e->setText(n);
                e->setCursorPosition(pos);
            });
        return w;
    }
};

} // namespace

TStampaModelloF24SemplificatoForm::TStampaModelloF24SemplificatoForm(CorsaModelloF24Semplificato& corsa, QWidget* parent)
    : QDialog(parent), m_corsa(corsa)
{
    setObjectName(QStringLiteral("StampaModelloF24SemplificatoForm"));
    setWindowTitle(QStringLiteral("Stampa Modello F24 semplificato"));
    auto* v = new QVBoxLayout(this);
    m_griglia = new QTableWidget(RigheF24Semplificato, Colonne, this);
    m_griglia->setHorizontalHeaderLabels({"Sezione", "Cod. tributo", "Codice ente", "Ravv.", "Immob. variati", "Acc.", "Saldo",
                                          "Num. immob.", "Rateazione mese rif.", "Anno di riferimento", "Detrazione",
                                          "Importi a debito versati", "Importi a credito compensati"});
    // The view does not take ownership of a delegate; the grid as parent is what deletes it.
    m_griglia->setItemDelegate(new DelegatoImporti(m_griglia));
    m_griglia->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    v->addWidget(m_griglia);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Saldo finale:"), this));
    m_saldo = new QLineEdit(this);
    m_saldo->setReadOnly(true);
    m_saldo->setAlignment(Qt::AlignRight);
    h->addWidget(m_saldo);
    h->addStretch();
    m_stampa = new QPushButton(QStringLiteral("Stampa"), this);
    m_annulla = new QPushButton(QStringLiteral("Annulla"), this);
    h->addWidget(m_stampa);
    h->addWidget(m_annulla);
    v->addLayout(h);
    resize(1100, 420);

    // The grid is filled and summed before itemChanged is connected, so the initial writing does
    // not recompute the balance cell by cell.
    scriviGriglia();
    AggiornaSaldo();
    Collega(m_griglia, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (!m_scrivendo && ColonnaImporto(i->column()))
            AggiornaSaldo();
    });
    Collega(m_stampa, &QPushButton::clicked, this, &TStampaModelloF24SemplificatoForm::cxButtonSTAMPAClick);
    Collega(m_annulla, &QPushButton::clicked, this, [this] { reject(); });
}

void TStampaModelloF24SemplificatoForm::scriviGriglia()
{
    // While this flag is set the itemChanged handler leaves the balance alone.
    m_scrivendo = true;
    const auto& righe = m_corsa.modello.righe;
    for (int r = 0; r < RigheF24Semplificato; ++r) {
        // The grid has a fixed number of rows; with 3 rows in the model, those from index 3 on are
        // shown blank.
        const RigaF24 x = r < int(righe.size()) ? righe[size_t(r)] : RigaF24{};
        auto* sezione = new QComboBox(m_griglia);
        for (const Scelta& s : Sezioni)
            sezione->addItem(QString::fromLatin1(s.testo), QString::fromLatin1(s.codice));
        const int i = sezione->findData(x.sezione.trimmed());
        sezione->setCurrentIndex(i < 0 ? 0 : i);
        // The section is a cell widget, not an item, so LeggiGriglia reads it through cellWidget.
        m_griglia->setCellWidget(r, Sezione, sezione);
        auto testo = [&](int c, const QString& t) { m_griglia->setItem(r, c, new QTableWidgetItem(t)); };
        auto segno = [&](int c, bool on) {
            auto* it = new QTableWidgetItem;
            // Without the editable flag the cell can be ticked but not typed into.
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            m_griglia->setItem(r, c, it);
        };
        auto importo = [&](int c, double v) { testo(c, Formati::numeroVuotoSeZero(v, 2)); };
        testo(CodTrib, x.codTrib);
        testo(CodEnte, x.codEnte);
        segno(Ravv, x.ravv);
        segno(ImmVariati, x.immVariati);
        segno(Acconto, x.acconto);
        segno(Saldo, x.saldo);
        testo(NumImmob, x.numImmob ? QString::number(x.numImmob) : QString());
        testo(Rateazione, x.rateazione);
        testo(AnnoRif, x.annoRif);
        importo(Detrazione, x.detrazione);
        importo(ImportoDebito, x.importoDebito);
        importo(ImportiCredito, x.importiCredito);
    }
    m_scrivendo = false;
}

void TStampaModelloF24SemplificatoForm::LeggiGriglia()
{
    auto& righe = m_corsa.modello.righe;
    // The model grows to the full grid, so rows left blank are stored too, as blank rows.
    righe.resize(RigheF24Semplificato);
    for (int r = 0; r < RigheF24Semplificato; ++r) {
        RigaF24& x = righe[size_t(r)];
        auto testo = [&](int c) {
            QTableWidgetItem* it = m_griglia->item(r, c);
            return it ? it->text().trimmed() : QString();
        };
        auto segno = [&](int c) {
            QTableWidgetItem* it = m_griglia->item(r, c);
            return it && it->checkState() == Qt::Checked;
        };
        auto* sezione = qobject_cast<QComboBox*>(m_griglia->cellWidget(r, Sezione));
        x.sezione = sezione ? sezione->currentData().toString() : QString();
        // Codes longer than four characters are cut here, because the grid's editors set no length
        // limit.
        x.codTrib = testo(CodTrib).left(4);
        x.codEnte = testo(CodEnte).left(4).toUpper();
        x.ravv = segno(Ravv);
        x.immVariati = segno(ImmVariati);
        x.acconto = segno(Acconto);
        x.saldo = segno(Saldo);
        // An empty or unreadable count becomes 0, which scriviGriglia shows as an empty cell.
        x.numImmob = int(Formati::leggiIntero(testo(NumImmob)).value_or(0));
        x.rateazione = testo(Rateazione).left(4);
        x.annoRif = testo(AnnoRif).left(4);
        x.detrazione = Importo(testo(Detrazione));
        x.importoDebito = Importo(testo(ImportoDebito));
        x.importiCredito = Importo(testo(ImportiCredito));
    }
}

void TStampaModelloF24SemplificatoForm::AggiornaSaldo()
{
    double s = 0;
    for (int r = 0; r < RigheF24Semplificato; ++r) {
        auto v = [&](int c) {
            QTableWidgetItem* it = m_griglia->item(r, c);
            return it ? Importo(it->text()) : 0.0;
        };
        // Debits add and credits subtract: 100 of debit and 30 of credit give 70. The deduction
        // does not enter the balance.
        s += v(ImportoDebito) - v(ImportiCredito);
    }
    m_saldo->setText(TestoSaldoFinaleF24(s));
}

void TStampaModelloF24SemplificatoForm::cxButtonSTAMPAClick()
{
    LeggiGriglia();
    AggiornaSaldo();
    // The sign is taken from the formatted balance, so AggiornaSaldo has to run first. On this
    // path the dialog stays open whatever Stampa returns, and the user can correct the rows.
    if (m_saldo->text().contains(u'-')) {
        m_corsa.Stampa(); // refuses with its message
        return;
    }
    // A print that reports failure also leaves the dialog open with the edits in place.
    if (m_corsa.Stampa())
        accept();
}

void EseguiStampaModelloF24Semplificato(CorsaModelloF24Semplificato& corsa, QWidget* parent)
{
    TStampaModelloF24SemplificatoForm f(corsa, parent);
    f.exec();
}

} // namespace vx::f24

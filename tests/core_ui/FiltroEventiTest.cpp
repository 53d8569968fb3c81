/*
 * Checks how an application-wide event filter changes keys, hints, wheel turns and focus changes
 * before the widgets get them. The tests build small windows, send them hand-made events and then
 * read the focus, the texts or the table rows. They share one filter, which is created on first
 * use and stays installed, so a test only adds what belongs to its own window, such as the tables
 * its field commands search. Tests that touch tables also create a temporary installation, and
 * their widgets go away before the tables are closed.
 */
#include "core/DatiMainForm.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "core/ui/EditoreComando.h"
#include "core/ui/FiltroEventi.h"
#include "core/ui/Griglia.h"
#include "core/ui/ModelloTabella.h"
#include "platform/Messaggi.h"
#include "support/Installazione.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// Returns the installed filter, creating it the first time. qApp owns it, and installa() has to
// make it the current one, since the last line dereferences corrente().
FiltroEventiModulo& Filtro()
{
    if (!FiltroEventiModulo::corrente())
        (new FiltroEventiModulo(qApp))->installa();
    return *FiltroEventiModulo::corrente();
}

// Shows a window and waits until it is active, for at most 20 rounds of events. It gives up
// silently, so a test that depends on the focus finds out from its own checks.
void Attiva(QWidget& w)
{
    w.show();
    w.activateWindow();
    for (int i = 0; i < 20 && QApplication::activeWindow() != &w; ++i)
        QApplication::processEvents();
}

// Sends a press and a release straight to `w`. The release goes to the same widget even when the
// press has moved the focus elsewhere.
void Premi(QWidget* w, int tasto, const QString& testo = {}, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QKeyEvent giu(QEvent::KeyPress, tasto, mod, testo);
    QCoreApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, tasto, mod, testo);
    QCoreApplication::sendEvent(w, &su);
}

class FiltroEventiTest : public ::testing::Test {
protected:
    FiltroEventiTest() { Filtro(); }
};

TEST_F(FiltroEventiTest, EnterMovesToTheNextControl)
{
    QWidget w;
    auto* l = new QHBoxLayout(&w);
    // Qt's default tab order is the order of creation, so Enter should go through a, b, memo and c
    // in turn.
    auto* a = new QLineEdit(&w);
    auto* b = new QLineEdit(&w);
    auto* memo = new QPlainTextEdit(&w);
    auto* c = new QLineEdit(&w);
    for (QWidget* x : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(memo), static_cast<QWidget*>(c)})
        l->addWidget(x);
    Attiva(w);
    a->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), a);
    Premi(a, Qt::Key_Return, "\r");
    EXPECT_EQ(QApplication::focusWidget(), b);
    Premi(b, Qt::Key_Enter, "\r");
    EXPECT_EQ(QApplication::focusWidget(), memo);
    // in a memo Enter moves on too; Ctrl+Enter stays with the memo
    Premi(memo, Qt::Key_Return, "\r", Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    Premi(memo, Qt::Key_Return, "\r");
    EXPECT_EQ(QApplication::focusWidget(), c);
    // The simulated Enter carries the text "\r"; its absence shows that the key was consumed and
    // not typed into the memo.
    EXPECT_FALSE(memo->toPlainText().contains(u'\r'));
}

TEST_F(FiltroEventiTest, EnterPressesTheDefaultButtonOfADialog)
{
    QDialog d;
    auto* l = new QHBoxLayout(&d);
    auto* e = new QLineEdit(&d);
    // A second editor gives Enter somewhere to go: if it merely moved the focus, the dialog would
    // not be accepted.
    auto* altro = new QLineEdit(&d);
    auto* ok = new QPushButton("OK", &d);
    l->addWidget(e);
    l->addWidget(altro);
    l->addWidget(ok);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    Attiva(d);
    e->setFocus();
    Premi(e, Qt::Key_Return, "\r");
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(FiltroEventiTest, PointBecomesCommaOnlyInDecimalEditors)
{
    QWidget w;
    auto* l = new QHBoxLayout(&w);
    auto* testo = new QLineEdit(&w);
    auto* importo = new QLineEdit(&w);
    // This property marks a plain editor as decimal; `testo` lacks it and keeps its point.
    importo->setProperty(ProprietaDecimale, true);
    auto* spin = new QDoubleSpinBox(&w);
    // With the Italian locale the decimal separator is the comma, so the typed point must arrive
    // as a comma for 3.75 to be read.
    spin->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    spin->setDecimals(2);
    l->addWidget(testo);
    l->addWidget(importo);
    l->addWidget(spin);
    Attiva(w);
    for (QLineEdit* e : {testo, importo}) {
        e->setFocus();
        // Digits map to their key codes by offset, so '2' becomes Qt::Key_0 + 2, while the point
        // has its own key.
        for (const char* c : {"1", "2", ".", "5"})
            Premi(e, c[0] == '.' ? Qt::Key_Period : Qt::Key_0 + (c[0] - '0'), QString::fromLatin1(c));
    }
    EXPECT_EQ(testo->text(), "12.5");
    EXPECT_EQ(importo->text(), "12,5");
    spin->setFocus();
    // The selection makes the first digit replace the initial value instead of being added to it.
    spin->selectAll();
    QWidget* dentro = QApplication::focusWidget();
    for (const char* c : {"3", ".", "7", "5"})
        Premi(dentro, c[0] == '.' ? Qt::Key_Period : Qt::Key_0 + (c[0] - '0'), QString::fromLatin1(c));
    // Makes the spin box parse its text now, so value() does not lag behind the typing.
    spin->interpretText();
    EXPECT_DOUBLE_EQ(spin->value(), 3.75);
}

// A data-aware line editor of a given kind, bound to a decimal field or not.
struct EditoreTipoProva : QLineEdit, InterfacciaEditoreDati {
    EditoreTipoProva(TipoEditore t, bool d, QWidget* parent) : QLineEdit(parent), tipo(t), decimale(d) {}
    TipoEditore tipo;
    bool decimale;
    TipoEditore tipoEditore() const override { return tipo; }
    // No table is bound, so the outcome rests on the editor's kind and on the decimal flag.
    db::Table* tabellaEditore() const override { return nullptr; }
    bool campoDecimale() const override { return decimale; }
};

TEST_F(FiltroEventiTest, PointInBoundEditorsByKindAndField)
{
    struct Caso {
        const char* nome;
        TipoEditore tipo;
        bool decimale;
        const char* atteso;
    };
    // Text and button editors turn the point into a comma when their field is decimal; combo and
    // lookup editors keep it even then.
    const Caso casi[] = {
        {"testo su importo", TipoEditore::TestoDB, true, "12,5"},
        {"testo su stringa", TipoEditore::TestoDB, false, "12.5"},
        {"pulsante su importo", TipoEditore::PulsanteDB, true, "12,5"},
        {"pulsante su stringa", TipoEditore::PulsanteDB, false, "12.5"},
        {"combo su importo", TipoEditore::ComboDB, true, "12.5"},
        {"lookup su importo", TipoEditore::LookupDB, true, "12.5"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QWidget w;
        auto* l = new QHBoxLayout(&w);
        auto* e = new EditoreTipoProva(c.tipo, c.decimale, &w);
        l->addWidget(e);
        Attiva(w);
        e->setFocus();
        for (const char* t : {"1", "2", ".", "5"})
            Premi(e, t[0] == '.' ? Qt::Key_Period : Qt::Key_0 + (t[0] - '0'), QString::fromLatin1(t));
        EXPECT_EQ(e->text(), c.atteso);
    }
}

TEST_F(FiltroEventiTest, FieldCommandHintsAreNotShownOthersAre)
{
    QWidget w;
    auto* cap = new QLineEdit(&w);
    ImpostaHint(cap, "TROVACAP;LDIRES;CAPDIRES");
    auto* piva = new QLineEdit(&w);
    ImpostaHint(piva, "VERIFICAPIVA;PIVA");
    // The filter is called directly here: true means the event is swallowed and the hint stays
    // hidden, false that it goes on to the widget.
    QHelpEvent suggerimento(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    EXPECT_TRUE(Filtro().eventFilter(cap, &suggerimento));
    EXPECT_FALSE(Filtro().eventFilter(piva, &suggerimento));
    // A status tip carries its text in the event, so the same two hints are tried again through
    // that route.
    QStatusTipEvent comando("TROVACAP;LDIRES;CAPDIRES");
    QStatusTipEvent normale("VERIFICAPIVA;PIVA");
    EXPECT_TRUE(Filtro().eventFilter(cap, &comando));
    EXPECT_FALSE(Filtro().eventFilter(piva, &normale));
}

TEST_F(FiltroEventiTest, WheelOnAGridMovesOneRecord)
{
    test::InstallazioneProva inst;
    db::Table t;
    ApriTabella(t, DataPath, QString(), "SOGGETTI");
    for (const char* c : {"A", "B", "C"}) {
        t.append();
        t["COGNOME-RAGSOC"] = c;
        t.post();
    }
    t.first();
    {
        // The grid and the model it owns live in an inner block, so both are gone before the table
        // they read is closed.
        Griglia g("cxGridSOGGETTI");
        g.impostaModello(new ModelloTabella(t, {{"COGNOME-RAGSOC", "Cognome", {}, 0}}, &g));
        g.resize(300, 200);
        g.show();
        // All three rows are selected first, so the check after the wheel shows that the selection
        // shrinks to the current record.
        g.selectAll();
        // One wheel notch is 120 units of angle delta; the negative sign turns it towards the user
        // and so to the next record.
        QWheelEvent giu(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(g.viewport(), &giu);
        EXPECT_EQ(t["COGNOME-RAGSOC"].asString(), "B");
        EXPECT_EQ(g.righeSelezionate(), QList<int>{1});
        QWheelEvent su(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(g.viewport(), &su);
        EXPECT_EQ(t["COGNOME-RAGSOC"].asString(), "A");
    }
    t.close();
}

// A text editor bound to a field, as the data-aware editors are.
class EditoreProva : public QLineEdit, public InterfacciaEditoreDati {
public:
    EditoreProva(db::Table& t, const QString& campo, TipoEditore tipo, QWidget* p) : QLineEdit(p), m_t(t), m_campo(campo), m_tipo(tipo) {}
    TipoEditore tipoEditore() const override { return m_tipo; }
    db::Table* tabellaEditore() const override { return &m_t; }
    // Writes the text into the field as the data-aware editors do; the table has to be in edit
    // mode before the assignment.
    void aggiornaCampo() override
    {
        m_t.edit();
        m_t[m_campo] = text();
    }
    db::Table& m_t;
    QString m_campo;
    TipoEditore m_tipo;
};

TEST_F(FiltroEventiTest, LeavingAnEditorRunsItsFieldCommand)
{
    test::InstallazioneProva inst;
    DatiMainForm dati;
    {
        db::Table c;
        // The commune is written through a local table that is gone before the window's own table
        // opens the same data.
        ApriTabella(c, SystemPath, QString(), "COMUNI");
        c.append();
        c["COMUNE"] = "MILANO";
        c["PROVINCIA"] = "MI";
        c["CAP"] = "20100";
        c.post();
    }
    ApriTabella(dati.DBISAMTableCOMUNI, SystemPath, QString(), "COMUNI");
    ApriTabella(dati.DBISAMTableSOGGETTI, DataPath, QString(), "SOGGETTI");
    db::Table& s = dati.DBISAMTableSOGGETTI;
    // An empty posted taxpayer gives the editors a current row to write into.
    s.append();
    s.post();
    {
        QWidget w;
        // Field commands need the archive and the commune table, which are registered for the
        // window that holds the editors.
        FiltroEventiModulo::corrente()->impostaContestoComandi(&w, {&inst.archivio, &dati.DBISAMTableCOMUNI});
        auto* l = new QHBoxLayout(&w);
        auto* citta = new EditoreProva(s, "LDIRES", TipoEditore::LookupDB, &w);
        // The hint holds the command, the field with the city and the field to fill: MILANO in
        // LDIRES puts MI into PDIRES.
        ImpostaHint(citta, "TROVAPROVINCIA;LDIRES;PDIRES");
        auto* combo = new QComboBox(&w);
        combo->setObjectName("cxComboBoxCITTA");
        combo->setEditable(true);
        combo->setEditText("MILANO");
        auto* cap = new QLineEdit(&w);
        // The fourth part names the control that supplies the city, found by its object name; the
        // postal code ends up in the editor itself.
        ImpostaHint(cap, "TROVACAP;X;Y;cxComboBoxCITTA");
        auto* errato = new EditoreProva(s, "LDIRES", TipoEditore::LookupDB, &w);
        ImpostaHint(errato, "TROVAPROVINCIA;LDIRES;NONESISTE");
        for (QWidget* x : {static_cast<QWidget*>(citta), static_cast<QWidget*>(combo), static_cast<QWidget*>(cap), static_cast<QWidget*>(errato)})
            l->addWidget(x);

        citta->setText("MILANO");
        QFocusEvent via(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(citta, &via);
        // The command leaves the record in edit mode, so posting is up to the test.
        EXPECT_EQ(s.state(), db::TableState::Edit);
        EXPECT_EQ(s["PDIRES"].asString(), "MI");
        s.post();

        // the window losing focus is not leaving the editor
        s.edit();
        // Cleared so that a command run by mistake would show, by bringing MI back.
        s["PDIRES"] = "";
        s.post();
        QFocusEvent finestra(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(citta, &finestra);
        EXPECT_EQ(s["PDIRES"].asString(), "");

        QCoreApplication::sendEvent(cap, &via);
        EXPECT_EQ(cap->text(), "20100");

        // an error is shown, not thrown into the event loop
        struct Box : InterfacciaMessaggi {
            QStringList testi;
            Pulsante mostra(const RichiestaMessaggio& r) override
            {
                testi << r.testo;
                return Pulsante::Ok;
            }
            void segnaleAcustico() override {}
        } box;
        // Routes the messages to `box` while it lives; `box` is declared first and so outlasts it.
        MessaggiImpostati impostati(box);
        EXPECT_NO_THROW(QCoreApplication::sendEvent(errato, &via));
        ASSERT_EQ(box.testi.size(), 1);
        EXPECT_TRUE(box.testi[0].contains("NONESISTE"));
        // Leaving the editor had opened the record for editing, so the change is dropped before
        // the tables are closed.
        s.cancel();
    }
    dati.ChiudiTutte();
}

} // namespace

/*
 * Runs the message functions against real modal Qt boxes. Such a call blocks until the box is
 * closed, so a test first starts a polling timer with AgisciSulBox and then makes the call. The
 * timer fires inside the box's own event loop, copies what is shown into a Visto and presses a key
 * or clicks a button, after which the blocked call returns its answer to the test. Starting the
 * timer after the call would leave nobody to close the box. The fixture installs MessaggiQt as the
 * implementation for the duration of a test.
 */
#include "platform/Messaggi.h"
#include "platform/ui/MessaggiQt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace vx;

namespace {

// What the real box looked like when it came up.
struct Visto {
    // Stays false if no box came up in time; the other fields are then just their initial values,
    // so tests assert it before relying on them.
    bool trovato = false;
    // The last two hold captions and remain empty when the box has no default button or no Esc
    // button.
    QString titolo, testo, predefinito, esc;
    QStringList didascalie;
    QMessageBox::Icon icona = QMessageBox::NoIcon;
};

// Waits for the modal message box, notes what it shows and acts on it (a key or a click
// on the button with the given caption). Gives up after a few seconds.
void AgisciSulBox(Visto& visto, std::function<void(QMessageBox&)> azione)
{
    // Both objects live on the heap because this function returns before the box exists. Whichever
    // branch below ends the polling releases them.
    auto* timer = new QTimer;
    auto* tempo = new QElapsedTimer;
    tempo->start();
    timer->setInterval(10);
    // The result is captured by reference, so the caller's Visto must outlive the polling. The
    // action is captured by copy because the parameter is gone when the timer fires.
    QObject::connect(timer, &QTimer::timeout, [timer, tempo, &visto, azione] {
        // Null while no modal widget is up, and also when the active one is not a message box; in
        // both cases the next tick tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (tempo->elapsed() > 5000) {
                timer->stop();
                timer->deleteLater();
                delete tempo;
            }
            return;
        }
        // Polling stops before the action, or a later tick could act on the next box. The timer is
        // released with deleteLater because its own signal is still being delivered; the elapsed
        // timer is a plain object and can go at once.
        timer->stop();
        timer->deleteLater();
        delete tempo;
        visto.trovato = true;
        visto.titolo = box->windowTitle();
        visto.testo = box->text();
        visto.icona = box->icon();
        for (QAbstractButton* b : box->buttons())
            visto.didascalie << b->text();
        // The order of buttons in a box varies with the platform style, so captions are sorted.
        // The ampersand sorts before letters, which puts &No and &Si ahead of Annulla.
        visto.didascalie.sort();
        if (box->defaultButton())
            visto.predefinito = box->defaultButton()->text();
        if (box->escapeButton())
            visto.esc = box->escapeButton()->text();
        // Comes last because the action normally closes the box, and everything worth noting must
        // have been read by then.
        azione(*box);
    });
    timer->start();
}

std::function<void(QMessageBox&)> Tasto(int tasto)
{
    return [tasto](QMessageBox& box) {
        // The event may live on the stack: sendEvent delivers it before returning and does not
        // take ownership.
        QKeyEvent premuto(QEvent::KeyPress, tasto, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &premuto);
    };
}

std::function<void(QMessageBox&)> Clic(const QString& didascalia)
{
    return [didascalia](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == didascalia) {
                // Leaves the loop right after the click, since the click can close the box whose
                // buttons are being walked.
                b->click();
                return;
            }
        // No button has that caption: the box is closed anyway, so the blocked call returns and
        // the test fails on its checks instead of hanging.
        box.done(0);
    };
}

class MessaggiQtTest : public ::testing::Test {
protected:
    MessaggiQt qt;
    // Declared after the implementation it refers to, so it is destroyed first.
    MessaggiImpostati impostati{qt};
    Visto visto;
};

} // namespace

TEST_F(MessaggiQtTest, YesNoClosedWithEscIsNo)
{
    // The default is Si, yet Esc must give No: the two keys follow different buttons.
    AgisciSulBox(visto, Tasto(Qt::Key_Escape));
    EXPECT_FALSE(ChiediConferma("Uscire dal programma?", Pulsante::Si));
    ASSERT_TRUE(visto.trovato);
    EXPECT_EQ(visto.titolo, "Conferma");
    EXPECT_EQ(visto.testo, "Uscire dal programma?");
    EXPECT_EQ(visto.icona, QMessageBox::Question);
    EXPECT_EQ(visto.didascalie, (QStringList{"&No", "&Si"}));
    EXPECT_EQ(visto.predefinito, "&Si");
    EXPECT_EQ(visto.esc, "&No");
}

TEST_F(MessaggiQtTest, EnterOnTheDefaultButton)
{
    // Enter presses the default button, here Annulla, so the answer is false although the user
    // confirmed with the keyboard.
    AgisciSulBox(visto, Tasto(Qt::Key_Return));
    EXPECT_FALSE(ConfermaOkAnnulla("Procedere con il calcolo", Pulsante::Annulla));
    ASSERT_TRUE(visto.trovato);
    EXPECT_EQ(visto.testo, "Procedere con il calcolo.");
    EXPECT_EQ(visto.didascalie, (QStringList{"Annulla", "OK"}));
    EXPECT_EQ(visto.predefinito, "Annulla");
    EXPECT_EQ(visto.esc, "Annulla");

    // A new Visto is needed because captions are appended, not replaced. Key_Enter is the keypad
    // key and must work like Key_Return above.
    Visto ok;
    AgisciSulBox(ok, Tasto(Qt::Key_Enter));
    EXPECT_TRUE(ConfermaOkAnnulla("Procedere?", Pulsante::Ok));
    EXPECT_EQ(ok.predefinito, "OK");
}

TEST_F(MessaggiQtTest, YesNoCancelAnswers)
{
    AgisciSulBox(visto, Tasto(Qt::Key_Escape));
    // With a third button Esc means Annulla, not No as in the two-button question.
    EXPECT_EQ(ChiediSiNoAnnulla("Sovrascrivere?", Pulsante::Si), Pulsante::Annulla);
    EXPECT_EQ(visto.didascalie, (QStringList{"&No", "&Si", "Annulla"}));
    EXPECT_EQ(visto.predefinito, "&Si");

    Visto no;
    AgisciSulBox(no, Clic("&No"));
    EXPECT_EQ(ChiediSiNoAnnulla("Sovrascrivere?", Pulsante::Si), Pulsante::No);
    ASSERT_TRUE(no.trovato);
}

TEST_F(MessaggiQtTest, InformationAndErrorBoxes)
{
    // Esc closes a box whose single button is OK, so the call returns without a click.
    AgisciSulBox(visto, Tasto(Qt::Key_Escape));
    MostraInformazione("Nessun importo da versare");
    ASSERT_TRUE(visto.trovato);
    EXPECT_EQ(visto.titolo, "Informazione");
    EXPECT_EQ(visto.testo, "Nessun importo da versare.");
    EXPECT_EQ(visto.icona, QMessageBox::Information);
    EXPECT_EQ(visto.didascalie, QStringList{"OK"});

    Visto errore;
    AgisciSulBox(errore, Tasto(Qt::Key_Return));
    MostraErrore("Archivio non trovato");
    ASSERT_TRUE(errore.trovato);
    EXPECT_EQ(errore.titolo, "Errore");
    EXPECT_EQ(errore.icona, QMessageBox::Critical);
    EXPECT_EQ(errore.predefinito, "OK");
}

TEST_F(MessaggiQtTest, RenamedCaptionsKeepTheirAnswers)
{
    // The click goes to the new caption, but the answer is the standard button behind it:
    // &Stampante replaces the caption of No, so No comes back.
    AgisciSulBox(visto, Clic("&Stampante"));
    EXPECT_EQ(MessaggioConPulsanti("Dove stampare?", TipoMessaggio::Conferma, Pulsante::Si | Pulsante::No,
                                   {"si", "no"}, {"&Anteprima", "&Stampante"}, "Stampa"),
              Pulsante::No);
    ASSERT_TRUE(visto.trovato);
    EXPECT_EQ(visto.titolo, "Stampa");
    EXPECT_EQ(visto.testo, "Dove stampare?");
    EXPECT_EQ(visto.didascalie, (QStringList{"&Anteprima", "&Stampante"}));
    // The default stays with the button, not with its caption: Si is the default and now reads
    // &Anteprima.
    EXPECT_EQ(visto.predefinito, "&Anteprima");

    Visto tutto;
    AgisciSulBox(tutto, Clic("&Tutto"));
    // Empty lists rename nothing, so the button can be found by its standard caption &Tutto.
    EXPECT_EQ(MessaggioConPulsanti("Copiare", TipoMessaggio::Attenzione, Pulsante::Tutto | Pulsante::Annulla, {},
                                   {}, "Copia"),
              Pulsante::Tutto);
    EXPECT_EQ(tutto.icona, QMessageBox::Warning);
}

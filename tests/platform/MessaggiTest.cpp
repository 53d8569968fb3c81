/*
 * Checks the rules of the message functions without a screen, through a scripted double that
 * records each box and answers from a queue. Answers must be queued before the question is asked,
 * because the call returns the answer directly. The double reports a question with no queued
 * answer, an answer that is not among the buttons, and answers left over when it goes out of
 * scope. Installation is scoped: a nested double takes over and the previous implementation
 * returns afterwards. The tests cover text punctuation, buttons, default and Esc choices, renamed
 * captions and the beep.
 */
#include "platform/Errors.h"
#include "platform/Messaggi.h"
#include "support/MessaggiScriptati.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

using namespace vx;
using vx::test::ConMessaggiScriptati;

namespace {

// Pairs the text given by the caller with the text the box must show.
struct CasoPunto {
    const char* testo;
    const char* mostrato;
};

// A full stop is added unless the text is empty or ends in a question mark, an exclamation mark or
// a full stop. The last character alone decides and nothing is trimmed: a question followed by a
// closing bracket gets a stop, and so does a text ending in a blank or a line break, where the
// stop lands after it.
const CasoPunto casiPunto[] = {
    {"", ""},
    {"Inserire un nuovo comune?", "Inserire un nuovo comune?"},
    {"Chiavi di registro mancanti!", "Chiavi di registro mancanti!"},
    {"Nessun importo da versare", "Nessun importo da versare."},
    {"Elaborazione terminata.", "Elaborazione terminata."},
    {"Sovrascrivere? (Premendo NO verrà creato il documento \"LETTERA_1\")",
     "Sovrascrivere? (Premendo NO verrà creato il documento \"LETTERA_1\")."},
    {"Riga con blank finale ", "Riga con blank finale ."},
    {"Prima riga\n", "Prima riga\n."},
    {"Tre punti...", "Tre punti..."},
};

} // namespace

TEST(Messaggi, FullStopRuleOnTheFiveStandardBoxes)
{
    // The lambdas bring functions with different parameters and results to one signature, so every
    // text can be run through every box. The answers do not matter here and are dropped.
    const std::function<void(const QString&)> box[] = {
        [](const QString& t) { ConfermaOkAnnulla(t, Pulsante::Annulla); },
        [](const QString& t) { ChiediConferma(t, Pulsante::No); },
        [](const QString& t) { ChiediSiNoAnnulla(t, Pulsante::Si); },
        [](const QString& t) { MostraInformazione(t); },
        [](const QString& t) { MostraErrore(t); },
    };
    for (const auto& c : casiPunto) {
        for (size_t i = 0; i < std::size(box); ++i) {
            // A new double for each combination keeps the recorded boxes and the queue apart.
            ConMessaggiScriptati msg;
            msg.premiInvio();
            box[i](QString::fromUtf8(c.testo));
            EXPECT_EQ(msg.ultimo().testo, QString::fromUtf8(c.mostrato)) << "box " << i << ": " << c.testo;
            // Information and error boxes need no scripted answer, so the queued Enter may still
            // be there. Clearing the queue keeps the destructor from reporting it as an answer
            // nobody asked for.
            msg.azzera();
        }
    }
}

TEST(Messaggi, MessaggioConPulsantiShowsTheTextUnchanged)
{
    ConMessaggiScriptati msg;
    for (const auto& c : casiPunto) {
        // The same texts as above arrive untouched: a caller of this function writes its own
        // punctuation. A single OK button is not a question, so nothing is queued.
        MessaggioConPulsanti(QString::fromUtf8(c.testo), TipoMessaggio::Informazione, Pulsante::Ok, {}, {}, "T");
        EXPECT_EQ(msg.ultimo().testo, QString::fromUtf8(c.testo));
    }
}

TEST(Messaggi, KindTitleButtonsDefaultAndEscOfTheStandardBoxes)
{
    ConMessaggiScriptati msg;
    // Three answers for the three questions; the information and error boxes that follow need
    // none.
    msg.premiInvio().premiInvio().premiInvio();
    ConfermaOkAnnulla("a", Pulsante::Annulla);
    ChiediConferma("b", Pulsante::No);
    ChiediSiNoAnnulla("c", Pulsante::Si);
    MostraInformazione("d");
    MostraErrore("e");

    // One row per call above, in the same order, since the loop compares by position.
    struct Atteso {
        TipoMessaggio tipo;
        const char* titolo;
        Pulsanti pulsanti;
        Pulsante predefinito, esc;
        QStringList didascalie;
    };
    // Esc maps to Annulla when it is present, to No in a plain yes or no question, and to OK when
    // that is the only button. The default is what the caller passed, or OK for the boxes without
    // a question.
    const Atteso attesi[] = {
        {TipoMessaggio::Conferma, "Conferma", Pulsante::Ok | Pulsante::Annulla, Pulsante::Annulla, Pulsante::Annulla,
         {"OK", "Annulla"}},
        {TipoMessaggio::Conferma, "Conferma", Pulsante::Si | Pulsante::No, Pulsante::No, Pulsante::No, {"&Si", "&No"}},
        {TipoMessaggio::Conferma, "Conferma", Pulsante::Si | Pulsante::No | Pulsante::Annulla, Pulsante::Si,
         Pulsante::Annulla, {"&Si", "&No", "Annulla"}},
        {TipoMessaggio::Informazione, "Informazione", Pulsante::Ok, Pulsante::Ok, Pulsante::Ok, {"OK"}},
        {TipoMessaggio::Errore, "Errore", Pulsante::Ok, Pulsante::Ok, Pulsante::Ok, {"OK"}},
    };
    // An assertion that stops the test, because the loop indexes the list and must not run past
    // its end.
    ASSERT_EQ(msg.messaggi().size(), 5);
    for (int i = 0; i < 5; ++i) {
        const auto& m = msg.messaggi()[i];
        const Atteso& a = attesi[i];
        EXPECT_EQ(m.tipo, a.tipo) << i;
        EXPECT_EQ(m.titolo, a.titolo) << i;
        EXPECT_EQ(m.pulsanti, a.pulsanti) << i;
        EXPECT_EQ(m.predefinito, a.predefinito) << i;
        EXPECT_EQ(m.esc, a.esc) << i;
        QStringList didascalie;
        // The captions are compared in the order the box holds them, so Si, No, Annulla is part of
        // what is checked.
        for (const auto& d : m.didascalie)
            didascalie << d.second;
        EXPECT_EQ(didascalie, a.didascalie) << i;
    }
}

TEST(Messaggi, AnswersOfTheQuestions)
{
    ConMessaggiScriptati msg;
    msg.premiEsc();
    EXPECT_FALSE(ChiediConferma("Uscire?", Pulsante::Si)) << "Esc on Si/No counts as No";
    msg.premiInvio();
    EXPECT_FALSE(ConfermaOkAnnulla("Procedere?", Pulsante::Annulla)) << "Enter on the default Annulla";
    msg.premiEsc();
    // Esc refuses even when OK is the default, so the default influences Enter and not Esc.
    EXPECT_FALSE(ConfermaOkAnnulla("Procedere?", Pulsante::Ok));
    msg.rispondi(Pulsante::Ok);
    // A scripted button is pressed directly and overrides the default, here OK against a default
    // of Annulla.
    EXPECT_TRUE(ConfermaOkAnnulla("Procedere?", Pulsante::Annulla));
    msg.premiInvio();
    EXPECT_TRUE(ChiediConferma("Aggiornare?", Pulsante::Si));
    msg.rispondi(Pulsante::Si);
    EXPECT_TRUE(ChiediConferma("Cancellare?", Pulsante::No));

    // The queue is consumed in order: Esc gives Annulla, then No is pressed, then Enter takes the
    // default Si.
    msg.premiEsc().rispondi(Pulsante::No).premiInvio();
    EXPECT_EQ(ChiediSiNoAnnulla("Sovrascrivere?", Pulsante::Si), Pulsante::Annulla);
    EXPECT_EQ(ChiediSiNoAnnulla("Sovrascrivere?", Pulsante::Si), Pulsante::No);
    EXPECT_EQ(ChiediSiNoAnnulla("Sovrascrivere?", Pulsante::Si), Pulsante::Si);
}

TEST(Messaggi, DefaultNotAmongTheButtonsLeavesNoDefault)
{
    ConMessaggiScriptati msg;
    // Explicit buttons are scripted because a box without a default has nothing for Enter to
    // press.
    msg.rispondi(Pulsante::Si).rispondi(Pulsante::Ok);
    // Annulla is not offered by a yes or no question, so the default becomes Nessuno and is not
    // moved to another button.
    ChiediConferma("x", Pulsante::Annulla);
    EXPECT_EQ(msg.ultimo().predefinito, Pulsante::Nessuno);
    ConfermaOkAnnulla("x", Pulsante::No);
    EXPECT_EQ(msg.ultimo().predefinito, Pulsante::Nessuno);
}

TEST(Messaggi, MostraErroreBeepsBeforeTheBox)
{
    ConMessaggiScriptati msg;
    MostraInformazione("Fatto");
    MostraErrore("Archivio non trovato");
    ASSERT_EQ(msg.messaggi().size(), 2);
    EXPECT_EQ(msg.messaggi()[0].segnaliPrima, 0) << "information boxes do not beep";
    // The box itself records how many beeps came before it. One here and a total of one afterwards
    // prove that the sound precedes the box and is not repeated after it.
    EXPECT_EQ(msg.messaggi()[1].segnaliPrima, 1);
    EXPECT_EQ(msg.segnaliAcustici(), 1);
}

TEST(Messaggi, MessaggioConPulsantiRenamesByStandardCaption)
{
    ConMessaggiScriptati msg;
    // One answer for each of the three calls below.
    msg.rispondi(Pulsante::No).rispondi(Pulsante::Si).rispondi(Pulsante::Riprova);

    // Lower case, without "&": still matches "&Si"; "Forse" matches nothing.
    EXPECT_EQ(MessaggioConPulsanti("Stampare il documento?", TipoMessaggio::Conferma, Pulsante::Si | Pulsante::No,
                                   {"si", "Forse", "NO"}, {"&Anteprima", "&Mai", "&Stampante"}, "Stampa"),
              Pulsante::No)
        << "a renamed button keeps its standard answer";
    const auto& m = msg.ultimo();
    EXPECT_EQ(m.testo, "Stampare il documento?");
    EXPECT_EQ(m.titolo, "Stampa");
    EXPECT_EQ(m.tipo, TipoMessaggio::Conferma);
    // Names and new captions are paired by position. The first pair matches Si and the third
    // matches No; the second matches no button, so its caption appears nowhere.
    EXPECT_EQ(m.didascalia(Pulsante::Si), "&Anteprima");
    EXPECT_EQ(m.didascalia(Pulsante::No), "&Stampante");
    EXPECT_EQ(m.predefinito, Pulsante::Si) << "no OK: Si is the default";
    // Without Annulla, Esc falls to No.
    EXPECT_EQ(m.esc, Pulsante::No);

    // Swapping two captions: each button is matched once, on its standard caption.
    MessaggioConPulsanti("Scambio", TipoMessaggio::Attenzione, Pulsante::Si | Pulsante::No, {"SI", "NO"},
                         {"&No", "&Si"}, "");
    // Trace of the swap: the first entry turns Si into &No. If the second entry were compared with
    // the captions already changed, it would hit that same button again and turn it back to &Si,
    // leaving both buttons alike.
    EXPECT_EQ(msg.ultimo().didascalia(Pulsante::Si), "&No");
    EXPECT_EQ(msg.ultimo().didascalia(Pulsante::No), "&Si");
    // An empty title is kept as it is and not replaced by the standard title of the kind.
    EXPECT_EQ(msg.ultimo().titolo, "");

    // "No a tutto" has no "&"; Riprova is the default without OK and Si.
    MessaggioConPulsanti("Errore di lettura", TipoMessaggio::Errore,
                         Pulsante::Riprova | Pulsante::Annulla | Pulsante::NoATutto, {"no a tutto", "annulla"},
                         {"Salta tutti", "Interrompi"}, "Lettura");
    const auto& r = msg.ultimo();
    EXPECT_EQ(r.didascalia(Pulsante::NoATutto), "Salta tutti");
    EXPECT_EQ(r.didascalia(Pulsante::Annulla), "Interrompi");
    // A button not mentioned in the list keeps its standard caption.
    EXPECT_EQ(r.didascalia(Pulsante::Riprova), "&Riprova");
    EXPECT_EQ(r.predefinito, Pulsante::Riprova);
    EXPECT_EQ(r.esc, Pulsante::Annulla);
}

TEST(Messaggi, MessaggioConPulsantiDefaultOkFirstAndShortCaptionList)
{
    ConMessaggiScriptati msg;
    // The Enter serves the first box and proves which button is the default; the second box gets
    // an explicit answer.
    msg.premiInvio().rispondi(Pulsante::Si);
    // OK wins over Si and Riprova as the default, whatever else is offered. Two names but one new
    // caption are passed: the first pair renames OK, the second name has no partner.
    EXPECT_EQ(MessaggioConPulsanti("a", TipoMessaggio::Conferma, Pulsante::Si | Pulsante::Ok | Pulsante::Riprova,
                                   {"OK", "&Riprova"}, {"Continua"}, "t"),
              Pulsante::Ok);
    EXPECT_EQ(msg.ultimo().didascalia(Pulsante::Ok), "Continua");
    EXPECT_EQ(msg.ultimo().didascalia(Pulsante::Riprova), "&Riprova") << "no new caption, nothing renamed";
    // Without OK the default falls to Si, ahead of Riprova.
    EXPECT_EQ(MessaggioConPulsanti("b", TipoMessaggio::Conferma, Pulsante::Si | Pulsante::Riprova, {}, {}, "t"),
              Pulsante::Si);
    EXPECT_EQ(msg.ultimo().predefinito, Pulsante::Si);
    EXPECT_EQ(msg.ultimo().esc, Pulsante::Nessuno) << "Esc without Annulla, No or OK does nothing";
}

TEST(Messaggi, WithoutAnImplementationBoxesAreRefused)
{
    // A null pointer removes the implementation. The tests that follow install their own.
    ImpostaMessaggi(nullptr);
    try {
        MostraInformazione("Nessuno risponde");
        FAIL() << "a box without an implementation must not pass silently";
    } catch (const Errore& e) {
        EXPECT_TRUE(e.messaggio().contains("Nessun")) << e.messaggio().toStdString();
        // The error carries the text of the box, so a message that could not be shown still
        // reaches whoever reports the error.
        EXPECT_TRUE(e.messaggio().contains("Nessuno risponde"));
    }
}

TEST(Messaggi, InstallerRestoresThePreviousImplementation)
{
    // Two levels of installation: the outer double is active, the inner one replaces it inside the
    // block and gives it back at the closing brace.
    vx::test::MessaggiScriptati esterno;
    MessaggiImpostati a(esterno);
    {
        ConMessaggiScriptati interno;
        MostraInformazione("dentro");
        EXPECT_EQ(interno.messaggi().size(), 1);
    }
    MostraInformazione("fuori");
    // Exactly one box in the outer double: the one shown inside the block did not reach it as
    // well.
    ASSERT_EQ(esterno.messaggi().size(), 1);
    EXPECT_EQ(esterno.ultimo().testo, "fuori.");
}

TEST(Messaggi, ScriptedDoubleFailsOnUnansweredOrImpossibleQuestions)
{
    ConMessaggiScriptati msg;
    // The macro expects exactly one non-fatal failure containing the given text and absorbs it.
    // The exception matters too: without an answer the double must not return an invented one to
    // the code that asked.
    EXPECT_NONFATAL_FAILURE(
        {
            EXPECT_THROW(ChiediConferma("Domanda imprevista?", Pulsante::No), std::logic_error);
        },
        "domanda senza risposta prevista");
    // Annulla is not offered by the yes or no question below, so this answer cannot be given.
    msg.rispondi(Pulsante::Annulla);
    EXPECT_NONFATAL_FAILURE(
        {
            EXPECT_THROW(ChiediConferma("Si o no?", Pulsante::No), std::logic_error);
        },
        "non è un pulsante");
    // The inner braces end the life of the double within the statement being watched, because the
    // leftover answer is reported by its destructor.
    EXPECT_NONFATAL_FAILURE(
        {
            vx::test::ConMessaggiScriptati avanzo;
            avanzo.rispondi(Pulsante::Si);
        },
        "mai chieste");
}

/*
 * Checks the insert, append, move and delete actions on one taxpayer's property list by looking at
 * the order the rows end up in. The fixture's crea() adds rows lettered from A, remembers their
 * ids and narrows immobili to the taxpayer; sel() turns letters into bookmarks and lettere() reads
 * the list back, so an expected order is a short string. crea() has to run before sel(), which
 * looks the letters up in ids. Questions are answered by ConMessaggiScriptati, whose replies are
 * queued before the call that asks.
 */
#include "ArchivioProva.h"

#include "entry/AzioniGriglia.h"
#include "entry/Immobili.h"
#include "support/MessaggiScriptati.h"

#include <QSet>
#include <gmock/gmock.h>

using namespace vx;
using namespace vx::test;
using ::testing::ElementsAre;

namespace {

// VERDI gets five properties named A..E with ORDINE 1..5 (or the given values).
class OrdineTest : public ArchivioProva {
protected:
    // Entry i gets the letter 'A' + i and ORDINE ordini[i], so {7, 7, 7, 9, 9} puts A, B, C at 7
    // and D, E at 9. ids is appended to and not reset: a second call in the same test needs
    // ids.clear() first, or sel() would still find the rows of the first call.
    void crea(const QList<int>& ordini)
    {
        for (int i = 0; i < ordini.size(); ++i) {
            const qint64 id = aggiungi("IMMOBILI", {{"IDSOGGETTO", verdi}, {"ORDINE", ordini[i]},
                                                    {"UBICAZIONE", QString(QChar('A' + i))}});
            ids << id;
        }
        immobili.setRange({verdi}, {verdi});
    }
    QString lettere() // the list as the grid shows it
    {
        QString s;
        for (const QVariant& v : elenco(verdi, "UBICAZIONE"))
            s += v.toString();
        return s;
    }
    // A bookmark here is the row's IDUNICO: "DB" gives {ids[3], ids[1]}. The order of the letters
    // is kept, so tests can pass a selection in any click order. Letters past the last created row
    // would index outside ids.
    Segnalibri sel(const QString& lettere)
    {
        Segnalibri s;
        for (QChar c : lettere)
            s << ids[c.unicode() - 'A'];
        return s;
    }
    // IDUNICO by letter, index 0 being A. The letter belongs to the row, not to its place, so it
    // stays valid after a move.
    QList<qint64> ids;
};

TEST_F(OrdineTest, InserisciTakesTheCurrentPlaceAndShiftsTheFollowingRows)
{
    crea({1, 2, 3, 4, 5});
    // Row C becomes the current one because the new row takes the place of the current row, here
    // position 3.
    ASSERT_TRUE(immobili.locate("IDUNICO", ids[2]));
    InserisciImmobile(immobili, verdi);
    const qint64 nuovo = immobili["IDUNICO"].asLargeInt();
    EXPECT_EQ(immobili["ORDINE"].asInteger(), 3);
    EXPECT_EQ(immobili["CATASTO"].asString(), "NCEU") << "the new row is the current one";
    // C, D and E went from 3, 4, 5 to 4, 5, 6, so no two rows share a position.
    EXPECT_THAT(elenco(verdi, "ORDINE"), ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_THAT(elenco(verdi, "IDUNICO"), ElementsAre(ids[0], ids[1], nuovo, ids[2], ids[3], ids[4]));

    // Appendi on the properties page: ORDINE = the new IDUNICO, last in the list
    AppendiImmobile(immobili, verdi);
    EXPECT_EQ(immobili["ORDINE"].asLargeInt(), immobili["IDUNICO"].asLargeInt());
    // This works because the new id is larger than 6, the highest ORDINE in the list at this
    // point.
    EXPECT_EQ(elenco(verdi, "IDUNICO").last().toLongLong(), immobili["IDUNICO"].asLargeInt());
}

TEST_F(OrdineTest, InserisciOnAnEmptyListAppends)
{
    // crea() is not called, so the range holds no rows and there is no current row whose place
    // could be taken.
    immobili.setRange({verdi}, {verdi});
    InserisciImmobile(immobili, verdi);
    EXPECT_EQ(immobili.recordCount(), 1);
    EXPECT_EQ(immobili["IDSOGGETTO"].asLargeInt(), verdi);
    const qint64 primo = immobili["IDUNICO"].asLargeInt();
    EXPECT_FALSE(immobili["ORDINE"].isNull()) << "the first row has a position";

    // a second Inserisci on that row still puts the new row before it
    InserisciImmobile(immobili, verdi);
    // The first row needs a real ORDINE for this step: it is the place that the second row takes
    // over.
    const qint64 secondo = immobili["IDUNICO"].asLargeInt();
    EXPECT_THAT(elenco(verdi, "IDUNICO"), ElementsAre(secondo, primo));
}

TEST_F(OrdineTest, SpostaMovesSelectedRowsByGridPosition)
{
    struct Caso {
        const char* selezione; // in selection order
        bool su;
        const char* atteso;
    };
    // The expected strings can be traced as single swaps. "CD" up: C passes B (ACBDE), then D
    // passes B (ACDBE). "BC" down starts from the bottom: C passes D (ABDCE), then B passes D
    // (ADBCE). Taken in the other order, B would only swap with C and the pair would not move
    // together.
    const Caso casi[] = {
        {"A", true, "ABCDE"},   // first row cannot go up
        {"E", false, "ABCDE"},  // last row cannot go down
        {"AC", true, "ABCDE"},  // the top-most selected row is first: nothing moves
        {"C", true, "ACBDE"},
        {"CD", true, "ACDBE"},  // adjacent rows move together
        {"DC", true, "ACDBE"},  // selection order does not matter
        {"BD", false, "ACBED"}, // bottom-up: D first, then B
        {"DB", false, "ACBED"},
        {"BC", false, "ADBCE"},
        {"CB", false, "ADBCE"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.selezione) + (c.su ? " su" : " giu"));
        // The rows of the previous case are deleted one by one, found by id with the range lifted.
        // On the first pass ids is still empty and the loop does nothing.
        immobili.cancelRange();
        for (qint64 id : ids) {
            immobili.locate("IDUNICO", id);
            immobili.deleteRecord();
        }
        ids.clear();
        crea({1, 2, 3, 4, 5});
        const Segnalibri s = sel(c.selezione);
        const Segnalibri dopo = SpostaSelezionati(immobili, s, c.su);
        EXPECT_EQ(lettere(), c.atteso);
        // Compared as sets, because the returned bookmarks may come in another order than the
        // selection.
        EXPECT_EQ(QSet<qint64>(dopo.begin(), dopo.end()), QSet<qint64>(s.begin(), s.end())) << "the same rows stay selected";
    }
}

TEST_F(OrdineTest, SpostaRenumbersRowsSharingAnOrdineFirst)
{
    crea({7, 7, 7, 9, 9}); // an import left equal positions
    ASSERT_EQ(lettere(), "ABCDE");
    // Swapping two equal ORDINE values (7 with 7) would leave the list as it was. The rows
    // therefore have to be numbered 1 to 5 before C can pass B.
    SpostaSelezionati(immobili, sel("C"), true);
    EXPECT_EQ(lettere(), "ACBDE");
    EXPECT_THAT(elenco(verdi, "ORDINE"), ElementsAre(1, 2, 3, 4, 5));
    SpostaSelezionati(immobili, sel("E"), true);
    EXPECT_EQ(lettere(), "ACBED");
}

TEST_F(OrdineTest, EliminaSelezionatiAsksByCountAndCancelKeepsEverything)
{
    crea({1, 2, 3, 4, 5});
    immobili.locate("IDUNICO", ids[0]);
    {
        ConMessaggiScriptati m;
        // The reply is queued before the call, since the question is asked and answered inside
        // EliminaSelezionati.
        m.rispondi(Pulsante::Annulla);
        EXPECT_FALSE(EliminaSelezionati(immobili, sel("BD"), "Eliminare le righe?", "Eliminare la riga?"));
        EXPECT_EQ(m.ultimo().testo, "Eliminare le righe?");
        EXPECT_EQ(m.ultimo().predefinito, Pulsante::Annulla);
    }
    EXPECT_EQ(lettere(), "ABCDE");
    {
        ConMessaggiScriptati m;
        m.rispondi(Pulsante::Ok);
        EXPECT_TRUE(EliminaSelezionati(immobili, sel("BD"), "Eliminare le righe?", "Eliminare la riga?"));
        m.rispondi(Pulsante::Ok);
        // After B and D are gone the current row is E, and the empty selection falls back to it.
        // The single-row text is used.
        EXPECT_TRUE(EliminaSelezionati(immobili, {}, "Eliminare le righe?", "Eliminare la riga?"));
        EXPECT_EQ(m.ultimo().testo, "Eliminare la riga?") << "no selection: the current row";
        EXPECT_EQ(lettere(), "AC") << "no selection: the current row (E, after D went)";
        EXPECT_TRUE(EliminaSelezionati(immobili, sel("A"), "", "")) << "no question with an empty text";
        // Three deletions but two questions: the last call showed none, and no reply was queued
        // for it.
        EXPECT_EQ(m.messaggi().size(), 2);
    }
    EXPECT_EQ(lettere(), "C");
}

} // namespace

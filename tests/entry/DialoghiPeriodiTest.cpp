/*
 * Checks the logic behind the two dialogs that edit a property's periods: ownership shares
 * (PROVENIENZA) and uses (UTILIZZO). A test fills aIDImmobile, here with negative ids, and calls
 * mostra(), which prepares a table in memory; rows are edited there and conferma() checks them,
 * writes the same periods to each listed property and builds a summary text. One property starts
 * with its stored periods, several start with an empty list. LogicaUtilizzo also needs the rates
 * and municipalities tables, set before mostra().
 */
#include "ArchivioProva.h"

#include "entry/DialoghiPeriodi.h"
#include "entry/Periodi.h"
#include "support/MessaggiScriptati.h"

#include <gmock/gmock.h>

using namespace vx;
using namespace vx::test;
using ::testing::ElementsAre;

namespace {

class DialoghiPeriodiTest : public ArchivioProva {
protected:
    // Adds a share with optional dates: a default QDate is invalid and leaves its field empty.
    // IDIMMOBILE stays 0 because the rows in memory do not belong to a property until they are
    // saved.
    void riga(db::Table& m, double quota, const QDate& dal = {}, const QDate& al = {})
    {
        m.append();
        m["IDIMMOBILE"] = QVariant(0);
        m["QUOTA"] = quota;
        if (dal.isValid())
            m["DDIACQ"] = dal;
        if (al.isValid())
            m["DDIVEN"] = al;
        m.post();
    }
    // Adds a period of use; without teste the number of persons is left empty, which differs from
    // a typed 0. Declaring this overload hides the function of the same name in the base class,
    // hence the using declaration below.
    void uso(db::Table& m, const QString& u, const QDate& dal, const QDate& al, QVariant teste = {})
    {
        m.append();
        m["UTILIZZO"] = u;
        m["UTILIZZODAL"] = dal;
        m["UTILIZZOAL"] = al;
        m["NUMEROTESTE"] = teste;
        m.post();
    }
    using ArchivioProva::uso;
    // Goes back to the first row before each deletion, so it does not depend on where the cursor
    // lands after one.
    static void svuota(db::Table& m)
    {
        while (!m.isEmpty()) {
            m.first();
            m.deleteRecord();
        }
    }
};

TEST_F(DialoghiPeriodiTest, OnePropertyLoadsItsSharesAndOkWithNoRowsClearsThem)
{
    LogicaProvenienza d(archivio);
    d.aIDImmobile = {-p1};
    d.mostra();
    EXPECT_EQ(d.aIDImmobile.first(), p1) << "one id is made positive";
    // The fixture gives P1 two stored shares.
    EXPECT_EQ(d.DBISAMTablePROVENIENZA_MEM.recordCount(), 2);
    ASSERT_TRUE(d.copiaAbilitata);
    ASSERT_EQ(d.vociCopia.size(), 2) << "the taxpayer's other properties";
    EXPECT_EQ(d.vociCopia[0].id, p2);
    EXPECT_EQ(d.vociCopia[1].descrizione, "MILANO (MI) NCT");

    ConMessaggiScriptati m;
    m.rispondi(Pulsante::Ok);
    d.DBISAMTablePROVENIENZA_MEM.first();
    // The second bookmark is the first plus 1, which relies on the rows in memory being numbered
    // consecutively. Two bookmarks select the plural text.
    EXPECT_TRUE(d.elimina({d.DBISAMTablePROVENIENZA_MEM.bookmark(), d.DBISAMTablePROVENIENZA_MEM.bookmark() + 1}));
    EXPECT_EQ(m.ultimo().testo, "Eliminare le quote selezionate?");
    EXPECT_TRUE(d.DBISAMTablePROVENIENZA_MEM.isEmpty());
    EXPECT_TRUE(d.okAbilitato()) << "one property may be saved without periods";
    ASSERT_TRUE(d.conferma());
    EXPECT_TRUE(d.lResult);
    EXPECT_EQ(d.cProvenienzaTesto, "");
    // Confirming an empty list removes the stored periods of the property as well.
    EXPECT_TRUE(periodi("PROVENIENZA", p1).isEmpty());
}

TEST_F(DialoghiPeriodiTest, SeveralPropertiesStartEmptyAndGetTheSamePeriods)
{
    LogicaProvenienza d(archivio);
    // Deliberately out of order, to show the sorting checked further down.
    d.aIDImmobile = {-p3, -p1};
    d.mostra();
    EXPECT_TRUE(d.DBISAMTablePROVENIENZA_MEM.isEmpty()) << "nothing is loaded for several properties";
    EXPECT_FALSE(d.okAbilitato());
    // The refusal is in conferma() too and does not rest on the button being disabled.
    EXPECT_FALSE(d.conferma());
    d.appendi();
    EXPECT_TRUE(d.okAbilitato());
    // A new row starts with a share of 100%.
    EXPECT_DOUBLE_EQ(d.DBISAMTablePROVENIENZA_MEM["QUOTA"].asFloat(), 100);
    d.DBISAMTablePROVENIENZA_MEM.edit();
    d.DBISAMTablePROVENIENZA_MEM["QUOTA"] = 50;
    d.DBISAMTablePROVENIENZA_MEM["DDIACQ"] = QDate(2012, 2, 1);
    d.DBISAMTablePROVENIENZA_MEM.post();
    // 50 + 50 stays within 100%, so no question is expected and no reply is prepared.
    riga(d.DBISAMTablePROVENIENZA_MEM, 50, QDate(2013, 3, 15));
    ASSERT_TRUE(d.conferma());
    EXPECT_EQ(d.cProvenienzaTesto, "50% dal 01/02/2012; 50% dal 15/03/2013");
    EXPECT_THAT(d.aIDImmobile, ElementsAre(p1, p3)) << "positive and sorted";
    EXPECT_THAT(periodi("PROVENIENZA", p1), ElementsAre("50;01/02/2012;", "50;15/03/2013;"));
    EXPECT_EQ(periodi("PROVENIENZA", p3), periodi("PROVENIENZA", p1));
}

TEST_F(DialoghiPeriodiTest, ShareChecksAndTexts)
{
    // messaggio is the last text expected when the dialog stays open, null when it closes. chiuso
    // is the expected result of conferma().
    struct Caso {
        QList<double> quote;
        QList<Pulsante> risposte; // to the over-100% question
        bool chiuso;
        const char* messaggio;
    };
    // 60 + 50 = 110 leads to a question, and the reply decides. A share of 0 is refused without a
    // choice. 33.333 + 33.333 + 33.334 makes 100, and the rounding of the doubles must not turn
    // that into more than 100%.
    const Caso casi[] = {
        {{60, 50}, {Pulsante::No}, false,
         "Attenzione la somma delle quote specificate è maggiore del 100%. Proseguire ugualmente?"},
        {{60, 50}, {Pulsante::Si}, true, nullptr},
        {{60, 0}, {}, false, "Non è stata specificata la quota di possesso per uno o più periodi. Impossibile proseguire."},
        {{33.333, 33.333, 33.334}, {}, true, nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.quote.size());
        LogicaProvenienza d(archivio);
        d.aIDImmobile = {-p4};
        d.mostra();
        // mostra() has loaded the stored share of P4, which would otherwise count towards the sum.
        svuota(d.DBISAMTablePROVENIENZA_MEM);
        ConMessaggiScriptati m;
        for (Pulsante r : c.risposte)
            m.rispondi(r);
        // Each row gets its own start date: 1, 2 and 3 January for three shares.
        int giorno = 1;
        for (double q : c.quote)
            riga(d.DBISAMTablePROVENIENZA_MEM, q, QDate(2021, 1, giorno++));
        EXPECT_EQ(d.conferma(), c.chiuso);
        EXPECT_EQ(d.lResult, c.chiuso);
        if (c.messaggio)
            EXPECT_EQ(m.ultimo().testo, c.messaggio);
        else
            EXPECT_TRUE(m.messaggi().isEmpty() || m.ultimo().risposta == Pulsante::Si);
        // After a refusal P4 still has its single stored period, not the rows typed in the dialog.
        EXPECT_EQ(periodi("PROVENIENZA", p4).size(), c.chiuso ? c.quote.size() : 1) << "nothing saved unless closed";
        if (c.chiuso && c.quote.size() == 3) {
            EXPECT_EQ(d.cProvenienzaTesto, "33,333% dal 01/01/2021; 33,333% dal 02/01/2021; 33,334% dal 03/01/2021");
        }
        // put P4 back as it was
        d.chiudi();
        // The next case again expects P4 to hold one period, so whatever was saved is replaced by
        // a single 100% row.
        db::Table p;
        CaricaProvenienza(archivio, p, p4);
        while (!p.isEmpty())
            p.deleteRecord();
        riga(p, 100);
        SalvaProvenienza(archivio, p, p4);
        EliminaCopiaPeriodi(p);
    }
}

TEST_F(DialoghiPeriodiTest, ShareTextShowsTheEndOnlyAfterAStart)
{
    LogicaProvenienza d(archivio);
    d.aIDImmobile = {-p4};
    d.mostra();
    svuota(d.DBISAMTablePROVENIENZA_MEM);
    // This row has an end but no start, and shows up as a bare "100%". The row after it has both
    // and shows both.
    riga(d.DBISAMTablePROVENIENZA_MEM, 100, {}, QDate(2021, 6, 30));
    riga(d.DBISAMTablePROVENIENZA_MEM, 50, QDate(2021, 1, 1), QDate(2021, 6, 30));
    EXPECT_EQ(TestoProvenienza(d.DBISAMTablePROVENIENZA_MEM), "100%; 50% dal 01/01/2021 al 30/06/2021");
}

TEST_F(DialoghiPeriodiTest, FractionInTheQuotaColumnAndTheFractionDialog)
{
    // The result is a percentage with three decimals and a decimal comma. A zero or negative
    // numerator gives an empty text, while 3/2 is shown as 150%.
    EXPECT_EQ(TestoPercentuale(1, 3), "33,333");
    EXPECT_EQ(TestoPercentuale(0, 3), "");
    EXPECT_EQ(TestoPercentuale(-1, 3), "");
    EXPECT_EQ(TestoPercentuale(3, 2), "150,000");
    // Unlike TestoPercentuale, this returns the plain fraction, 0.25 and not 25. A zero
    // denominator gives 0, a value that impostaQuotaDaFrazione ignores.
    EXPECT_DOUBLE_EQ(QuotaDaFrazione(1, 4), 0.25);
    EXPECT_DOUBLE_EQ(QuotaDaFrazione(1, 0), 0);

    LogicaProvenienza d(archivio);
    d.aIDImmobile = {-p4};
    d.mostra();
    // 1/3 x 100 is rounded to three decimals before it is stored, in line with the text shown for
    // the fraction.
    d.impostaQuotaDaFrazione(1.0 / 3);
    EXPECT_DOUBLE_EQ(d.DBISAMTablePROVENIENZA_MEM["QUOTA"].asFloat(), 33.333);
    d.impostaQuotaDaFrazione(0);
    EXPECT_DOUBLE_EQ(d.DBISAMTablePROVENIENZA_MEM["QUOTA"].asFloat(), 33.333) << "0 writes nothing";
}

TEST_F(DialoghiPeriodiTest, CopyFromAnotherPropertyAsksBeforeOverwriting)
{
    LogicaProvenienza d(archivio);
    d.aIDImmobile = {-p3};
    d.mostra();
    EXPECT_TRUE(d.DBISAMTablePROVENIENZA_MEM.isEmpty());
    ASSERT_TRUE(d.copiaDa(p1)) << "an empty list is filled without a question";
    EXPECT_EQ(d.DBISAMTablePROVENIENZA_MEM.recordCount(), 2);
    // The copied rows do not keep the id of P1; they get that of P3 when the dialog is confirmed.
    EXPECT_EQ(d.DBISAMTablePROVENIENZA_MEM["IDIMMOBILE"].asLargeInt(), 0);
    ConMessaggiScriptati m;
    // The list now has rows, so copying again asks first. Cancel keeps the two rows that came from
    // P1.
    m.rispondi(Pulsante::Annulla);
    EXPECT_FALSE(d.copiaDa(p2));
    EXPECT_EQ(m.ultimo().testo, "Sovrascrivere i dati presenti nelle quote di possesso?");
    EXPECT_EQ(d.DBISAMTablePROVENIENZA_MEM.recordCount(), 2);
    ASSERT_TRUE(d.conferma());
    EXPECT_EQ(periodi("PROVENIENZA", p3), periodi("PROVENIENZA", p1));

    LogicaProvenienza ignoto(archivio);
    // For an id without a property there is nothing to copy from, and copying is switched off.
    ignoto.aIDImmobile = {-999};
    ignoto.mostra();
    EXPECT_FALSE(ignoto.copiaAbilitata);
}

TEST_F(DialoghiPeriodiTest, CancelledDialogChangesNothing)
{
    {
        LogicaProvenienza d(archivio);
        d.aIDImmobile = {-p1};
        d.mostra();
        // The row is posted, but just in memory: the stored list still counts two periods
        // afterwards.
        riga(d.DBISAMTablePROVENIENZA_MEM, 10);
        d.chiudi();
    }
    EXPECT_EQ(periodi("PROVENIENZA", p1).size(), 2);
    // The table in memory has to go even when nothing is saved.
    EXPECT_FALSE(db::Database::forFolder("MEMORY")->tableExists("PROVENIENZA"));
}

// Adds what the dialog for uses needs: the rates of ROMA, limited by a range to that municipality,
// and the table of municipalities. The base SetUp() runs first because it prepares the
// installation these tables are opened from.
class UtilizzoTest : public DialoghiPeriodiTest {
protected:
    void SetUp() override
    {
        DialoghiPeriodiTest::SetUp();
        const qint64 roma = AggiungiRomaConUsi(ins.sistema, {"ABITAZIONE PRINCIPALE", "ALTRI FABBRICATI"});
        ApriTabella(aliquote, ins.sistema, "", "ALIQUOTE");
        aliquote.setRange({roma}, {roma});
        ApriTabella(comuni, ins.sistema, "", "COMUNI");
    }
    // The two tables are assigned before mostra(), which uses them to fill the list of uses. They
    // are fixture members and so outlive the dialog objects created inside the tests.
    void apri(LogicaUtilizzo& d, QList<qint64> ids)
    {
        d.aIDImmobile = ids;
        d.DBISAMTableALIQUOTE = &aliquote;
        d.DBISAMTableCOMUNI = &comuni;
        d.mostra();
    }
    db::Table aliquote, comuni;
};

TEST_F(UtilizzoTest, ShowFillsTheUsesAndTheCaption)
{
    LogicaUtilizzo d(archivio);
    apri(d, {-p1});
    EXPECT_EQ(LogicaUtilizzo::Didascalia(), "Periodi di utilizzo - Anno 2021");
    EXPECT_EQ(d.usi, (QStringList{"ABITAZIONE PRINCIPALE", "ALTRI FABBRICATI"}));
    EXPECT_EQ(d.DBISAMTableUTILIZZO_MEM.recordCount(), 1);
    EXPECT_TRUE(d.numeroTesteModificabile());
    EXPECT_EQ(d.DBISAMTableUTILIZZO_MEM["NUMEROTESTE"].asInteger(), 2);
    d.DBISAMTableUTILIZZO_MEM.edit();
    // Assigning the use is enough: the dialog reacts to the change, empties the number of persons
    // and posts the row, so no post() follows here.
    d.DBISAMTableUTILIZZO_MEM["UTILIZZO"] = "ALTRI FABBRICATI";
    EXPECT_EQ(d.DBISAMTableUTILIZZO_MEM.state(), db::TableState::Browse) << "the row is posted";
    EXPECT_TRUE(d.DBISAMTableUTILIZZO_MEM["NUMEROTESTE"].isNull()) << "no persons outside a main residence";
    EXPECT_FALSE(d.numeroTesteModificabile());
}

TEST_F(UtilizzoTest, AppendiStartsAfterTheLastPeriodThatHasAnEnd)
{
    LogicaUtilizzo d(archivio);
    apri(d, {-p4});
    EXPECT_TRUE(d.DBISAMTableUTILIZZO_MEM.isEmpty());
    d.appendi();
    // With no period to follow, the new one covers the whole tax year.
    EXPECT_EQ(d.DBISAMTableUTILIZZO_MEM["UTILIZZODAL"].asDate(), QDate(2021, 1, 1));
    EXPECT_EQ(d.DBISAMTableUTILIZZO_MEM["UTILIZZOAL"].asDate(), QDate(2021, 12, 31));
    d.DBISAMTableUTILIZZO_MEM.edit();
    d.DBISAMTableUTILIZZO_MEM["UTILIZZOAL"] = QDate(2021, 6, 30);
    d.DBISAMTableUTILIZZO_MEM.post();
    d.appendi();
    // The day after 30 June; the end is again the last day of the year.
    EXPECT_EQ(d.DBISAMTableUTILIZZO_MEM["UTILIZZODAL"].asDate(), QDate(2021, 7, 1));
    EXPECT_EQ(d.DBISAMTableUTILIZZO_MEM["UTILIZZOAL"].asDate(), QDate(2021, 12, 31));

    // the last period has no end while the current one has: not the day after an empty date
    d.DBISAMTableUTILIZZO_MEM.edit();
    d.DBISAMTableUTILIZZO_MEM["UTILIZZOAL"].clear();
    d.DBISAMTableUTILIZZO_MEM.post();
    // The cursor is moved to the first row, which ends on 30 June, to show that the new start is
    // not taken from the current row.
    d.DBISAMTableUTILIZZO_MEM.first();
    ASSERT_TRUE(d.DBISAMTableUTILIZZO_MEM["UTILIZZOAL"].asDate().isValid());
    d.appendi();
    // The last period has no end to continue from, so the start falls back to 1 January. Following
    // the current row would have given 1 July.
    EXPECT_EQ(d.DBISAMTableUTILIZZO_MEM["UTILIZZODAL"].asDate(), QDate(2021, 1, 1));
}

TEST_F(UtilizzoTest, OkGivesEachPropertyItsOwnDefaultPersonsOnlyWhereNoneWereTyped)
{
    // P1 is owned 50% (two persons), P3 has no shares (one person), P4 is owned 100%
    LogicaUtilizzo d(archivio);
    apri(d, {-p4, -p3, -p1});
    // A typed 0 and an empty field both count as no persons given and receive the default; the 4
    // in the middle row is kept for each property.
    uso(d.DBISAMTableUTILIZZO_MEM, "ABITAZIONE PRINCIPALE", QDate(2021, 1, 1), QDate(2021, 3, 31), 0);
    uso(d.DBISAMTableUTILIZZO_MEM, "ABITAZIONE PRINCIPALE", QDate(2021, 4, 1), QDate(2021, 8, 31), 4);
    uso(d.DBISAMTableUTILIZZO_MEM, "ABITAZIONE PRINCIPALE", QDate(2021, 9, 1), QDate(2021, 12, 31));
    ASSERT_TRUE(d.conferma());
    EXPECT_EQ(d.cTipo, "ABITAZIONE PRINCIPALE");
    EXPECT_EQ(d.cUtilizzoTesto, "ABITAZIONE PRINCIPALE dal 01/01/2021 al 31/03/2021; ABITAZIONE PRINCIPALE dal "
                                "01/04/2021 al 31/08/2021; ABITAZIONE PRINCIPALE dal 01/09/2021 al 31/12/2021");
    // The default is worked out per property: 2 for P1, and 1 for P3 and P4. The saved periods
    // therefore differ in this number alone.
    EXPECT_THAT(periodi("UTILIZZO", p1),
                ElementsAre("ABITAZIONE PRINCIPALE;01/01/2021;31/03/2021;2", "ABITAZIONE PRINCIPALE;01/04/2021;31/08/2021;4",
                            "ABITAZIONE PRINCIPALE;01/09/2021;31/12/2021;2"));
    EXPECT_THAT(periodi("UTILIZZO", p3),
                ElementsAre("ABITAZIONE PRINCIPALE;01/01/2021;31/03/2021;1", "ABITAZIONE PRINCIPALE;01/04/2021;31/08/2021;4",
                            "ABITAZIONE PRINCIPALE;01/09/2021;31/12/2021;1"));
    EXPECT_THAT(periodi("UTILIZZO", p4),
                ElementsAre("ABITAZIONE PRINCIPALE;01/01/2021;31/03/2021;1", "ABITAZIONE PRINCIPALE;01/04/2021;31/08/2021;4",
                            "ABITAZIONE PRINCIPALE;01/09/2021;31/12/2021;1"));
    EXPECT_FALSE(db::Database::forFolder("MEMORY")->tableExists("PROVENIENZA")) << "the share copy is dropped";
}

TEST_F(UtilizzoTest, CommonUseIsEmptyWhenThePeriodsDiffer)
{
    LogicaUtilizzo d(archivio);
    apri(d, {-p3});
    // P3 already has a period as TERRENI AGRICOLI, so the list now holds two different uses and
    // has no common one to report.
    uso(d.DBISAMTableUTILIZZO_MEM, "ALTRI FABBRICATI", QDate(2021, 1, 1), QDate(2021, 12, 31));
    ASSERT_TRUE(d.conferma());
    EXPECT_EQ(d.cTipo, "") << "TERRENI AGRICOLI, then ALTRI FABBRICATI";
    EXPECT_EQ(periodi("UTILIZZO", p3).size(), 2);
    // The default can be asked for properties the dialog was not opened on: 1 for P4, owned 100%,
    // and 2 for P1, owned 50%.
    EXPECT_EQ(d.testePredefinite(p4), 1);
    EXPECT_EQ(d.testePredefinite(p1), 2);
}

TEST_F(UtilizzoTest, MunicipalRatesNeedTheMunicipality)
{
    {
        ConMessaggiScriptati m;
        LogicaUtilizzo d(archivio);
        apri(d, {-p1});
        int aperture = 0;
        // Stands in for the window with the municipality's details. It takes no argument: comuni
        // must already be on the right row when it is called, which is what the check inside
        // verifies.
        d.dettaglioComuni = [&] {
            ++aperture;
            EXPECT_EQ(comuni["COMUNE"].asString(), "ROMA");
        };
        d.aliquoteComunali();
        EXPECT_EQ(aperture, 1);
        EXPECT_TRUE(m.messaggi().isEmpty());
    }
    {
        ConMessaggiScriptati m;
        LogicaUtilizzo d(archivio);
        apri(d, {-p3}); // MILANO is not in COMUNI
        // No dettaglioComuni is set here: the error box has to come before any attempt to open the
        // details.
        d.aliquoteComunali();
        EXPECT_EQ(m.ultimo().testo, "Comune di ubicazione dell'immobile non correttamente specificato. Impossibile proseguire.");
        EXPECT_EQ(m.ultimo().tipo, TipoMessaggio::Errore);
    }
    {
        // A property without a municipality gets its own message, different from the one for a
        // name that is not in the table.
        imposta("IMMOBILI", p3, "COMUNE", "");
        ConMessaggiScriptati m;
        LogicaUtilizzo d(archivio);
        apri(d, {-p3});
        d.aliquoteComunali();
        EXPECT_EQ(m.ultimo().testo,
                  "Non è stato specificato il comune di ubicazione per l'immobile selezionato. Impossibile proseguire.");
    }
}

} // namespace

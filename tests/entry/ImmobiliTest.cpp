/*
 * Runs the property-entry functions against a small archive and checks both what they return and
 * what they leave in the tables. The fixture adds three municipalities, with rates for ROMA only,
 * to the archive inherited from ArchivioProva. A typical test changes rows with imposta, refreshes
 * immobili so that the open table sees them, calls one function, and reads the result back with
 * valore, periodi or elenco. Functions that ask the user something are answered in advance through
 * ConMessaggiScriptati, and dialogs are replaced by lambdas. The range and current row of
 * immobili, comuni and aliquote carry over from one call to the next, so the order of calls within
 * a test matters.
 */
#include "ArchivioProva.h"

#include "entry/Immobili.h"
#include "support/MessaggiScriptati.h"

#include <gmock/gmock.h>

using namespace vx;
using namespace vx::test;
using ::testing::ElementsAre;

namespace {

// Keeps COMUNI and ALIQUOTE open for the whole test, because the use functions take them as
// arguments and move their cursor and range.
class ImmobiliTest : public ArchivioProva {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the rows added below go into the databases named by
        // its ins member.
        ArchivioProva::SetUp();
        // Only the id of ROMA is kept: it is the one municipality that gets rates, and a rate row
        // points to its municipality by id.
        roma = comune("ROMA", "H501", 0);
        comune("MILANO", "F205", 0);
        // The 2 in ESENTETA is what sets this municipality apart from the other two, which have 0.
        // The panel test moves a plot of land here to make terrenoZaVisibile turn true.
        comune("PARZIALE", "Z001", 2);
        for (const char* d : {"ABITAZIONE PRINCIPALE", "ALTRI FABBRICATI", "AREE FABBRICABILI"})
            aliquota(roma, d);
        ApriTabella(comuni, ins.sistema, "", "COMUNI");
        ApriTabella(aliquote, ins.sistema, "", "ALIQUOTE");
    }
    void TearDown() override
    {
        // Both tables are closed before the base class takes its archive down, the reverse of the
        // order in SetUp.
        comuni.close();
        aliquote.close();
        ArchivioProva::TearDown();
    }
    // Adds one municipality through a table of its own and returns the new row's id, read from the
    // same table object that posted it.
    qint64 comune(const QString& nome, const QString& codice, int esenteTa)
    {
        db::Table c;
        ApriTabella(c, ins.sistema, "", "COMUNI");
        c.append();
        c["COMUNE"] = nome;
        c["CODICE"] = codice;
        c["ESENTETA"] = esenteTa;
        c.post();
        return c.lastAutoInc();
    }
    // The rate is tied to its municipality by IDCOMUNE alone, so the municipality must have been
    // added first.
    void aliquota(qint64 idComune, const QString& descrizione)
    {
        db::Table a;
        ApriTabella(a, ins.sistema, "", "ALIQUOTE");
        a.append();
        a["IDCOMUNE"] = idComune;
        a["DESCRIZIONE"] = descrizione;
        a.post();
    }
    // Makes a property current, which works only if it lies inside the range set on immobili. A
    // failed ASSERT_TRUE returns from this helper alone, not from the calling test.
    void vai(qint64 id) { ASSERT_TRUE(immobili.locate("IDUNICO", id)); }

    db::Table comuni, aliquote;
    qint64 roma = 0;
};

TEST_F(ImmobiliTest, NewPropertyIsSimplifiedWithFullShareAndNoReduction)
{
    // The range selects the taxpayer whose properties are listed; the new row must come out with
    // that same IDSOGGETTO.
    immobili.setRange({verdi}, {verdi});
    AppendiImmobile(immobili, verdi);
    EXPECT_EQ(immobili["IDSOGGETTO"].asLargeInt(), verdi);
    EXPECT_TRUE(immobili["CALCOLO"].asBoolean());
    EXPECT_EQ(immobili["CATASTO"].asString(), "NCEU");
    EXPECT_DOUBLE_EQ(immobili["SIMPLEQUOTA"].asFloat(), 100);
    EXPECT_EQ(immobili["SIMPLERIDUZIONE"].asString(), "NESSUNA");
    // The third argument is a callback that receives a string and returns a number. A constant 0
    // keeps its answer the same whatever it is asked.
    const StatoPannelloImmobile s = CalcolaStatoPannello(archivio, immobili, [](const QString&) { return 0; });
    // The simplified and the detailed period controls exclude each other here: a new property
    // shows the first and hides the second, while the detailed land in the next test shows the
    // periods.
    EXPECT_TRUE(s.semplificatoVisibile);
    EXPECT_FALSE(s.periodiVisibili);
    EXPECT_TRUE(s.valoreSolaLettura);
    EXPECT_TRUE(s.porzioneAbPrincVisibile);
    EXPECT_FALSE(s.terrenoImpAgricoloVisibile);
    EXPECT_FALSE(s.riduzionePercModificabile);
}

TEST_F(ImmobiliTest, PanelFollowsRegisterCategoryAndMunicipality)
{
    vai(p3); // land in MILANO
    StatoPannelloImmobile s = CalcolaStatoPannello(archivio, immobili);
    EXPECT_TRUE(s.terrenoImpAgricoloVisibile);
    EXPECT_FALSE(s.porzioneAbPrincVisibile);
    EXPECT_FALSE(s.terrenoZaVisibile);
    EXPECT_TRUE(s.periodiVisibili);
    // imposta changes the stored row and not the copy held by immobili, so the refresh has to come
    // before the panel state is computed again.
    imposta("IMMOBILI", p3, "COMUNE", "PARZIALE");
    immobili.refresh();
    EXPECT_TRUE(CalcolaStatoPannello(archivio, immobili).terrenoZaVisibile) << "partially delimited municipality";

    vai(p1);
    EXPECT_FALSE(CalcolaStatoPannello(archivio, immobili).calcolaCatDVisibile);
    // These changes are never posted. CalcolaStatoPannello must therefore read the values being
    // edited, so that the panel follows the user's typing, and the cancel at the end puts the row
    // back.
    immobili.edit();
    immobili["CATEGORIA"] = "D/1";
    immobili["SIMPLETIPO"] = "ABITAZIONE PRINCIPALE - COOP/IACP";
    immobili["CATASTO"] = "";
    s = CalcolaStatoPannello(archivio, immobili);
    EXPECT_TRUE(s.calcolaCatDVisibile);
    EXPECT_TRUE(s.numeroTesteVisibile);
    EXPECT_TRUE(s.porzioneAbPrincVisibile) << "any register but land";
    immobili.cancel();
}

TEST_F(ImmobiliTest, SimplifiedReductionSetsItsPercentage)
{
    // An empty QVariant as atteso means that the percentage must end up null, which is different
    // from 0.
    struct Caso {
        const char* riduzione;
        QVariant atteso;
    };
    const Caso casi[] = {
        {"NESSUNA", QVariant()},
        {"", QVariant()},
        {"FABBRICATO INAGIBILE/INABITABILE", 50.0},
        {"FABBRICATO DI INTERESSE STORICO/ARTISTICO", 50.0},
        {"IMMOBILE ESENTE", 100.0},
        {"IMMOBILE IN COMODATO USO A PARENTI ENTRO 1° GRADO", 50.0},
        {"IMMOBILE STORICO IN COMODATO USO A PARENTI ENTRO 1° GRADO", 75.0},
        {"ALTRO", 12.5}, // the typed percentage stays
    };
    vai(p2);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.riduzione);
        immobili.edit();
        // Every case starts from 12.5, a figure that no fixed reduction uses. A cleared field, an
        // overwritten one and an untouched one can then be told apart: NESSUNA gives null,
        // IMMOBILE ESENTE gives 100, ALTRO leaves 12.5.
        immobili["SIMPLERIDUZIONEPERC"] = 12.5;
        // The texts contain a degree sign, so they are decoded explicitly as UTF-8 to match the
        // stored wording.
        immobili["SIMPLERIDUZIONE"] = QString::fromUtf8(c.riduzione);
        ReazioneRiduzioneSemplificata(immobili);
        EXPECT_EQ(immobili["SIMPLERIDUZIONEPERC"].value(), c.atteso);
        // The percentage can be typed only for ALTRO; for the other choices it follows from the
        // reduction.
        EXPECT_EQ(CalcolaStatoPannello(archivio, immobili, [](const QString&) { return 0; }).riduzionePercModificabile,
                  QString(c.riduzione) == "ALTRO");
        immobili.post();
    }
    // The loop ended on ALTRO with 12.5. The reduction now changes to IMMOBILE ESENTE and is
    // posted without calling the reaction, so a reaction that acted outside edit mode would show
    // up as 100 instead of 12.5.
    immobili.edit();
    immobili["SIMPLERIDUZIONE"] = "IMMOBILE ESENTE";
    immobili.post();
    ReazioneRiduzioneSemplificata(immobili);
    EXPECT_EQ(immobili.state(), db::TableState::Browse) << "a browsing table is not touched";
    EXPECT_DOUBLE_EQ(immobili["SIMPLERIDUZIONEPERC"].asFloat(), 12.5);
}

TEST_F(ImmobiliTest, SimplifiedUsesComeFromTheMunicipalityRates)
{
    // The lower-case name still finds ROMA, and the uses are the descriptions of its rate rows.
    EXPECT_EQ(UsiSemplificati(comuni, aliquote, "roma"),
              (QStringList{"ABITAZIONE PRINCIPALE", "ALTRI FABBRICATI", "AREE FABBRICABILI"}));
    EXPECT_TRUE(aliquote.hasRange()) << "the range stays set";
    // An unknown or empty municipality gives an empty list, not the rates of some other
    // municipality.
    EXPECT_TRUE(UsiSemplificati(comuni, aliquote, "ATLANTIDE").isEmpty());
    EXPECT_TRUE(UsiSemplificati(comuni, aliquote, "").isEmpty());
    // An empty result means that the municipality is valid. A missing name and an unknown name
    // have separate messages, so the user learns which of the two to correct.
    EXPECT_EQ(VerificaComuneImmobile(comuni, ""),
              "Non è stato specificato il comune di ubicazione per l'immobile selezionato. Impossibile proseguire");
    EXPECT_EQ(VerificaComuneImmobile(comuni, "ATLANTIDE"),
              "Comune di ubicazione dell'immobile non correttamente specificato. Impossibile proseguire");
    EXPECT_EQ(VerificaComuneImmobile(comuni, "MILANO"), "");
    // A successful check also leaves COMUNI on the row it found, so the caller can read further
    // fields such as CODICE.
    EXPECT_EQ(comuni["CODICE"].asString(), "F205");

    ConMessaggiScriptati m;
    // The cursor is placed on MILANO before searching for ROMA, so a search that forgot to go back
    // would be noticed.
    comuni.first();
    QString cercato;
    m.rispondi(Pulsante::Ok);
    CercaDeliberaComune(comuni, "ROMA", [&](const QString& codice, const QString& nome) { cercato = codice + " " + nome; });
    EXPECT_EQ(cercato, "H501 ROMA");
    EXPECT_EQ(comuni["COMUNE"].asString(), "MILANO") << "the position of COMUNI is restored";
    // Without a name there is nothing to search for: the callback must not run, and the user gets
    // an information message instead.
    CercaDeliberaComune(comuni, "", [&](const QString&, const QString&) { FAIL(); });
    EXPECT_EQ(m.ultimo().tipo, TipoMessaggio::Informazione);
}

// p2 is a simplified property with a 33% share and a 50% reduction, and p1 is a detailed one.
// Giving both a share text must turn p2 into a detailed property without losing what its
// simplified fields said.
TEST_F(ImmobiliTest, SharesOfASimplifiedMainResidenceBecomeAUsePeriod)
{
    imposta("IMMOBILI", p2, "SIMPLETIPO", "ABITAZIONE PRINCIPALE");
    imposta("IMMOBILI", p2, "SIMPLEQUOTA", 33);
    imposta("IMMOBILI", p2, "SIMPLERIDUZIONEPERC", 50);
    immobili.refresh();
    QList<qint64> passati;
    // The lambda stands in for the shares dialog. Returning true confirms it, and the text it
    // leaves in testo is written to every selected property.
    const bool ok = AssegnaQuotePossesso(archivio, immobili, {p2, p1}, [&](QString& testo, const QList<qint64>& ids) {
        passati = ids;
        testo = "33% dal 01/01/2021";
        return true;
    });
    ASSERT_TRUE(ok);
    // The selection was given as p2, p1, but the dialog receives -p1, -p2: the order follows the
    // grid and not the order of selection.
    EXPECT_THAT(passati, ElementsAre(-p1, -p2)) << "negated ids, in grid order";
    EXPECT_EQ(valore("IMMOBILI", p1, "PROVENIENZATESTO").toString(), "33% dal 01/01/2021");
    EXPECT_EQ(valore("IMMOBILI", p1, "SIMPLEINPUT").toBool(), false);
    EXPECT_EQ(periodi("UTILIZZO", p1).size(), 1) << "a detailed property keeps its uses";
    EXPECT_EQ(valore("IMMOBILI", p2, "PROVENIENZATESTO").toString(), "33% dal 01/01/2021");
    EXPECT_FALSE(valore("IMMOBILI", p2, "SIMPLEINPUT").toBool());
    EXPECT_EQ(valore("IMMOBILI", p2, "TIPO").toString(), "ABITAZIONE PRINCIPALE");
    EXPECT_EQ(valore("IMMOBILI", p2, "UTILIZZOTESTO").toString(), "ABITAZIONE PRINCIPALE dal 01/01/2021 al 31/12/2021");
    // The last field is the number of persons, derived from the share: 100 / 33 = 3.03, which
    // becomes 3. The dates cover the whole of 2021.
    EXPECT_THAT(periodi("UTILIZZO", p2), ElementsAre("ABITAZIONE PRINCIPALE;01/01/2021;31/12/2021;3"))
        << "100 / 33 persons, replacing the old use row";
    // The reduction is not among the fields that periodi returns, so the use row is read directly,
    // with the range narrowed to p2.
    db::Table u;
    ApriTabella(u, ins.dati, "", "UTILIZZO");
    u.setRange({p2}, {p2});
    EXPECT_DOUBLE_EQ(u["RIDUZIONEPERC"].asFloat(), 50);
}

// The lambda changes the text and then returns false. The changed text must be dropped, and the
// property must stay in the mode it had before.
TEST_F(ImmobiliTest, CancelledSharesDialogChangesNothing)
{
    const QVariant prima = valore("IMMOBILI", p2, "SIMPLEINPUT");
    EXPECT_FALSE(AssegnaQuotePossesso(archivio, immobili, {p2}, [](QString& t, const QList<qint64>&) {
        t = "scartato";
        return false;
    }));
    EXPECT_EQ(valore("IMMOBILI", p2, "SIMPLEINPUT"), prima);
    EXPECT_TRUE(valore("IMMOBILI", p2, "PROVENIENZATESTO").isNull());
}

TEST_F(ImmobiliTest, UsesNeedOneKnownMunicipality)
{
    struct Caso {
        Segnalibri selezione;
        const char* messaggio;
    };
    // This property has no COMUNE at all, unlike the later step where the name is filled in but
    // does not exist.
    const qint64 senza = immobile(rossi, {{"SIMPLEINPUT", true}});
    immobili.refresh();
    // p1 is in ROMA and p3 in MILANO, so they cannot share one list of uses. A missing
    // municipality is worded differently for a single property and for a selection of several.
    const Caso casi[] = {
        {{p1, p3}, "Per utilizzare la funzione di assegnamento multiplo è necessario che gli immobili siano situati nel "
                   "medesimo comune. Impossibile proseguire."},
        {{senza}, "Non è stato specificato il comune di ubicazione per l'immobile selezionato. Impossibile proseguire."},
        {{p1, senza}, "Non è stato specificato il comune di ubicazione per uno o più immobili. Impossibile proseguire."},
    };
    for (const Caso& c : casi) {
        // Each case gets its own script, so ultimo() can only return a message raised by that
        // case.
        ConMessaggiScriptati m;
        // The dialog lambda throws if it is ever called, which proves that the checks come before
        // the dialog. The explicit bool return type is needed because a body with only a throw
        // would be deduced as void.
        EXPECT_FALSE(AssegnaUtilizzo(archivio, immobili, c.selezione, comuni, aliquote,
                                     [](QString&, QString&, db::Table&, const QList<qint64>&) -> bool { throw 1; }));
        EXPECT_EQ(m.ultimo().testo, c.messaggio);
    }
    // The same property now has a name that is not in COMUNI, which leads to a third message.
    imposta("IMMOBILI", senza, "COMUNE", "ATLANTIDE");
    immobili.refresh();
    ConMessaggiScriptati m;
    EXPECT_FALSE(AssegnaUtilizzo(archivio, immobili, {senza}, comuni, aliquote,
                                 [](QString&, QString&, db::Table&, const QList<qint64>&) -> bool { throw 1; }));
    EXPECT_EQ(m.ultimo().testo, "Comune non trovato. Impossibile proseguire.");
    // None of the refused calls touched the use that p1 already had.
    EXPECT_EQ(periodi("UTILIZZO", p1).size(), 1);
}

// The mirror case of the shares test: here the uses are assigned, and the simplified property p2
// needs a share row made from its SIMPLEQUOTA of 50.
TEST_F(ImmobiliTest, UsesOfASimplifiedPropertyGiveItAShareRow)
{
    imposta("IMMOBILI", p2, "SIMPLEQUOTA", 50);
    imposta("IMMOBILI", p1, "UTILIZZOTESTO", "TESTO DI P1");
    immobili.refresh();
    // The dialog opens with the use text of the current row, so p1 is made current after the
    // refresh.
    vai(p1);
    QStringList usiVisti;
    QString testoIniziale;
    const bool ok = AssegnaUtilizzo(archivio, immobili, {p1, p2}, comuni, aliquote,
                                    [&](QString& testo, QString& tipo, db::Table& a, const QList<qint64>& ids) {
                                        testoIniziale = testo;
                                        // The rate table reaches the dialog already limited to the
                                        // common municipality, so a plain loop from first to eof
                                        // sees only its rates.
                                        for (a.first(); !a.eof(); a.next())
                                            usiVisti << a["DESCRIZIONE"].asString();
                                        EXPECT_EQ(ids.size(), 2);
                                        testo = "ALTRI FABBRICATI dal 01/01/2021 al 31/12/2021";
                                        tipo = "ALTRI FABBRICATI";
                                        return true;
                                    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(testoIniziale, "TESTO DI P1") << "the current property's text";
    EXPECT_EQ(usiVisti.size(), 3) << "the rates of ROMA only";
    EXPECT_FALSE(aliquote.hasRange()) << "the range is cancelled at the end";
    for (qint64 p : {p1, p2}) {
        EXPECT_EQ(valore("IMMOBILI", p, "UTILIZZOTESTO").toString(), "ALTRI FABBRICATI dal 01/01/2021 al 31/12/2021");
        EXPECT_EQ(valore("IMMOBILI", p, "TIPO").toString(), "ALTRI FABBRICATI");
    }
    // The simplified share becomes both the text 50% and a share row with empty dates, so the
    // share applies without a start or an end.
    EXPECT_EQ(valore("IMMOBILI", p2, "PROVENIENZATESTO").toString(), "50%");
    EXPECT_THAT(periodi("PROVENIENZA", p2), ElementsAre("50;;"));
    EXPECT_FALSE(valore("IMMOBILI", p2, "SIMPLEINPUT").toBool());
    EXPECT_EQ(periodi("PROVENIENZA", p1).size(), 2) << "a detailed property keeps its shares";
}

// p1 and p3 are to be recomputed, p2 has its calculation switched off, and p4 belongs to another
// taxpayer and has an empty register.
TEST_F(ImmobiliTest, RecomputeSkipsManualValuesAndZeroesUnknownRegisters)
{
    imposta("IMMOBILI", p1, "RENDITA", 1000);
    imposta("IMMOBILI", p1, "CALCOLO", true);
    imposta("IMMOBILI", p2, "CALCOLO", false);
    imposta("IMMOBILI", p2, "VALORE", 777);
    imposta("IMMOBILI", p3, "CALCOLO", true);
    imposta("IMMOBILI", p3, "RENDITA", 100);
    imposta("IMMOBILI", p3, "TERRENOIMPAGRICOLO", true);
    imposta("IMMOBILI", p4, "CALCOLO", true);
    imposta("IMMOBILI", p4, "CATASTO", "");
    imposta("IMMOBILI", p4, "VALORE", 5);
    QStringList chiamate;
    // Records each request for a value and answers with a fixed amount per category. The test thus
    // checks which rows are computed and with which inputs, not the formula itself.
    auto valoreFn = [&](const QString& cat, bool agr, double r) {
        chiamate << QString("%1 %2 %3").arg(cat).arg(agr).arg(r);
        return cat == "TERRENI" ? 9375.0 : 168000.0;
    };
    ConMessaggiScriptati m;
    m.rispondi(Pulsante::Ok);
    ASSERT_TRUE(RicalcolaValoreImmobili(archivio, immobili, rossi, false, valoreFn));
    EXPECT_EQ(m.ultimo().testo, "Effettuare il ricalcolo del valore degli immobili sulla base della categoria catastale "
                                "e della rendita per il soggetto selezionato?");
    // Exactly two calls, so p2 was skipped rather than computed and discarded. A property in the
    // land register is passed as TERRENI, with its TERRENOIMPAGRICOLO flag as 1.
    EXPECT_THAT(chiamate, ElementsAre("A/2 0 1000", "TERRENI 1 100"));
    EXPECT_DOUBLE_EQ(valore("IMMOBILI", p1, "VALORE").toDouble(), 168000);
    EXPECT_DOUBLE_EQ(valore("IMMOBILI", p2, "VALORE").toDouble(), 777) << "CALCOLO off is untouched";
    EXPECT_DOUBLE_EQ(valore("IMMOBILI", p3, "VALORE").toDouble(), 9375);
    EXPECT_DOUBLE_EQ(valore("IMMOBILI", p4, "VALORE").toDouble(), 5) << "another taxpayer";
    m.rispondi(Pulsante::Ok);
    // With true the whole archive is recomputed, so p4 is now reached and its value goes from 5 to
    // 0.
    ASSERT_TRUE(RicalcolaValoreImmobili(archivio, immobili, rossi, true, valoreFn));
    EXPECT_TRUE(m.ultimo().testo.endsWith("per l'intero archivio?"));
    EXPECT_DOUBLE_EQ(valore("IMMOBILI", p4, "VALORE").toDouble(), 0) << "register \"\" gives 0";
    // After a cancel the value function must not run at all; it would throw.
    m.rispondi(Pulsante::Annulla);
    EXPECT_FALSE(RicalcolaValoreImmobili(archivio, immobili, rossi, true, [](const QString&, bool, double) -> double { throw 1; }));
}

TEST_F(ImmobiliTest, OrdinaImmobiliSortsByMunicipalityUseRegisterCategoryAndPaddedParcels)
{
    immobili.setRange({verdi}, {verdi});
    struct R {
        const char *comune, *tipo, *foglio, *mappale;
    };
    const R righe[] = {
        {"ROMA", "ALTRI FABBRICATI", "2", "10"},
        {"MILANO", "ALTRI FABBRICATI", "1", "1"},
        {"ROMA", "ALTRI FABBRICATI", "2", "9"},  // 09 before 10
        {"ROMA", "ABITAZIONE PRINCIPALE", "5", "1"},
        {"ROMA", "ALTRI FABBRICATI", "10", "1"}, // sheet 10 after 2
    };
    // The ids are kept in insertion order, so id[n] is the property made from righe[n] and the
    // expected orders below can be read against that table.
    QList<qint64> id;
    for (const R& r : righe)
        id << immobile(verdi, {{"COMUNE", r.comune}, {"TIPO", r.tipo}, {"FOGLIO", r.foglio}, {"MAPPALE", r.mappale}});
    immobili.refresh();
    int passate = 0;
    // The callback runs once for the whole sort and not once per property; it receives true and
    // returns an empty string.
    OrdinaImmobiliSoggetto(immobili, true, [&](bool acconto) {
        EXPECT_TRUE(acconto);
        ++passate;
        return QString();
    });
    EXPECT_EQ(passate, 1);
    EXPECT_THAT(elenco(verdi, "IDUNICO"), ElementsAre(id[1], id[3], id[2], id[0], id[4]));
    EXPECT_THAT(elenco(verdi, "ORDINE"), ElementsAre(1, 2, 3, 4, 5));

    // without sorting: ORDINE made 1..n keeping the present order, ties by IDUNICO
    imposta("IMMOBILI", id[4], "ORDINE", 2);
    // ORDINE is now 1 for id[1], 2 for both id[3] and id[4], 3 for id[2] and 4 for id[0]. id[3]
    // was created before id[4], so it wins the tie, and the numbers are closed up to 1..5.
    OrdinaImmobiliSoggetto(immobili, false);
    EXPECT_THAT(elenco(verdi, "IDUNICO"), ElementsAre(id[1], id[3], id[4], id[2], id[0]));
    EXPECT_THAT(elenco(verdi, "ORDINE"), ElementsAre(1, 2, 3, 4, 5));
}

TEST_F(ImmobiliTest, RiordinaMappaliRightAlignsParcelsAndReadsAMissingSuffixAsAA)
{
    immobili.setRange({verdi}, {verdi});
    QList<qint64> id;
    for (const char* mappale : {"12", "12/A", "7", "12/B"})
        id << immobile(verdi, {{"COMUNE", "ROMA"}, {"CATASTO", "NCEU"}, {"FOGLIO", "3"}, {"MAPPALE", mappale}});
    immobili.refresh();
    {
        ConMessaggiScriptati m;
        // A No returns false before anything is reordered; the Yes that follows does the work.
        m.rispondi(Pulsante::No);
        EXPECT_FALSE(RiordinaMappali(immobili));
        EXPECT_EQ(m.ultimo().testo, "La funzione riordinerà gli immobili indicizzandoli sulla base di: \r\n"
                                    "Catasto, zona, foglio, mappale e subalterno. Proseguire?");
        m.rispondi(Pulsante::Si);
        EXPECT_TRUE(RiordinaMappali(immobili));
    }
    // right-aligned: "7/AA" before "12/AA", and "12" read as "12/AA" comes after "12/A"
    // (a four-character parcel sorts before every five-character one)
    EXPECT_THAT(elenco(verdi, "MAPPALE"), ElementsAre("12/A", "12/B", "7", "12"));
    EXPECT_THAT(elenco(verdi, "ORDINE"), ElementsAre(1, 2, 3, 4));

    vai(id[2]);
    // Every part has a fixed width, and an empty field still fills its width with blanks, so the
    // later parts stay at the same offset and keys can be compared as plain text. Numbers are
    // right-aligned so that 3 sorts before 12. The id at the end separates properties that are
    // otherwise equal.
    EXPECT_EQ(ChiaveRiordinaMappali(immobili),
              QString("ROMA").leftJustified(60) + "  " + QString("NCEU") + QString(10, ' ') + QString(10, ' ') +
                  QString("3").rightJustified(10) + QString("7/AA").rightJustified(20) + QString(10, ' ') +
                  QString::number(id[2]).rightJustified(10));
}

TEST_F(ImmobiliTest, DescrizioneImmobileJoinsTheFilledParts)
{
    vai(p1);
    EXPECT_EQ(DescrizioneImmobile(immobili), "ROMA (RM) NCEU, foglio 12, mappale 345, sub. 2, A/2");
    // p3 now lacks a province but has a section and a use: the brackets for the province disappear
    // with it, and the use is added in brackets at the end.
    imposta("IMMOBILI", p3, "PROVINCIA", "");
    imposta("IMMOBILI", p3, "SEZIONE", "B");
    imposta("IMMOBILI", p3, "TIPO", "TERRENI AGRICOLI");
    immobili.refresh();
    vai(p3);
    EXPECT_EQ(DescrizioneImmobile(immobili), "MILANO NCT, sez. B (TERRENI AGRICOLI)");
    const qint64 vuoto = immobile(verdi, {{"PROVINCIA", "RM"}});
    // The empty property belongs to verdi, so the range must move there before vai can find it.
    immobili.setRange({verdi}, {verdi});
    vai(vuoto);
    EXPECT_EQ(DescrizioneImmobile(immobili), "") << "no province without a municipality";
}

TEST_F(ImmobiliTest, DuplicaImmobileCopiesPeriodsUnlessSimplified)
{
    vai(p1);
    ASSERT_TRUE(DuplicaImmobile(archivio, immobili));
    // The copy is the current row after the call, so its id can be read straight from immobili.
    // The same id is used as its ORDINE.
    const qint64 copia = immobili["IDUNICO"].asLargeInt();
    EXPECT_EQ(immobili["ORDINE"].asLargeInt(), copia);
    EXPECT_EQ(periodi("PROVENIENZA", copia), periodi("PROVENIENZA", p1));
    EXPECT_EQ(periodi("UTILIZZO", copia), periodi("UTILIZZO", p1));
    // p2 is a simplified property, so its copy has no use rows even though p2 has one.
    vai(p2);
    ASSERT_TRUE(DuplicaImmobile(archivio, immobili));
    EXPECT_TRUE(periodi("UTILIZZO", immobili["IDUNICO"].asLargeInt()).isEmpty());
    // Three properties at the start plus the two copies.
    EXPECT_EQ(elenco(rossi, "IDUNICO").size(), 5);
}

TEST_F(ImmobiliTest, EliminaImmobiliRemovesTheirPeriods)
{
    ConMessaggiScriptati m;
    m.rispondi(Pulsante::Ok);
    // Two ids give the plural question, and the single id below gives the singular one.
    ASSERT_TRUE(EliminaImmobili(archivio, immobili, {p1, p3}));
    EXPECT_EQ(m.ultimo().testo, "Eliminare gli immobili selezionati?");
    EXPECT_THAT(elenco(rossi, "IDUNICO"), ElementsAre(p2));
    EXPECT_TRUE(periodi("PROVENIENZA", p1).isEmpty());
    EXPECT_TRUE(periodi("UTILIZZO", p3).isEmpty());
    EXPECT_EQ(periodi("UTILIZZO", p2).size(), 1);
    // A cancel returns false, so callers can tell it from a completed deletion.
    m.rispondi(Pulsante::Annulla);
    EXPECT_FALSE(EliminaImmobili(archivio, immobili, {p2}));
    EXPECT_EQ(m.ultimo().testo, "Eliminare l'immobile selezionato?");
}

} // namespace

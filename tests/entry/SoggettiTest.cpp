/*
 * Runs the taxpayer functions on the archive of ArchivioProva: creating, duplicating and deleting
 * taxpayers, group lists and filters, the clipboard copy and the bank copy. Several of them work
 * on the current row of soggetti, so a test locates a taxpayer first where that matters. Deletion
 * and duplication reach into properties, periods, payments and documents, so the tests count rows
 * in those tables both for the taxpayer concerned and for the others. Questions to the user are
 * answered in advance by ConMessaggiScriptati.
 */
#include "ArchivioProva.h"

#include "entry/Appunti.h"
#include "entry/Soggetti.h"
#include "platform/Errors.h"
#include "platform/Filter.h"
#include "support/MessaggiScriptati.h"

#include <QSet>
#include <gmock/gmock.h>

using namespace vx;
using namespace vx::test;
using ::testing::ElementsAre;

namespace {

using SoggettiTest = ArchivioProva;

TEST_F(SoggettiTest, AppendiTakesTheCurrentNatureAndTheFilteredGroup)
{
    // The new taxpayer takes its nature from the row that is current at the time of the call, so
    // the company is located first.
    soggetti.locate("IDUNICO", bianchi);
    AppendiSoggetto(soggetti, 0, "TUTTI");
    EXPECT_EQ(soggetti["NATURA"].asString(), "PERSONA GIURIDICA");
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), "NUOVO SOGGETTO");
    EXPECT_TRUE(soggetti["CALCCODICE"].asBoolean());
    EXPECT_TRUE(soggetti["GRUPPO"].isNull()) << "the filter on TUTTI gives no group";

    soggetti.locate("IDUNICO", rossi);
    // A filter index above 0 means that a real group is selected, and the new taxpayer is put into
    // it; otherwise it would vanish from the filtered list at once.
    AppendiSoggetto(soggetti, 1, "STUDIO");
    EXPECT_EQ(soggetti["NATURA"].asString(), "PERSONA FISICA");
    EXPECT_EQ(soggetti["GRUPPO"].asString(), "STUDIO");
    // Ids grow, and verdi has the highest one so far.
    EXPECT_GT(soggetti["IDUNICO"].asLargeInt(), verdi);
}

TEST_F(SoggettiTest, DuplicaCopiesPropertiesInOrderWithTheirPeriods)
{
    {
        ConMessaggiScriptati m;
        m.rispondi(Pulsante::No);
        EXPECT_FALSE(DuplicaSoggetto(archivio, soggetti));
        EXPECT_EQ(m.ultimo().testo, "Duplicare il soggetto selezionato?");
        EXPECT_EQ(m.ultimo().predefinito, Pulsante::No);
    }
    EXPECT_EQ(soggetti.recordCount(), 3);
    {
        ConMessaggiScriptati m;
        m.rispondi(Pulsante::Si);
        EXPECT_TRUE(DuplicaSoggetto(archivio, soggetti));
    }
    const qint64 copia = soggetti["IDUNICO"].asLargeInt();
    EXPECT_GT(copia, verdi) << "the copy is current";
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), "ROSSI");
    EXPECT_EQ(soggetti["GRUPPO"].asString(), "STUDIO");

    // The properties come back in grid order, so nuovi[0] to nuovi[2] are the copies of p1, p2 and
    // p3.
    const QVariantList nuovi = elenco(copia, "IDUNICO");
    ASSERT_EQ(nuovi.size(), 3);
    EXPECT_EQ(elenco(copia, "ORDINE"), nuovi) << "each copy has ORDINE = its own IDUNICO";
    EXPECT_THAT(elenco(copia, "COMUNE"), ElementsAre("ROMA", "ROMA", "MILANO")) << "in the source's order";
    const qint64 c1 = nuovi[0].toLongLong(), c2 = nuovi[1].toLongLong(), c3 = nuovi[2].toLongLong();
    EXPECT_EQ(periodi("PROVENIENZA", c1), periodi("PROVENIENZA", p1));
    EXPECT_EQ(periodi("UTILIZZO", c1), periodi("UTILIZZO", p1));
    EXPECT_EQ(periodi("UTILIZZO", c3), periodi("UTILIZZO", p3));
    EXPECT_TRUE(periodi("UTILIZZO", c2).isEmpty()) << "a simplified property's periods are not copied";
    EXPECT_EQ(periodi("PROVENIENZA", p1).size(), 2) << "the source keeps its own";
    EXPECT_EQ(elenco(rossi, "IDUNICO").size(), 3);
}

TEST_F(SoggettiTest, EliminaRemovesTheCascadeAndKeepsDeclarationsAndLatePayments)
{
    // The folder path is worked out while the taxpayer still exists, because the test needs it
    // after the row is gone.
    const QString cartella = CartellaDocumentiSoggetto(archivio, rossi);
    // Without this check, the later test for a missing folder could pass even if there had never
    // been one.
    ASSERT_TRUE(QFile::exists(fileRossi));
    {
        ConMessaggiScriptati m;
        m.rispondi(Pulsante::Annulla);
        EXPECT_FALSE(EliminaSoggetti(archivio, soggetti, {rossi}));
        EXPECT_EQ(m.ultimo().testo, "Eliminare il soggetto selezionato?");
        EXPECT_EQ(m.ultimo().predefinito, Pulsante::Annulla);
    }
    EXPECT_EQ(soggetti.recordCount(), 3);
    {
        ConMessaggiScriptati m;
        m.rispondi(Pulsante::Ok);
        EXPECT_TRUE(EliminaSoggetti(archivio, soggetti, {rossi}));
    }
    EXPECT_EQ(soggetti.recordCount(), 2);
    EXPECT_EQ(conta("IMMOBILI", "IDSOGGETTO", rossi), 0);
    // The periods are looked up by the old property ids, since the properties that led to them are
    // already deleted.
    for (qint64 p : {p1, p2, p3}) {
        EXPECT_EQ(conta("PROVENIENZA", "IDIMMOBILE", p), 0);
        EXPECT_EQ(conta("UTILIZZO", "IDIMMOBILE", p), 0);
    }
    EXPECT_EQ(conta("TRIBUTIF24", "IDSOGGETTO", rossi), 0);
    EXPECT_EQ(conta("DOCUMENTI", "IDSOGGETTO", rossi), 0);
    EXPECT_FALSE(QDir(cartella).exists());
    EXPECT_EQ(conta("DICHIARAZIONI", "IDSOGGETTO", rossi), 1) << "declarations stay";
    EXPECT_EQ(conta("CONTITOLARI", "IDDICHIARAZIONE", dichiarazione), 1);
    EXPECT_EQ(conta("RAVVOPE", "IDSOGGETTO", rossi), 1) << "late-payment rows stay";

    // the other taxpayers are untouched
    EXPECT_EQ(conta("IMMOBILI", "IDSOGGETTO", bianchi), 1);
    EXPECT_EQ(periodi("PROVENIENZA", p4).size(), 1);
    EXPECT_EQ(conta("TRIBUTIF24", "IDSOGGETTO", bianchi), 1);
    EXPECT_TRUE(QFile::exists(fileBianchi));

    // nobody inherits the kept rows: a new taxpayer never gets the deleted id
    AppendiSoggetto(soggetti, 0, "");
    // The declarations and late-payment rows kept above still carry the old id, so reusing it
    // would attach them to a stranger.
    EXPECT_NE(soggetti["IDUNICO"].asLargeInt(), rossi);
}

TEST_F(SoggettiTest, EliminaOfSeveralAsksThePluralQuestion)
{
    ConMessaggiScriptati m;
    m.rispondi(Pulsante::Ok);
    EXPECT_TRUE(EliminaSoggetti(archivio, soggetti, {verdi, bianchi}));
    EXPECT_EQ(m.ultimo().testo, "Eliminare i soggetti selezionati?");
    EXPECT_EQ(soggetti.recordCount(), 1);
    EXPECT_EQ(conta("IMMOBILI", "IDSOGGETTO", bianchi), 0);
    EXPECT_FALSE(QDir(CartellaDocumentiSoggetto(archivio, bianchi)).exists());
}

// A handler that throws just before the taxpayer's row is deleted stops the cascade partway. All
// the linked rows must then be back in place.
TEST_F(SoggettiTest, AFailingCascadeLeavesTheTaxpayerWhole)
{
    auto guasto = soggetti.on(db::TableEvent::BeforeDelete, [](db::Table&) { throw Errore("guasto durante l'eliminazione"); });
    EXPECT_THROW(EliminaSoggettoConCollegati(archivio, rossi, &soggetti), Errore);
    // The handler is removed as soon as it has done its work, so that it cannot interfere with
    // later deletions.
    guasto.disconnect();
    EXPECT_EQ(soggetti.recordCount(), 3);
    EXPECT_EQ(conta("IMMOBILI", "IDSOGGETTO", rossi), 3);
    EXPECT_EQ(periodi("PROVENIENZA", p1).size(), 2);
    EXPECT_EQ(conta("TRIBUTIF24", "IDSOGGETTO", rossi), 2);
    EXPECT_EQ(conta("DOCUMENTI", "IDSOGGETTO", rossi), 1);
    EXPECT_TRUE(QFile::exists(fileRossi)) << "the folder goes only after the rows";
}

TEST_F(SoggettiTest, LayoutAfterPostFollowsTheCurrentRow)
{
    using G = LayoutDopoPost::Gruppo;
    LayoutDopoPost l = CalcolaLayoutDopoPost(soggetti);
    EXPECT_EQ(l.gruppo, G::Soggetto);
    EXPECT_TRUE(l.dettaglioVisibile);
    EXPECT_TRUE(l.barraNavigazioneAbilitata);
    // verdi has no properties, so the range is empty: the group is still the one for properties,
    // but there is no detail to show and nothing to navigate.
    immobili.setRange({verdi}, {verdi});
    l = CalcolaLayoutDopoPost(immobili);
    EXPECT_EQ(l.gruppo, G::Immobile);
    EXPECT_FALSE(l.dettaglioVisibile);
    EXPECT_FALSE(l.barraNavigazioneAbilitata);
    // rossi has a declaration and verdi has none, which is what decides dichiarazioniInAlto.
    dichiarazioni.setRange({rossi}, {rossi});
    EXPECT_TRUE(CalcolaLayoutDopoPost(dichiarazioni).dichiarazioniInAlto);
    dichiarazioni.setRange({verdi}, {verdi});
    EXPECT_FALSE(CalcolaLayoutDopoPost(dichiarazioni).dichiarazioniInAlto);
    EXPECT_EQ(CalcolaLayoutDopoPost(documenti).gruppo, G::Nessuno);
}

TEST_F(SoggettiTest, RiempiGruppiListsEachGroupOnceAndRewritesDuplicates)
{
    // Four rows, of which two are duplicates; b counts as a duplicate of B because case is
    // ignored.
    for (const char* g : {"A", "B", "A", "b"})
        aggiungi("GRUPPI", {{"DESCRIZIONE", g}});
    // Filling the list also cleans the table: GRUPPI is left with one row per group. The filter
    // list starts with TUTTI, the editor's list with an empty entry.
    ElencoGruppi e = RiempiGruppi(archivio, TipoComboGruppo::Filtro, false, "");
    EXPECT_EQ(e.voci, (QStringList{"TUTTI", "A", "B"}));
    EXPECT_EQ(e.indice, 0);
    db::Table g;
    ApriTabella(g, ins.dati, "", "GRUPPI");
    QStringList righe;
    for (g.first(); !g.eof(); g.next())
        righe << g["DESCRIZIONE"].asString();
    EXPECT_EQ(righe, (QStringList{"A", "B"}));

    e = RiempiGruppi(archivio, TipoComboGruppo::Editore, true, "B");
    EXPECT_EQ(e.voci, (QStringList{"", "A", "B"}));
    EXPECT_EQ(e.indice, 2);
    // B is third in the list after TUTTI and A, hence index 2.
    EXPECT_EQ(RiempiGruppi(archivio, TipoComboGruppo::Filtro, true, "B").indice, 2);
    EXPECT_EQ(RiempiGruppi(archivio, TipoComboGruppo::Filtro, false, "B").indice, 0) << "a combo without items remembers nothing";
    // The group selected before no longer exists, so the editor's list has no selection.
    EXPECT_EQ(RiempiGruppi(archivio, TipoComboGruppo::Editore, true, "SPARITO").indice, -1);
}

TEST_F(SoggettiTest, GroupFilterRestrictsTaxpayersWithABoundValue)
{
    // The apostrophe checks that the name is passed as a value: inside a quoted expression it
    // would end the text too early.
    imposta("SOGGETTI", bianchi, "GRUPPO", "D'ANGELO");
    ApplicaFiltroGruppo(soggetti, 1, "STUDIO");
    EXPECT_EQ(soggetti.recordCount(), 2);
    ApplicaFiltroGruppo(soggetti, 2, "D'ANGELO");
    ASSERT_EQ(soggetti.recordCount(), 1);
    EXPECT_EQ(soggetti["IDUNICO"].asLargeInt(), bianchi);
    // Taken as part of the expression, this text would match every taxpayer. As a bound value it
    // is only the name of a group that nobody has, so no row remains.
    ApplicaFiltroGruppo(soggetti, 3, "X' OR 1=1 OR GRUPPO='");
    EXPECT_EQ(soggetti.recordCount(), 0);
    ApplicaFiltroGruppo(soggetti, 0, "TUTTI");
    EXPECT_EQ(soggetti.recordCount(), 3);
    // An index of -1, when nothing is selected, gives no filter, just as TUTTI does.
    EXPECT_TRUE(FiltroGruppo(-1, "").isEmpty());
}

// rossi is not in the selection and must keep its group.
TEST_F(SoggettiTest, AttribuisciGruppoSetsEverySelectedTaxpayer)
{
    AttribuisciGruppo(soggetti, {bianchi, verdi}, "NUOVO");
    EXPECT_EQ(valore("SOGGETTI", bianchi, "GRUPPO").toString(), "NUOVO");
    EXPECT_EQ(valore("SOGGETTI", verdi, "GRUPPO").toString(), "NUOVO");
    EXPECT_EQ(valore("SOGGETTI", rossi, "GRUPPO").toString(), "STUDIO");
}

TEST_F(SoggettiTest, MagicCopyGivesHeaderAndOneLinePerTaxpayerInGridOrder)
{
    // A person's row is built from the birth and residence fields and a company's from the
    // registered office. LDINAS is filled in for the company only to show that it is left out.
    imposta("SOGGETTI", rossi, "DDINAS", QDate(1980, 1, 1));
    imposta("SOGGETTI", rossi, "IDIRES", "VIA\tROMA");
    imposta("SOGGETTI", rossi, "NCIVICODIRES", "1");
    // The line break inside the value would split the taxpayer's line in two when pasted. Its two
    // characters become two blanks.
    imposta("SOGGETTI", rossi, "EMAIL", "a@b.it\r\n");
    imposta("SOGGETTI", bianchi, "LSEDELEG", "TORINO");
    imposta("SOGGETTI", bianchi, "ISEDELEG", "CORSO\nFRANCIA");
    imposta("SOGGETTI", bianchi, "NCIVICOSEDELEG", "10");
    imposta("SOGGETTI", bianchi, "LDINAS", "NON COPIATO");
    soggetti.refresh();

    AppuntiInMemoria appunti;
    // The clipboard is replaced by one in memory, so the test can read the content and leaves the
    // real clipboard alone.
    AppuntiImpostati impostati(appunti);
    ConMessaggiScriptati m;
    MagicCopySoggetti(soggetti, {bianchi, rossi});
    EXPECT_EQ(m.ultimo().testo, "Magic Copy ha trasferito i dati nel blocco degli appunti. Aprire l'applicazione "
                                "Windows nella quale trasferirli e selezionare la funzione Incolla.");
    const QString t = appunti.contenuto;
    ASSERT_TRUE(t.endsWith("\r\n"));
    // The text ends with a line break; it is cut off first, or the split would give an extra empty
    // line.
    const QStringList righe = t.chopped(2).split("\r\n");
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0], "COGNOME o DENOMINAZIONE\tNOME\tLuogo di Nascita\tProvincia\tData di Nascita\tSesso\t"
                        "Codice fiscale\tPartita IVA\tLuogo di residenza\tProvincia\tCAP\tIndirizzo\tTelefono\tFax\t"
                        "Cellulare\te-mail");
    const QStringList persona = righe[1].split('\t');
    ASSERT_EQ(persona.size(), 16) << "ROSSI comes first, as in the grid";
    EXPECT_EQ(persona[0], "ROSSI");
    EXPECT_EQ(persona[4], "01/01/1980");
    EXPECT_EQ(persona[6], "RSSMRA80A01H501U");
    EXPECT_EQ(persona[11], "VIA ROMA 1") << "a TAB inside a value becomes a blank";
    EXPECT_EQ(persona[15], "a@b.it  ");
    const QStringList societa = righe[2].split('\t');
    ASSERT_EQ(societa.size(), 16);
    EXPECT_EQ(societa[0], "BIANCHI SRL");
    EXPECT_EQ(societa[2], "") << "no birth data for a company";
    EXPECT_EQ(societa[8], "TORINO");
    EXPECT_EQ(societa[11], "CORSO FRANCIA 10");

    MagicCopySoggetti(soggetti, {rossi});
    const QStringList uno = appunti.contenuto.chopped(2).split("\r\n");
    ASSERT_EQ(uno.size(), 2) << "one person: the header and its line";
    EXPECT_EQ(uno[1], righe[1]);
}

TEST_F(SoggettiTest, BankCopyFillsTheDelegationFields)
{
    db::Table banche;
    ApriTabella(banche, ins.sistema, "", "BANCHE");
    banche.append();
    banche["DELEGAF24"] = "BANCA DI PROVA";
    banche["AGENZIAF24"] = "ROMA";
    banche["PROVINCIAF24"] = "RM";
    banche["IBAN"] = "IT60X0542811101000000123456";
    banche.post();
    // Copies from the current bank to the current taxpayer, which is rossi here.
    CopiaBancaInSoggetto(banche, soggetti);
    EXPECT_EQ(valore("SOGGETTI", rossi, "DELEGA").toString(), "BANCA DI PROVA");
    EXPECT_EQ(valore("SOGGETTI", rossi, "AGENZIA").toString(), "ROMA");
    EXPECT_EQ(valore("SOGGETTI", rossi, "PROVINCIA").toString(), "RM");
    EXPECT_EQ(valore("SOGGETTI", rossi, "IBAN").toString(), "IT60X0542811101000000123456");
    // With its only row deleted the banks table is empty, and copying from it clears the fields
    // filled before instead of leaving the old bank in place.
    banche.deleteRecord();
    CopiaBancaInSoggetto(banche, soggetti);
    EXPECT_TRUE(valore("SOGGETTI", rossi, "DELEGA").isNull()) << "an empty banks table copies empty values";
}

} // namespace

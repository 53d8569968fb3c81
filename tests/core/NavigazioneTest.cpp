/*
 * Checks what follows when the user moves between pages: which computations a link starts, how the
 * tables follow the current taxpayer and which commands a page offers. The rules for buttons and
 * popup items are asked for as return values and compared with tables of cases, so no window is
 * needed. The tests on links, ranges and search share a fixture that opens four tables in a trial
 * installation. The last ones cover the guide, the manual and web pages, with a recorder in place
 * of the openers.
 */
#include "core/Calcolo.h"
#include "core/DatiMainForm.h"
#include "core/Documenti.h"
#include "core/Globali.h"
#include "core/Navigazione.h"
#include "core/Tabelle.h"
#include "platform/ApriFile.h"
#include "platform/Errors.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vx;

namespace {

TEST(Navigazione, GroupsAndLinksInOrder)
{
    // Each group becomes one line, its title followed by its links, so a single comparison covers
    // names, grouping and order.
    QStringList righe;
    for (const auto& g : GruppiNavigazione()) {
        QStringList link;
        for (const auto& c : g.collegamenti)
            link << c.titolo;
        righe << g.titolo + ": " + link.join(", ");
    }
    EXPECT_EQ(righe, (QStringList{"Soggetti e immobili: Dettaglio anagrafica, Unità immobiliari",
                                  "Calcoli anno 2021: Riepilogo per immobile, Riepilogo per comune, Ravvedimento operoso, Modello F24",
                                  "Dichiarazioni: Elenco dichiarazioni", "Registro documenti: Registro documenti"}));
    EXPECT_EQ(CollegamentoDellaPagina(Pagina::F24).nome, "dxNavBar1ItemF24");
}

class ConTabelle : public ::testing::Test {
protected:
    // The members are built before this body runs, so the trial installation is in place when
    // DataPath is read.
    ConTabelle()
    {
        ApriTabella(dati.DBISAMTableSOGGETTI, DataPath, QString(), "SOGGETTI");
        ApriTabella(dati.DBISAMTableIMMOBILI, DataPath, QString(), "IMMOBILI");
        ApriTabella(dati.DBISAMTableDICHIARAZIONI, DataPath, QString(), "DICHIARAZIONI");
        ApriTabella(dati.DBISAMTableDOCUMENTI, DataPath, QString(), "DOCUMENTI");
    }
    // Closes the tables while the installation still exists; dati and then inst are destroyed
    // after this body.
    ~ConTabelle() override
    {
        dati.ChiudiTutte();
    }
    // Returns the id that the table gave to the new row, which the tests look up as IDUNICO. The
    // cursor stays on that row, so a caller can go on to edit it.
    qint64 soggetto(const QString& cognome, const QString& nome = {})
    {
        db::Table& s = dati.DBISAMTableSOGGETTI;
        s.append();
        s["COGNOME-RAGSOC"] = cognome;
        s["NOME"] = nome;
        s.post();
        return s.lastAutoInc();
    }
    test::InstallazioneProva inst;
    DatiMainForm dati;
};

using CollegamentoTest = ConTabelle;

// Which links compute, how many times and with which instalment.
TEST_F(CollegamentoTest, LinkRunsTheComputationPassesOfItsPage)
{
    // One bool for each pass, in the order they run: the summary by municipality computes with
    // true and then with false, the one by property only with false. A page with an empty list
    // must not compute at all.
    const std::pair<Pagina, QList<bool>> casi[] = {
        {Pagina::Soggetti, {}},
        {Pagina::Immobili, {}},
        {Pagina::RiepilogoImmobile, {false}},
        {Pagina::RiepilogoComune, {true, false}},
        {Pagina::Ravvedimento, {true, false}},
        {Pagina::F24, {true, false}},
        {Pagina::Dichiarazioni, {}},
        {Pagina::RegistroDocumenti, {}},
    };
    for (const auto& [pagina, passate] : casi) {
        SCOPED_TRACE(CollegamentoDellaPagina(pagina).titolo.toStdString());
        // A new counter for each page, otherwise the passes of earlier pages would add up.
        CalcoloContato calcolo;
        dati.ImpostaCalcoloFinestra(&calcolo);
        CalcolaPerCollegamento(dati, pagina);
        EXPECT_EQ(calcolo.passate, passate);
        // dati was given the address of a local object, so the pointer is cleared before that
        // object goes out of scope.
        dati.ImpostaCalcoloFinestra(nullptr);
    }
}

TEST_F(CollegamentoTest, PropertyHandlersAreDetachedDuringTheComputationAndRunOnceAfterIt)
{
    db::Table& imm = dati.DBISAMTableIMMOBILI;
    int scorrimenti = 0;
    const auto scorrimento = imm.on(db::TableEvent::AfterScroll, [&](db::Table&) { ++scorrimenti; });
    // These two handlers do nothing; they exist so that hasOnChange has something to report during
    // and after the computation.
    const auto comune = imm.onChange("COMUNE", [](db::Field) {});
    const auto semplice = imm.onChange("SIMPLEINPUT", [](db::Field) {});
    for (bool fallisce : {false, true}) {
        SCOPED_TRACE(fallisce ? "con errore" : "senza errore");
        scorrimenti = 0;
        CalcoloContato calcolo;
        QStringList staccati;
        // Runs inside each pass and writes the three handler states as digits, so "000" means that
        // all are detached. It throws only after recording, so the failing round leaves an entry
        // too.
        calcolo.durante = [&](bool) {
            staccati << QString("%1%2%3").arg(imm.hasHandler(db::TableEvent::AfterScroll)).arg(imm.hasOnChange("COMUNE")).arg(imm.hasOnChange("SIMPLEINPUT"));
            if (fallisce)
                throw Errore("Aliquota mancante");
        };
        dati.ImpostaCalcoloFinestra(&calcolo);
        if (fallisce)
            EXPECT_THROW(CalcolaPerCollegamento(dati, Pagina::RiepilogoComune), Errore);
        else
            CalcolaPerCollegamento(dati, Pagina::RiepilogoComune);
        // The failing round ends in its first pass and has one entry; the other has two, one for
        // each pass of RiepilogoComune.
        EXPECT_EQ(staccati, fallisce ? QStringList{"000"} : (QStringList{"000", "000"}));
        // The scroll handler runs once after the computation, not once for each pass, and also
        // when an error ended it. The handlers have to be attached again in both rounds.
        EXPECT_EQ(scorrimenti, 1);
        EXPECT_TRUE(imm.hasHandler(db::TableEvent::AfterScroll));
        EXPECT_TRUE(imm.hasOnChange("COMUNE"));
        EXPECT_TRUE(imm.hasOnChange("SIMPLEINPUT"));
        dati.ImpostaCalcoloFinestra(nullptr);
    }
}

TEST_F(CollegamentoTest, TaxpayerScrollRangesItsTables)
{
    const qint64 a = soggetto("ROSSI");
    const qint64 b = soggetto("BIANCHI");
    // ROSSI gets two properties and two documents, BIANCHI one of each, and the declarations stay
    // empty, so each count below tells the ranges apart.
    for (auto [id, comune] : {std::pair{a, "ROMA"}, std::pair{a, "RIETI"}, std::pair{b, "MILANO"}}) {
        dati.DBISAMTableIMMOBILI.append();
        dati.DBISAMTableIMMOBILI["IDSOGGETTO"] = id;
        dati.DBISAMTableIMMOBILI["COMUNE"] = comune;
        dati.DBISAMTableIMMOBILI.post();
        dati.DBISAMTableDOCUMENTI.append();
        dati.DBISAMTableDOCUMENTI["IDSOGGETTO"] = id;
        dati.DBISAMTableDOCUMENTI.post();
    }
    // ImpostaIntervalliSoggetto works from the current row of the taxpayer table, so the cursor is
    // placed first and the call repeated after each move.
    ASSERT_TRUE(dati.DBISAMTableSOGGETTI.locate("IDUNICO", a));
    ImpostaIntervalliSoggetto(dati);
    EXPECT_EQ(dati.DBISAMTableIMMOBILI.recordCount(), 2);
    EXPECT_EQ(dati.DBISAMTableDOCUMENTI.recordCount(), 2);
    EXPECT_EQ(dati.DBISAMTableDICHIARAZIONI.recordCount(), 0);
    ASSERT_TRUE(dati.DBISAMTableSOGGETTI.locate("IDUNICO", b));
    ImpostaIntervalliSoggetto(dati);
    // Setting the range leaves its first row current, here BIANCHI's only property.
    EXPECT_EQ(dati.DBISAMTableIMMOBILI["COMUNE"].asString(), "MILANO");
    EXPECT_EQ(dati.DBISAMTableIMMOBILI.recordCount(), 1);
    EXPECT_EQ(NomeSoggetto(dati.DBISAMTableSOGGETTI), "BIANCHI");
}

TEST_F(CollegamentoTest, NoTaxpayerGivesEmptyRanges)
{
    dati.DBISAMTableIMMOBILI.append();
    // A range built on id 0 for want of a taxpayer would show this row, while the table has to
    // look empty.
    dati.DBISAMTableIMMOBILI["IDSOGGETTO"] = 0;
    dati.DBISAMTableIMMOBILI.post();
    ImpostaIntervalliSoggetto(dati);
    EXPECT_EQ(dati.DBISAMTableIMMOBILI.recordCount(), 0);
    EXPECT_EQ(NomeSoggetto(dati.DBISAMTableSOGGETTI), "");
}

TEST(Pulsanti, EditingButtonsAndPageActions)
{
    for (Pagina p : {Pagina::RiepilogoImmobile, Pagina::RiepilogoComune, Pagina::Ravvedimento}) {
        EXPECT_FALSE(PulsantiModificaAbilitati(p));
        // These pages give an empty map, not one whose entries are all false as on the F24 page
        // below.
        EXPECT_TRUE(VisibilitaAzioni(p, SchedaDichiarazione::Dichiarante).isEmpty());
    }
    struct Caso {
        Pagina pagina;
        SchedaDichiarazione scheda;
        QStringList visibili;
    };
    const auto S = SchedaDichiarazione::Dichiarante;
    const Caso casi[] = {
        {Pagina::Soggetti, S, {"ActionGruppoMultiplo", "ActionImportaSoggettiQIRA", "ActionImportaZEMS", "ActionMagicCopySoggetti"}},
        {Pagina::Immobili, S,
         {"ActionImportaVisuraPDF", "ActionImportaZEMS", "ActionPrelevaImmobili", "ActionRicalcolaValoreFull", "ActionRicalcolaValoreSingle"}},
        {Pagina::Dichiarazioni, S, {}},
        {Pagina::Dichiarazioni, SchedaDichiarazione::Contitolari, {"ActionImportaSoggettiQIRA", "ActionPrelevaDaAnagrafica"}},
        {Pagina::Dichiarazioni, SchedaDichiarazione::Immobili, {"ActionPrelevaDatiImmobile"}},
        {Pagina::F24, S, {}},
        {Pagina::RegistroDocumenti, S, {}},
    };
    for (const Caso& c : casi) {
        const auto v = VisibilitaAzioni(c.pagina, c.scheda);
        // All ten actions are present for these pages, shown or hidden, so a caller can set each
        // one without knowing the page.
        EXPECT_EQ(v.size(), 10);
        // Names are collected in the order of the map's keys, so the expected lists are
        // alphabetical rather than in menu order.
        QStringList visibili;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.value())
                visibili << it.key();
        EXPECT_EQ(visibili, c.visibili) << int(c.pagina);
        EXPECT_TRUE(PulsantiModificaAbilitati(c.pagina));
    }
}

// One row per page setting (and focused grid): the popup items shown.
TEST(PopupOperazioni, VisibilityByPage)
{
    struct Caso {
        const char* nome;
        Pagina pagina;
        SchedaDichiarazione scheda;
        // Left empty when no grid has the focus; the callback below then answers false for any
        // grid it is asked about.
        std::optional<VistaGriglia> attiva;
        QStringList visibili; // in menu order
    };
    const auto D = SchedaDichiarazione::Dichiarante;
    const Caso casi[] = {
        {"soggetti", Pagina::Soggetti, D, {},
         {"ActionAppendi", "ActionInserisci", "ActionDuplica", "ActionElimina", "ActionImportaSoggettiQIRA", "ActionImportaZEMS",
          "ActionSelezionaTutto", "ActionGruppoMultiplo", "ActionMagicCopySoggetti", "ActionGRIDEXPORTXLS"}},
        {"immobili", Pagina::Immobili, D, {},
         {"ActionAppendi", "ActionInserisci", "ActionDuplica", "ActionElimina", "ActionPrelevaImmobili", "ActionImportaVisuraPDF",
          "ActionImportaZEMS", "ActionSelezionaTutto", "ActionQuotePossesso", "ActionUtilizzo", "ActionRicalcolaValoreSingle",
          "ActionRicalcolaValoreFull", "ActionOrdinaImmobili", "ActionGRIDEXPORTXLS"}},
        {"dichiarazioni, griglia dichiarazioni", Pagina::Dichiarazioni, D, VistaGriglia::Dichiarazioni,
         {"ActionAppendi", "ActionInserisci", "ActionElimina", "ActionModifica", "ActionSelezionaTutto"}},
        {"dichiarazioni, griglia contitolari", Pagina::Dichiarazioni, SchedaDichiarazione::Contitolari, VistaGriglia::Contitolari,
         {"ActionAppendi", "ActionInserisci", "ActionDuplica", "ActionElimina", "ActionPrelevaDaAnagrafica",
          "ActionImportaSoggettiQIRA", "ActionSelezionaTutto"}},
        {"dichiarazioni, quadri immobili", Pagina::Dichiarazioni, SchedaDichiarazione::Immobili, VistaGriglia::QuadroImmobili,
         {"ActionAppendi", "ActionInserisci", "ActionDuplica", "ActionElimina", "ActionPrelevaDatiImmobile", "ActionSelezionaTutto"}},
        {"riepilogo per immobile", Pagina::RiepilogoImmobile, D, {}, {"ActionGRIDEXPORTXLS"}},
        {"riepilogo per comune", Pagina::RiepilogoComune, D, {}, {"ActionGRIDEXPORTXLS"}},
        {"registro", Pagina::RegistroDocumenti, D, {}, {"ActionElimina", "ActionModifica"}},
        {"modello F24", Pagina::F24, D, {},
         {"ActionAppendi", "ActionInserisci", "ActionDuplica", "ActionElimina", "ActionSelezionaTutto"}},
        {"ravvedimento", Pagina::Ravvedimento, D, {},
         {"ActionAppendi", "ActionInserisci", "ActionDuplica", "ActionElimina", "ActionSelezionaTutto"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const auto stato = StatoPopupOperazioni(c.pagina, c.scheda, [&](VistaGriglia v) { return c.attiva == v; }, true);
        QStringList visibili;
        // Items are walked in menu order, which the expected lists follow, and empty entries are
        // skipped because they name no action.
        for (const QString& voce : VociPopupOperazioni())
            if (!voce.isEmpty() && stato.value(voce).visibile)
                visibili << voce;
        EXPECT_EQ(visibili, c.visibili);
        for (const QString& voce : VociPopupOperazioni())
            if (!voce.isEmpty()) {
                // value() gives a default for a missing key, which the loop above would take for a
                // hidden item, so the key itself is checked here.
                EXPECT_TRUE(stato.contains(voce)) << voce.toStdString();
            }
    }
}

TEST(PopupOperazioni, SharesAndUsesNeedACurrentProperty)
{
    // Without a current property the two items stay visible but disabled, so the menu keeps its
    // shape when the table is empty.
    const auto senza = StatoPopupOperazioni(Pagina::Immobili, SchedaDichiarazione::Dichiarante, {}, false);
    EXPECT_TRUE(senza.value("ActionQuotePossesso").visibile);
    EXPECT_FALSE(senza.value("ActionQuotePossesso").abilitata);
    EXPECT_FALSE(senza.value("ActionUtilizzo").abilitata);
    const auto con = StatoPopupOperazioni(Pagina::Immobili, SchedaDichiarazione::Dichiarante, {}, true);
    EXPECT_TRUE(con.value("ActionUtilizzo").abilitata);
}

TEST(PopupOperazioni, StateDoesNotDependOnThePreviousPage)
{
    // The same page is asked for before and after another one; anything carried over from the call
    // in between would make the two results differ.
    const auto primo = StatoPopupOperazioni(Pagina::Soggetti, SchedaDichiarazione::Dichiarante, {}, true);
    StatoPopupOperazioni(Pagina::RiepilogoComune, SchedaDichiarazione::Dichiarante, {}, true);
    const auto dopo = StatoPopupOperazioni(Pagina::Soggetti, SchedaDichiarazione::Dichiarante, {}, true);
    for (const QString& voce : primo.keys())
        EXPECT_EQ(primo[voce].visibile, dopo[voce].visibile) << voce.toStdString();
}

using RicercaVeloceTest = ConTabelle;

TEST_F(RicercaVeloceTest, PrefixIgnoringCaseWithoutWildcards)
{
    // Insertion order sets IDUNICO and with it the order of the search: "rossini" is second and
    // "ROSSI" third.
    for (const char* c : {"BIANCHI", "rossini", "ROSSI", "R_SSO", "100% SRL", "ROSA"})
        soggetto(c);
    db::Table& s = dati.DBISAMTableSOGGETTI;
    struct Caso {
        QString testo;
        bool trovato;
        QString atteso; // current row afterwards
    };
    const Caso casi[] = {
        {"ros", true, "rossini"}, // table order (IDUNICO): rossini comes before ROSSI
        {"ROSA", true, "ROSA"},
        {"R_S", true, "R_SSO"},   // "_" is a plain character
        {"R_SSI", false, "R_SSO"}, // nothing found: the row stays
        {"100%", true, "100% SRL"},
        {"%", false, "100% SRL"},
        {"", true, "BIANCHI"},    // empty text: the first taxpayer
    };
    // The cases share one cursor and depend on their order: "R_SSI" finds nothing and stays on
    // R_SSO, where the case before it stopped. The search doesn't go on from the current row, as
    // "R_S" finds the fourth taxpayer while ROSA, the sixth, is current.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        EXPECT_EQ(RicercaVeloce(s, c.testo), c.trovato);
        EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), c.atteso);
    }
}

TEST_F(RicercaVeloceTest, SearchStaysWithinTheGroupFilter)
{
    for (auto [c, g] : {std::pair{"ROSSI", "A"}, std::pair{"ROSSETTI", "B"}}) {
        soggetto(c);
        // Edits the taxpayer just added, since soggetto leaves the cursor on it.
        dati.DBISAMTableSOGGETTI.edit();
        dati.DBISAMTableSOGGETTI["GRUPPO"] = g;
        dati.DBISAMTableSOGGETTI.post();
    }
    db::Table& s = dati.DBISAMTableSOGGETTI;
    s.setFilter(db::Filter::eq("GRUPPO", "B"));
    // setFilter only gives the condition and this call turns it on. Without it "ROSS" would stop
    // at ROSSI, the earlier row, which belongs to group A.
    s.setFiltered(true);
    EXPECT_TRUE(RicercaVeloce(s, "ROSS"));
    EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), "ROSSETTI");
}

// The text is changed in place. Code 8 removes the last character, 13 leaves the text alone and
// asks for the next control, and 27 and 127 are ignored. Letters are added as typed, so "RO" and
// "s" give "ROs"; the search itself ignores case.
TEST(RicercaVeloce, KeysTypedInTheGrid)
{
    struct Caso {
        QString prima;
        char16_t codice;
        EsitoTastoRicerca esito;
        QString dopo;
    };
    const Caso casi[] = {
        {"RO", u's', EsitoTastoRicerca::TestoCambiato, "ROs"},
        {"RO", u' ', EsitoTastoRicerca::TestoCambiato, "RO "},
        {"ROS", 8, EsitoTastoRicerca::TestoCambiato, "RO"},
        {"", 8, EsitoTastoRicerca::TestoCambiato, ""},
        {"RO", 13, EsitoTastoRicerca::ProssimoControllo, "RO"},
        {"RO", 27, EsitoTastoRicerca::Ignorato, "RO"},
        {"RO", 127, EsitoTastoRicerca::Ignorato, "RO"}, // Delete: a control code, not a character
        {"RO", u'è', EsitoTastoRicerca::TestoCambiato, "ROè"},
    };
    for (const Caso& c : casi) {
        QString t = c.prima;
        EXPECT_EQ(TastoRicercaVeloce(t, c.codice), c.esito) << int(c.codice);
        EXPECT_EQ(t, c.dopo);
    }
}

// Serves as both openers and keeps a single list, so a test sees what was opened and in which
// order, whichever interface was used.
struct ApriRegistrato : InterfacciaApriDocumento, InterfacciaApriFile {
    QStringList aperti;
    EsitoApertura esito = EsitoApertura::Riuscita;
    int apri(const QString& p) override
    {
        aperti << p;
        // Above 32, so ApriDocumento takes it as a success and shows no box.
        return 42;
    }
    EsitoApertura ApriFile(const QString& p) override
    {
        aperti << p;
        return esito;
    }
    EsitoApertura ApriIndirizzo(const QUrl& u) override
    {
        // The address is recorded before it is judged: one refused by IndirizzoWebValido is in the
        // list too, and its result doesn't depend on esito.
        aperti << u.toString();
        return IndirizzoWebValido(u) ? esito : EsitoApertura::IndirizzoNonValido;
    }
    EsitoApertura AvviaProgramma(const QString& p, const QStringList& a) override
    {
        aperti << p + " " + a.join(" ");
        return esito;
    }
};

TEST(Guida, HelpAndManualAreFoundWhateverTheirLetterCase)
{
    test::InstallazioneProva inst;
    // The temporary QFile closes at once and leaves an empty file behind. Its name is in capitals,
    // and the path opened has to carry the letter case found on disk.
    QFile(inst.bin + "/HELP.CHM").open(QIODevice::WriteOnly);
    ApriRegistrato apri;
    // Only the document opener is replaced, so both calls have to go through it for their paths to
    // reach the list.
    ApriDocumentoImpostato impostato(apri);
    ApriGuida(inst.archivio);
    ApriIstruzioni(inst.archivio);
    EXPECT_EQ(apri.aperti, (QStringList{inst.bin + "/HELP.CHM", inst.bin + "/istruzioni.pdf"}));
}

TEST(Guida, WebPagesGoToTheBrowserAsAddresses)
{
    ApriRegistrato apri;
    ApriFileImpostato impostato(apri);
    test::ConMessaggiScriptati box;
    // The outer spaces are dropped, while the query with its "&" reaches the opener unchanged.
    EXPECT_TRUE(ApriPaginaWeb(" https://www.corvane.example/novita?x=1&y=2 "));
    EXPECT_EQ(apri.aperti, QStringList{"https://www.corvane.example/novita?x=1&y=2"});
    // An address with the file scheme gives false and a box that quotes it.
    EXPECT_FALSE(ApriPaginaWeb("file:///etc/passwd"));
    EXPECT_FALSE(ApriPaginaWeb(""));
    EXPECT_EQ(box.testi(), (QStringList{"Impossibile aprire la pagina file:///etc/passwd.", "Indirizzo della pagina non impostato."}));
}

} // namespace

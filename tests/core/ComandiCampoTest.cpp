/*
 * Exercises the commands that editors carry in their hint text: a hint is split into a command
 * word and field names, the editor's kind decides whether the command may run, and ExitComandiHint
 * carries it out. The plain tests check parsing, rounding and display text on their own. The
 * fixture tests start from seeded town and multiplier tables and one posted person row, then run
 * hints against a row or a plain editor's callbacks. A command that writes to a row leaves it in
 * Edit without posting, so tests that reuse the row cancel first, and a row still in Browse proves
 * that nothing was begun.
 */
#include "core/ComandiCampo.h"
#include "core/DatiMainForm.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Errors.h"
#include "support/Installazione.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

TEST(ComandiDelHint, WordsAreExactCaseSensitivePrefixesWithTheirSemicolon)
{
    struct Caso {
        QString hint;
        int comandi;
        ComandoCampo comando;
        QStringList argomenti;
    };
    // Empty arguments are dropped, not kept as blanks: "LDIRES;;PDIRES;" gives two arguments, so
    // whatever follows a double semicolon moves up one position. Lower case, a leading space or a
    // missing semicolon each give no command at all.
    const Caso casi[] = {
        {"CALCOLACF;COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS;CALCCODICE", 1, ComandoCampo::CalcolaCF,
         {"COGNOME-RAGSOC", "NOME", "LDINAS", "SESSO", "DDINAS", "CODFIS", "CALCCODICE"}},
        {"TROVAPROVINCIA;LDIRES;;PDIRES;", 1, ComandoCampo::TrovaProvincia, {"LDIRES", "PDIRES"}},
        {"TROVACAP;COMUNE;CAP", 1, ComandoCampo::TrovaCAP, {"COMUNE", "CAP"}},
        {"CALCOLAVALOREIMMOBILE;CATASTO;CATEGORIA;RENDITA;TERRENOIMPAGRICOLO;CALCOLO;VALORE", 1,
         ComandoCampo::CalcolaValoreImmobile, {"CATASTO", "CATEGORIA", "RENDITA", "TERRENOIMPAGRICOLO", "CALCOLO", "VALORE"}},
        {"calcolacf;NOME", 0, {}, {}},
        {"TROVACAP", 0, {}, {}},
        {" TROVACAP;COMUNE;CAP", 0, {}, {}},
        {"VERIFICAPIVA;PIVA", 0, {}, {}},
        {"Codice fiscale del soggetto", 0, {}, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.hint.toStdString());
        const auto comandi = ComandiDelHint(c.hint);
        // ASSERT stops the case here on a wrong count, because the checks below read comandi[0]
        // and would index an empty list.
        ASSERT_EQ(comandi.size(), c.comandi);
        if (c.comandi) {
            EXPECT_EQ(comandi[0].comando, c.comando);
            EXPECT_EQ(comandi[0].argomenti, c.argomenti);
        }
    }
}

TEST(ComandiDelHint, ArgumentsStopAfter999Characters)
{
    // The limit counts the text after "TROVACAP;". That text is 995 + 1 + 6 = 1002 characters
    // long, so cutting at 999 leaves the 995 A's, the semicolon and "BCD". The cut argument is
    // kept in its shortened form.
    const QString lungo = "TROVACAP;" + QString(995, u'A') + ";BCDEFG";
    const auto comandi = ComandiDelHint(lungo);
    ASSERT_EQ(comandi.size(), 1);
    EXPECT_EQ(comandi[0].argomenti, (QStringList{QString(995, u'A'), "BCD"}));
}

TEST(ComandiDelHint, EachCommandRunsOnlyFromItsEditorKinds)
{
    using T = TipoEditore;
    EXPECT_TRUE(ComandoPerEditore(ComandoCampo::CalcolaCF, T::TestoDB));
    EXPECT_FALSE(ComandoPerEditore(ComandoCampo::CalcolaCF, T::Testo));
    EXPECT_TRUE(ComandoPerEditore(ComandoCampo::TrovaProvincia, T::LookupDB));
    EXPECT_FALSE(ComandoPerEditore(ComandoCampo::TrovaProvincia, T::TestoDB));
    EXPECT_TRUE(ComandoPerEditore(ComandoCampo::TrovaCAP, T::TestoDB));
    // The postal code command accepts a plain text editor as well as a table-bound one. The plain
    // editor has no row to read, so it takes the town from another component, as
    // PlainEditorTakesThePostalCodeOfTheNamedCombo shows.
    EXPECT_TRUE(ComandoPerEditore(ComandoCampo::TrovaCAP, T::Testo));
    EXPECT_FALSE(ComandoPerEditore(ComandoCampo::TrovaCAP, T::LookupDB));
    for (T t : {T::ComboDB, T::TestoDB, T::SpinDB, T::CheckDB})
        EXPECT_TRUE(ComandoPerEditore(ComandoCampo::CalcolaValoreImmobile, t));
    // The image combo is the one kind checked here that is refused. The property value test at the
    // end relies on this to show that VALORE stays untouched.
    EXPECT_FALSE(ComandoPerEditore(ComandoCampo::CalcolaValoreImmobile, T::ImmagineComboDB));
}

TEST(ComandiDelHint, CommandHintsAreNotShownOthersAre)
{
    // This check is looser than ComandiDelHint, which finds no command in a bare "TROVACAP". Here
    // the opening letters are enough, with no semicolon needed, so an ordinary hint that happens
    // to begin with them is treated as a command too.
    EXPECT_TRUE(HintComandoCampo("TROVACAP;LDIRES;CAPDIRES"));
    EXPECT_TRUE(HintComandoCampo("CALCOLACF;COGNOME-RAGSOC"));
    EXPECT_TRUE(HintComandoCampo("TROVAPROVINCIA;COMUNE;PROVINCIA"));
    EXPECT_TRUE(HintComandoCampo("CALCOLAVALOREIMMOBILE;CATASTO"));
    EXPECT_TRUE(HintComandoCampo("TROVACAPITALE")); // the first 8 characters decide
    EXPECT_FALSE(HintComandoCampo("VERIFICAPIVA;PIVA"));
    EXPECT_FALSE(HintComandoCampo("Appendi un nuovo soggetto"));
    EXPECT_FALSE(HintComandoCampo(""));
}

TEST(ArrotondaAlCentesimoSuperiore, FractionsOfACentGoUpUnlessNegligible)
{
    // Rounding works on cents: 1234.561 is 123456.1 cents and goes up to 123457, while
    // 1234.5600001 exceeds a whole cent by only 0.00001 and stays. Without that tolerance, a
    // floating-point product a hair above its exact value would gain a cent.
    const std::pair<double, double> casi[] = {
        {1234.5600001, 1234.56}, {1234.561, 1234.57}, {1234.56, 1234.56}, {0.001, 0.01}, {9375, 9375}, {168000.0000004, 168000},
    };
    for (auto [valore, atteso] : casi)
        EXPECT_DOUBLE_EQ(ArrotondaAlCentesimoSuperiore(valore), atteso) << valore;
}

TEST(GetTextSenzaACapo, DisplayDropsLineBreaksEditingKeepsThem)
{
    // Declared before the table so that it is destroyed after it.
    test::InstallazioneProva inst;
    db::Table t;
    ApriTabella(t, DataPath, QString(), "IMMOBILI");
    t.append();
    t["PROVENIENZATESTO"] = "QUOTA 50%\r\nQUOTA 100%";
    // Nothing replaces the line break, so the two lines run together as "50%QUOTA".
    EXPECT_EQ(GetTextSenzaACapo(t["PROVENIENZATESTO"], true), "QUOTA 50%QUOTA 100%");
    EXPECT_EQ(GetTextSenzaACapo(t["PROVENIENZATESTO"], false), "QUOTA 50%\r\nQUOTA 100%");
    t.cancel();
}

// Members are built in declaration order before the constructor body runs, so the installation
// already exists when the tables are opened, and it is destroyed last.
class ComandiCampoTest : public ::testing::Test {
protected:
    ComandiCampoTest()
    {
        {
            // The inner block ends the life of both seeding tables before COMUNI is opened again
            // as the cursor that the commands use.
            db::Table c;
            ApriTabella(c, SystemPath, QString(), "COMUNI");
            for (auto [nome, prov, cap] : {std::tuple{"ROMA", "RM", "00100"}, std::tuple{"MILANO", "MI", "20100"}}) {
                c.append();
                c["COMUNE"] = nome;
                c["PROVINCIA"] = prov;
                c["CAP"] = cap;
                c.post();
            }
            db::Table m;
            ApriTabella(m, SystemPath, QString(), "MULTI");
            // E/1 has a row with multiplier 0, which lets the tests tell a zero multiplier apart
            // from a category with no row at all.
            for (auto [cat, molt, riv] : {std::tuple{"A/2", 160.0, 1.05}, std::tuple{"TERRENI", 135.0, 1.25}, std::tuple{"E/1", 0.0, 1.05}}) {
                m.append();
                m["CATEGORIA"] = cat;
                m["MULTI"] = molt;
                m["RIVALUTA"] = riv;
                m.post();
            }
        }
        ApriTabella(dati.DBISAMTableCOMUNI, SystemPath, QString(), "COMUNI");
        ApriTabella(soggetti, DataPath, QString(), "SOGGETTI");
        // The names are stored in mixed case so that upper-casing by the command shows up. Posting
        // leaves the table in Browse, so an Edit state seen later comes from the command or from
        // the test's own edit().
        soggetti.append();
        soggetti["COGNOME-RAGSOC"] = "Rossi";
        soggetti["NOME"] = "mario";
        soggetti["LDINAS"] = "roma";
        soggetti["SESSO"] = "maschile";
        soggetti["DDINAS"] = QDate(1970, 3, 5);
        soggetti["CALCCODICE"] = true;
        soggetti.post();
    }
    ~ComandiCampoTest() override
    {
        // The destructor body runs before the members are destroyed, so the tables close while the
        // installation still exists.
        soggetti.close();
        dati.ChiudiTutte();
    }

    // The fiscal-code computation: records what it got, gives back a fixed code.
    struct CodiceFiscaleRegistrato : InterfacciaCodiceFiscale {
        ComandiCampoTest* t;
        explicit CodiceFiscaleRegistrato(ComandiCampoTest* test) : t(test) {}
        QString Calcola(const DatiCodiceFiscale& d, db::Table& comuni) override
        {
            t->ricevuti = d;
            // Sampled during the call, because the command has enabled the cursor's controls again
            // by the time ExitComandiHint returns.
            t->comuniSospesi = comuni.controlsDisabled();
            // Read from the fixture on each call, so a test can change the result between runs
            // without building a new object.
            return t->codice;
        }
    };

    // What the commands read: the test archive, its municipalities cursor, the computation.
    ContestoComandi contesto() { return {&inst.archivio, &dati.DBISAMTableCOMUNI, &calcoloCF}; }

    EditoreComando editore(TipoEditore tipo, const QString& hint, db::Table& t)
    {
        EditoreComando e;
        e.tipo = tipo;
        e.hint = hint;
        // Only the address is kept, so the table must outlive the returned editor. The read-only
        // flag stays at its default, and tests that need it set it afterwards.
        e.tabella = &t;
        return e;
    }

    test::InstallazioneProva inst;
    DatiMainForm dati;
    db::Table soggetti;
    DatiCodiceFiscale ricevuti;
    bool comuniSospesi = false;
    // The blanks around the code are deliberate: the field must end up with the trimmed 16
    // characters.
    QString codice = " RSSMRA70C05H501X ";
    // The seventh argument names the field that switches the computation on or off. The first five
    // are inputs and the sixth receives the code.
    const QString hintCF = "CALCOLACF;COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS;CALCCODICE";
    // Passing this during construction works because the constructor only stores the pointer and
    // reads nothing through it.
    CodiceFiscaleRegistrato calcoloCF{this};
};

TEST_F(ComandiCampoTest, FiscalCodeIsComputedFromUpperCasedDataAndStoredWithoutPosting)
{
    ExitComandiHint(editore(TipoEditore::TestoDB, hintCF, soggetti), contesto());
    EXPECT_EQ(ricevuti.cognome, "ROSSI");
    EXPECT_EQ(ricevuti.nome, "MARIO");
    EXPECT_EQ(ricevuti.luogoNascita, "ROMA");
    EXPECT_EQ(ricevuti.sesso, "MASCHILE");
    // The date reaches the computation as text, day first with leading zeros: 5 March 1970 becomes
    // "05/03/1970".
    EXPECT_EQ(ricevuti.dataNascita, "05/03/1970");
    EXPECT_TRUE(comuniSospesi);
    EXPECT_FALSE(dati.DBISAMTableCOMUNI.controlsDisabled());
    // The new code is a pending edit, so whoever owns the row still decides whether to post or
    // cancel it.
    EXPECT_EQ(soggetti.state(), db::TableState::Edit);
    EXPECT_EQ(soggetti["CODFIS"].asString(), "RSSMRA70C05H501X");
}

TEST_F(ComandiCampoTest, FiscalCodeIsLeftAloneWhenNotWanted)
{
    struct Caso {
        const char* nome;
        bool calcolo;
        QString risultato;
        bool solaLettura;
        TipoEditore tipo;
    };
    // Each case spoils one condition and keeps the others valid, so a failure points to the check
    // that was lost. The incomplete code has 11 characters padded with blanks, which must not
    // count towards its length.
    const Caso casi[] = {
        {"CALCCODICE spento", false, "RSSMRA70C05H501X", false, TipoEditore::TestoDB},
        {"codice incompleto", true, "RSSMRA70C05    ", false, TipoEditore::TestoDB},
        {"tabella in sola lettura", true, "RSSMRA70C05H501X", true, TipoEditore::TestoDB},
        {"editore di altro tipo", true, "RSSMRA70C05H501X", false, TipoEditore::LookupDB},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        soggetti.edit();
        soggetti["CALCCODICE"] = c.calcolo;
        soggetti["CODFIS"] = "VECCHIO";
        soggetti.post();
        codice = c.risultato;
        auto e = editore(c.tipo, hintCF, soggetti);
        e.solaLettura = c.solaLettura;
        ExitComandiHint(e, contesto());
        EXPECT_EQ(soggetti["CODFIS"].asString(), "VECCHIO");
        // Drops any edit a wrongly run command may have left, so the next case starts from a
        // settled row.
        soggetti.cancel();
    }
}

TEST_F(ComandiCampoTest, SixArgumentFormAlwaysComputes)
{
    // The switch field is set to false on purpose. With no seventh argument in the hint, the
    // command does not consult it and computes anyway.
    soggetti.edit();
    soggetti["CALCCODICE"] = false;
    soggetti.post();
    ExitComandiHint(editore(TipoEditore::TestoDB, "CALCOLACF;COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS", soggetti), contesto());
    EXPECT_EQ(soggetti["CODFIS"].asString(), "RSSMRA70C05H501X");
    soggetti.cancel();
}

TEST_F(ComandiCampoTest, ProvinceAndPostalCodeComeFromTheTown)
{
    struct Caso {
        const char* comando;
        TipoEditore tipo;
        const char* citta;
        const char* campo;
        QString atteso;
    };
    // "roma" finds ROMA, so case is ignored, but "ROMANO" finds nothing, so a shared beginning is
    // not a match. The XX stored beforehand shows that an unknown town leaves the target as it was
    // instead of blanking it.
    const Caso casi[] = {
        {"TROVAPROVINCIA;LDIRES;PDIRES", TipoEditore::LookupDB, "MILANO", "PDIRES", "MI"},
        {"TROVAPROVINCIA;LDIRES;PDIRES", TipoEditore::LookupDB, "PARIGI", "PDIRES", "XX"},
        {"TROVACAP;LDIRES;CAPDIRES", TipoEditore::TestoDB, "roma", "CAPDIRES", "00100"},
        {"TROVACAP;LDIRES;CAPDIRES", TipoEditore::TestoDB, "ROMANO", "CAPDIRES", "XX"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.comando) + " " + c.citta);
        soggetti.edit();
        soggetti["LDIRES"] = c.citta;
        soggetti["PDIRES"] = "XX";
        soggetti["CAPDIRES"] = "XX";
        soggetti.post();
        ExitComandiHint(editore(c.tipo, c.comando, soggetti), contesto());
        EXPECT_EQ(soggetti[c.campo].asString(), c.atteso);
        soggetti.cancel();
    }
}

TEST_F(ComandiCampoTest, ReadOnlyTableGetsNoProvince)
{
    soggetti.edit();
    soggetti["LDIRES"] = "MILANO";
    soggetti.post();
    auto e = editore(TipoEditore::LookupDB, "TROVAPROVINCIA;LDIRES;PDIRES", soggetti);
    e.solaLettura = true;
    ExitComandiHint(e, contesto());
    // Browse shows that the command did not even open an edit on the row, beyond leaving the
    // province empty.
    EXPECT_EQ(soggetti.state(), db::TableState::Browse);
    EXPECT_EQ(soggetti["PDIRES"].asString(), "");
}

TEST_F(ComandiCampoTest, PlainEditorTakesThePostalCodeOfTheNamedCombo)
{
    QString testo = "vecchio";
    EditoreComando e;
    e.tipo = TipoEditore::Testo;
    // The component to read is named by the third argument. X and Y only fill the first two
    // places, and no table is attached to this editor.
    e.hint = "TROVACAP;X;Y;cxLookupComboBoxCOMUNE";
    e.impostaTesto = [&](const QString& t) { testo = t; };
    QString citta = "MILANO";
    bool trovato = true;
    QString chiesto;
    // The callbacks capture by reference, so changing citta or trovato below alters what the next
    // run sees without rebuilding the editor.
    e.testoComponente = [&](const QString& nome, QString& t) {
        chiesto = nome;
        t = citta;
        return trovato;
    };
    ExitComandiHint(e, contesto());
    EXPECT_EQ(chiesto, "cxLookupComboBoxCOMUNE");
    EXPECT_EQ(testo, "20100");
    testo = "vecchio";
    citta = "NAPOLI";
    ExitComandiHint(e, contesto());
    EXPECT_EQ(testo, "vecchio");
    citta = "ROMA";
    // ROMA is a known town and the callback still fills in the text, so only its false result can
    // keep the postal code from being written.
    trovato = false;
    ExitComandiHint(e, contesto());
    EXPECT_EQ(testo, "vecchio");
    // without the combo's name there is nothing to look up
    trovato = true;
    chiesto.clear();
    e.hint = "TROVACAP;X;Y";
    ExitComandiHint(e, contesto());
    EXPECT_TRUE(chiesto.isEmpty());
    EXPECT_EQ(testo, "vecchio");
}

TEST_F(ComandiCampoTest, MissingFieldReachesTheCallerAndLeavesTheRowAlone)
{
    // LDIRES is empty in this row, so the error does not depend on a town being found.
    EXPECT_THROW(ExitComandiHint(editore(TipoEditore::LookupDB, "TROVAPROVINCIA;LDIRES;NONESISTE", soggetti), contesto()), ErroreDatabase);
    // A target left out of the hint fails with the same error type as a field name that does not
    // exist.
    EXPECT_THROW(ExitComandiHint(editore(TipoEditore::LookupDB, "TROVAPROVINCIA;LDIRES", soggetti), contesto()), ErroreDatabase);
    EXPECT_EQ(soggetti.state(), db::TableState::Browse);
}

// Outside a window (no municipalities cursor, no archive) a command that needs them is an
// error for the caller, never a crash.
TEST_F(ComandiCampoTest, CommandsWithoutTheirContextRaiseAnError)
{
    const ContestoComandi vuoto;
    // The fiscal code hint uses the six-argument form, so no switch field can skip the command
    // before it needs the cursor.
    const std::pair<TipoEditore, const char*> casi[] = {
        {TipoEditore::LookupDB, "TROVAPROVINCIA;LDIRES;PDIRES"},
        {TipoEditore::TestoDB, "TROVACAP;LDIRES;CAPDIRES"},
        {TipoEditore::TestoDB, "CALCOLACF;COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS"},
    };
    for (const auto& [tipo, hint] : casi) {
        SCOPED_TRACE(hint);
        EXPECT_THROW(ExitComandiHint(editore(tipo, hint, soggetti), vuoto), Errore);
    }
    db::Table imm;
    ApriTabella(imm, DataPath, QString(), "IMMOBILI");
    imm.append();
    EXPECT_THROW(ExitComandiHint(editore(TipoEditore::ComboDB, "CALCOLAVALOREIMMOBILE;CATASTO;CATEGORIA;RENDITA;TERRENOIMPAGRICOLO;CALCOLO;VALORE", imm), vuoto), Errore);
    imm.cancel();
    EXPECT_EQ(soggetti.state(), db::TableState::Browse);

    // without a fiscal-code computation the code is left as it is
    const QString prima = soggetti["CODFIS"].asString();
    // The context's third member, the computation, is left out. Unlike a missing cursor or
    // archive, this is not an error: the command quietly does nothing.
    EXPECT_NO_THROW(ExitComandiHint(editore(TipoEditore::TestoDB, hintCF, soggetti), {&inst.archivio, &dati.DBISAMTableCOMUNI}));
    EXPECT_EQ(soggetti.state(), db::TableState::Browse);
    EXPECT_EQ(soggetti["CODFIS"].asString(), prima);
}

TEST_F(ComandiCampoTest, VerificaPivaDoesNothing)
{
    // ComandiDelHint finds no command in this hint, so the row must not enter Edit.
    ExitComandiHint(editore(TipoEditore::TestoDB, "VERIFICAPIVA;PIVA", soggetti), contesto());
    EXPECT_EQ(soggetti.state(), db::TableState::Browse);
}

TEST_F(ComandiCampoTest, ValueFromMultipliers)
{
    struct Caso {
        const char* categoria;
        bool agricoltore;
        double rendita;
        double atteso;
    };
    // The farmer's flag replaces only the multiplier, and the category's own revaluation still
    // applies: 75 x 1000 x 1.05 = 78750 for A/2. A category with no row gives 0, just like a zero
    // multiplier, and raises no error.
    const Caso casi[] = {
        {"A/2", false, 1000, 168000},     // 160 x 1000 x 1.05
        {"A/2", true, 1000, 78750},       // a farmer's flag gives 75 whatever the category
        {"TERRENI", true, 100, 9375},     // 75 x 100 x 1.25
        {"TERRENI", false, 100, 16875},   // 135 x 100 x 1.25
        {"A/2", false, 123.45, 20739.6},  // 20739.6 exactly
        {"A/2", false, 0.0301, 5.06},     // 5.0568 up to the cent
        {"a/2", false, 1000, 0},          // categories compare exactly
        {"E/1", false, 1000, 0},          // multiplier 0
        {"Z/9", false, 1000, 0},
    };
    for (const Caso& c : casi)
        EXPECT_DOUBLE_EQ(ValoreDaMoltiplicatori(inst.archivio, c.categoria, c.agricoltore, c.rendita), c.atteso) << c.categoria << " " << c.rendita;
}

TEST_F(ComandiCampoTest, PropertyValueFromRegisterCategoryAndIncome)
{
    db::Table imm;
    ApriTabella(imm, DataPath, QString(), "IMMOBILI");
    const QString hint = "CALCOLAVALOREIMMOBILE;CATASTO;CATEGORIA;RENDITA;TERRENOIMPAGRICOLO;CALCOLO;VALORE";
    struct Caso {
        const char* catasto;
        const char* categoria;
        bool agricoltore;
        bool calcolo;
        double atteso;
    };
    // NCEU looks up the row's category, while NCT uses the TERRENI multipliers and ignores the
    // category: 135 x 1000 x 1.25 = 168750, or 75 x 1000 x 1.25 = 93750 with the flag. An empty or
    // unrecognised register writes 0 over the old value.
    const Caso casi[] = {
        {"NCEU", "A/2", false, true, 168000},
        {"NCEU", "A/2", true, true, 168000}, // the farmer's flag counts for land only
        {"nceu", "A/2", false, true, 0},     // registers compare exactly
        {"NCT", "", true, true, 93750},
        {"NCT", "A/2", false, true, 135000 * 1.25},
        {"", "A/2", false, true, 0},
        {"NCEU", "A/2", false, false, 1}, // compute switch off: value untouched
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.catasto) + " " + c.categoria);
        imm.append();
        imm["CATASTO"] = c.catasto;
        imm["CATEGORIA"] = c.categoria;
        imm["RENDITA"] = 1000;
        imm["TERRENOIMPAGRICOLO"] = c.agricoltore;
        imm["CALCOLO"] = c.calcolo;
        // Starting from 1 separates a value that was never touched from one computed as 0.
        imm["VALORE"] = 1;
        imm.post();
        // The order matters: the image combo must leave the 1 in place, which can be seen only
        // before the spin editor's run overwrites it.
        for (TipoEditore t : {TipoEditore::ImmagineComboDB, TipoEditore::SpinDB}) {
            ExitComandiHint(editore(t, hint, imm), contesto());
            imm.checkBrowseMode();
            EXPECT_DOUBLE_EQ(imm["VALORE"].asFloat(), t == TipoEditore::ImmagineComboDB ? 1 : c.atteso);
        }
    }
}

} // namespace

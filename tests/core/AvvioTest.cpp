/*
 * Drives the start-up object Avvio through FormCreate, FormShow and FormDestroy on a test
 * installation and checks what it does to tables, folders and the window. Recording doubles stand
 * for the window, the message boxes, the two updates and the summary tables; they write into one
 * shared Traccia, so the order of steps can be compared across them. The fixture installs the
 * doubles globally and fixes the clock at 10 May 2021, 9:30. Tests that loop over cases build a
 * fresh DatiMainForm, window and Avvio for each case over the same folders, so every case must
 * first reset the stored rows and the trace it depends on.
 */
#include "core/AggiornamentoProgramma.h"
#include "core/Aggiornamenti.h"
#include "core/Avvio.h"
#include "core/DatiMainForm.h"
#include "core/Documenti.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Orologio.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// One list for everything the start-up does that can be seen from outside.
struct Traccia {
    QStringList eventi;
};

// Window double. A step announced through Passo is traced under its plain name, while several of
// the window's own methods add "!", so the pair "RiempiGruppi", "RiempiGruppi!" shows that the
// step was announced and then really reached the window. PrimoCollegamento is traced as "Dettaglio
// anagrafica", which keeps it apart from the step of the same name.
struct FinestraRegistrata : InterfacciaFinestraAvvio {
    explicit FinestraRegistrata(Traccia& t) : traccia(t) {}
    Traccia& traccia;
    bool stileConSkin = false;
    int terminazioni = 0;
    const Avvio* avvio = nullptr; // whose archive the style reads
    void annota(const QString& s) { traccia.eventi << s; }
    void Passo(const QString& nome) override { annota(nome); }
    void ApplicaStile() override
    {
        // Copied at the moment of the call, so a test can tell whether the option had its final
        // value when the style was applied, and not only afterwards. It needs avvio to be set
        // before FormCreate.
        stileConSkin = avvio->archivio().opzioni().useSkin;
        annota("ApplicaStile");
    }
    void ApplicaRegistroDocumenti() override { annota("ApplicaRegistroDocumenti!"); }
    void ImpostaTitolo(const QString& t) override { annota("Titolo " + t); }
    void ImpostaVersione(const QString& t) override { annota("Versione " + t); }
    void NascondiSplash() override { annota("NascondiSplash"); }
    void Termina() override
    {
        ++terminazioni;
        annota("Termina!");
    }
    void PaginePredefinite() override { annota("PaginePredefinite!"); }
    void SelezionaRigaSoggetti() override { annota("SelezionaRigaSoggetti"); }
    void PrimoCollegamento() override { annota("Dettaglio anagrafica"); }
    void RiempiGruppi() override { annota("RiempiGruppi!"); }
    void CreaMenuTesti() override { annota("CreaMenuTesti!"); }
    void DBISAMTableSOGGETTIAfterScroll() override { annota("ScorrimentoSoggetti"); }
};

// Boxes go into the same list (after the full-stop rule) and are answered by the script.
struct MessaggiTracciati : test::MessaggiScriptati {
    explicit MessaggiTracciati(Traccia& t) : traccia(t), impostati(*this) {}
    Traccia& traccia;
    MessaggiImpostati impostati;
    Pulsante mostra(const RichiestaMessaggio& r) override
    {
        // Traced before the scripted answer is looked up, so the box is in the list whatever the
        // script then does.
        traccia.eventi << "Box " + r.testo;
        return MessaggiScriptati::mostra(r);
    }
};

struct ProgrammaRegistrato : InterfacciaAggiornamentoProgramma {
    explicit ProgrammaRegistrato(Traccia& t) : traccia(t) {}
    Traccia& traccia;
    QString risultato;
    bool fallisci = false;
    // The call is traced before the failure is thrown, and cResult is left untouched in that case.
    // The flag prints as a digit, so an automatic check reads "EseguiAutoUpdate 1".
    void EseguiAutoUpdate(bool lAuto, QString& cResult) override
    {
        traccia.eventi << QStringLiteral("EseguiAutoUpdate %1").arg(lAuto);
        if (fallisci)
            throw Errore("Server non raggiungibile");
        cResult = risultato;
    }
};

struct AliquoteRegistrate : InterfacciaAggiornamentoAliquote {
    explicit AliquoteRegistrate(Traccia& t) : traccia(t) {}
    Traccia& traccia;
    bool risposta = false;
    bool fallisci = false;
    QDateTime ultimo;
    // With lLocale false and an empty folder the entry is "EseguiAutoUpdateAliquote 0 ", and the
    // space at its end is part of the text the tests look for. The date is kept before the failure
    // is thrown, so it can be checked in the failing case too.
    bool EseguiAutoUpdateAliquote(const Archivio&, bool lLocale, const QString& cartella, const QDateTime& u) override
    {
        traccia.eventi << QStringLiteral("EseguiAutoUpdateAliquote %1 %2").arg(lLocale).arg(cartella);
        ultimo = u;
        if (fallisci)
            throw Errore("Archivio aliquote non raggiungibile");
        return risposta;
    }
};

using ApriDocumentoRegistrato = test::ApriRegistrato;

// The summary tables as the computation's step creates them, traced.
struct EstensioniRegistrate : InterfacciaEstensioniAvvio {
    explicit EstensioniRegistrate(Traccia& t) : traccia(t) {}
    Traccia& traccia;
    // Tables left in memory by an earlier Avvio of the same test are dropped before they are
    // created anew. Both handles must be open on return, because the steps test expects every
    // table of DatiMainForm to be active.
    void CreaTabelleRiepilogo(const Archivio& archivio, db::Table& r, db::Table& d) override
    {
        traccia.eventi << "CreaTabelleRiepilogo!";
        auto mem = archivio.memoria();
        for (const char* nome : {"RIEPILOGO", "DETTAGLIORIEPILOGO"}) {
            mem->dropTable(nome);
            mem->createTable(db::TableBuilder(nome).autoinc("IDUNICO").integer("IDSOGGETTO").primary({"IDUNICO"}));
        }
        archivio.apri(r, Cartella::Memoria, "RIEPILOGO");
        archivio.apri(d, Cartella::Memoria, "DETTAGLIORIEPILOGO");
    }
};

class AvvioTest : public ::testing::Test {
protected:
    // The doubles only keep a reference to traccia, so it has to be declared before them. The
    // working directory is saved because the start-up moves it to the program folder.
    AvvioTest()
        : box(traccia), programma(traccia), aliquote(traccia), finestra(traccia), estensioni(traccia), orologio(QDateTime(QDate(2021, 5, 10), QTime(9, 30))),
          orologioImpostato(orologio), apriImpostato(apri)
    {
        cartellaDiLavoro = QDir::currentPath();
        ImpostaAggiornamentoProgramma(&programma);
        ImpostaAggiornamentoAliquote(&aliquote);
        finestra.avvio = &avvio;
        avvio.ImpostaEstensioni(&estensioni);
    }
    // Undoes what outlives a test: the open tables, the two global update hooks, the list of
    // folders that may be deleted and the working directory. The hooks point at members of this
    // fixture and would dangle if they stayed set.
    ~AvvioTest() override
    {
        dati.ChiudiTutte();
        ImpostaAggiornamentoProgramma(nullptr);
        ImpostaAggiornamentoAliquote(nullptr);
        AzzeraCartelleEliminabili();
        QDir::setCurrent(cartellaDiLavoro);
    }

    // Composes the settings as text and parses them again, so the tests go through the same parser
    // as a settings text. senzaBinPath is read when this is called, so a test has to set it
    // beforehand. The pairs in installazione are added after the database password, in the same
    // section.
    Impostazioni impostazioni(bool conChiaveProdotto = true, const QList<QPair<QString, QString>>& installazione = {})
    {
        QList<QPair<QString, QList<QPair<QString, QString>>>> sezioni;
        if (conChiaveProdotto)
            sezioni.append({Impostazioni::ChiaveProdotto,
                            {{"BinPath", senzaBinPath ? QString() : inst.bin}, {"TempPath", inst.temp}, {"TestiPath", inst.testi}, {"DataPath", inst.dati}, {"SystemPath", inst.sistema}}});
        sezioni.append({Impostazioni::ChiaveProduttore, {{"CommonPath", inst.dir.sub("COMMON")}}});
        sezioni.append({Impostazioni::SezioneInstallazione,
                        QList<QPair<QString, QString>>{{ImpostazionePasswordDatabase, test::InstallazioneProva::Password}} +
                            installazione});
        return Impostazioni::CaricaDaTesto(Impostazioni::Componi(sezioni));
    }

    // Empties the table first, so the start-up finds exactly one row. An omitted ultimoAli stores
    // a null date for the rates.
    void scriviAutoUpdate(const QVariant& ultimo, int frequenza, bool noAliquote = false, const QVariant& ultimoAli = {})
    {
        db::Table t;
        ApriTabella(t, SystemPath, QString(), "AUTOUPDATE");
        t.emptyTable();
        t.refresh();
        t.append();
        t["LASTUPDATE"] = ultimo;
        t["FREQUENZA"] = frequenza;
        t["NOAUTOUPDATEALI"] = noAliquote;
        t["LASTUPDATEALI"] = ultimoAli;
        t.post();
    }

    // Reads through a handle of its own, so the result is what was stored and not what the
    // start-up's tables hold in memory. No row is searched for: it takes the one the table stands
    // on after opening.
    QVariant autoUpdate(const char* campo)
    {
        db::Table t;
        ApriTabella(t, SystemPath, QString(), "AUTOUPDATE");
        return t[campo].value();
    }

    // Fields are written only where they exist, because one test rebuilds IMPOSTAZIONI without
    // some of them. Rows already present are kept.
    void scriviImpostazioni(bool skin, bool registro, bool nome)
    {
        db::Table t;
        ApriTabella(t, SystemPath, QString(), "IMPOSTAZIONI");
        t.append();
        if (t.hasField("USESKIN"))
            t["USESKIN"] = skin;
        if (t.hasField("REGDOCUMENTI"))
            t["REGDOCUMENTI"] = registro;
        if (t.hasField("ADDNOMEASTAMPE"))
            t["ADDNOMEASTAMPE"] = nome;
        t.post();
    }

    // FormCreate reads the settings that FormShow then works with, so the order is fixed. Tests
    // that expect a failure in one of the two call them separately.
    void avvia()
    {
        avvio.FormCreate(impostazioni());
        avvio.FormShow();
    }

    // The order of these members matters. The installation comes first and so is destroyed last,
    // traccia precedes the doubles that refer to it, and finestra and dati precede avvio, which is
    // built from them and destroyed before them.
    test::InstallazioneProva inst;
    Traccia traccia;
    MessaggiTracciati box;
    ProgrammaRegistrato programma;
    AliquoteRegistrate aliquote;
    FinestraRegistrata finestra;
    EstensioniRegistrate estensioni;
    bool senzaBinPath = false;
    OrologioFisso orologio;
    OrologioImpostato orologioImpostato;
    ApriDocumentoRegistrato apri;
    ApriDocumentoImpostato apriImpostato;
    DatiMainForm dati;
    Avvio avvio{finestra, dati};
    QString cartellaDiLavoro;
};

TEST_F(AvvioTest, StepsRunInOrderWithTheBoxesInBetween)
{
    scriviImpostazioni(true, true, false);
    // From 10 April to 10 May is 30 days, equal to the frequency of 30, so the program update
    // check is due and shows up in the trace.
    scriviAutoUpdate(QDate(2021, 4, 10), 30);
    // This folder marks a local rates update waiting to be installed. It makes the start-up ask
    // its question, whose text names update 1.
    QDir().mkpath(SystemPath + "/UPDATE1001");
    box.rispondi(Pulsante::No); // the local rates update is declined
    avvia();

    // The whole list is compared, so a missing, additional or displaced step fails the test. The
    // box comes right after the splash is hidden, and the splash is hidden once more for the
    // program update. COMUNI is opened three times because DatiMainForm holds two lookup copies
    // besides the main table.
    const QStringList atteso{
        "Cartelle",
        "CartellaTemporanea",
        "Impostazioni",
        "ApplicaStile",
        "Titolo Vantix IMU 2021",
        "Password",
        "InstallaAggiornamentoAliquote",
        "NascondiSplash",
        "Box Attenzione, è disponibile l'aggiornamento 1 per la banca dati aliquote 202x. Verrà ora creato l'elenco dei comuni "
        "interessati. L'operazione potrebbe impiegare alcuni minuti. Proseguire?",
        "AggiornaStrutturaSoggetti",
        "AggiornamentoProgramma",
        "NascondiSplash",
        "EseguiAutoUpdate 1",
        "AggiornamentoAliquote",
        "EseguiAutoUpdateAliquote 0 ",
        "PaginePredefinite",
        "PaginePredefinite!",
        "Apri COMUNI",
        "Apri COMUNI",
        "Apri COMUNI",
        "Apri OPZIONICALCOLO",
        "Apri SOGGETTI",
        "SelezionaRigaSoggetti",
        "Apri IMMOBILI",
        "PrimoCollegamento",
        "ScorrimentoSoggetti",
        "Dettaglio anagrafica",
        "Apri RAVVOPE",
        "Apri ALIQUOTE",
        "Apri DICHIARANTI",
        "Apri CONTITOLARI",
        "Apri QUADROIMMOBILI",
        "Apri ANNOTAZIONI",
        "Apri DICHIARAZIONI",
        "Apri DOCUMENTI",
        "CreaTabelleRiepilogo",
        "CreaTabelleRiepilogo!",
        "RiempiGruppi",
        "RiempiGruppi!",
        "CreaMenuTesti",
        "CreaMenuTesti!",
        "ApplicaRegistroDocumenti",
        "ApplicaRegistroDocumenti!",
        "Versione v. 10.01a",
    };
    EXPECT_EQ(traccia.eventi, atteso);
    const Archivio& a = avvio.archivio();
    EXPECT_TRUE(a.opzioni().useSkin);
    EXPECT_TRUE(a.opzioni().regDocumenti);
    EXPECT_FALSE(a.opzioni().addNomeAStampe);
    EXPECT_EQ(a.cartelle().dati, inst.dati);
    EXPECT_EQ(a.cartelle().sistema, inst.sistema);
    EXPECT_EQ(a.cartelle().temp, inst.temp);
    EXPECT_EQ(a.cartelle().common, inst.dir.sub("COMMON"));
    // The current path comes back with symbolic links resolved, so the expected folder has to be
    // made canonical before the two can be compared.
    EXPECT_EQ(QDir::currentPath(), QDir(inst.bin).canonicalPath());
    EXPECT_EQ(a.passwordDatabase(), test::InstallazioneProva::Password);
    EXPECT_FALSE(a.cartelle().documentiUtente.isEmpty());
    EXPECT_TRUE(QDir(a.cartelle().documentiUtente).exists());
    EXPECT_EQ(avvio.FileGuida(), inst.bin + "/HELP.CHM");
    // the upgrades ran: SOGGETTI widened, the marker folder gone
    EXPECT_EQ(db::Database::forTable(DataPath, "SOGGETTI")->userVersion("SOGGETTI").major, 10);
    EXPECT_FALSE(QDir(SystemPath + "/UPDATE1001").exists());
    for (db::Table* t : dati.Tabelle())
        EXPECT_TRUE(t->active()) << t->tableName().toStdString();
    // The start-up also fills the global list of folders that may be deleted. A path below the
    // scratch folder qualifies even if nothing exists there, and so does a document subfolder of
    // the data folder.
    EXPECT_TRUE(CartellaEliminabile(TempPath + "/x"));
    QDir().mkpath(DataPath + "/DOCUMENTI/12");
    EXPECT_TRUE(CartellaEliminabile(DataPath + "/DOCUMENTI/12"));
}

// The first show has filled the trace, so it is cleared; anything the second show did would then
// appear in it.
TEST_F(AvvioTest, ShowRunsOnce)
{
    avvia();
    traccia.eventi.clear();
    avvio.FormShow();
    EXPECT_TRUE(traccia.eventi.isEmpty());
}

// Refuses exactly one folder and allows the others. Denying through the interface rather than
// through file permissions keeps the case working for root, who would pass a permission check.
// Comparing QDir objects tolerates different spellings of the same path.
struct AccessoNegato : InterfacciaAccessoCartelle {
    QString negata;
    bool accessibile(const QString& cartella) override { return QDir(cartella) != QDir(negata); }
};

// Without settings or data folders to work on, the start-up shows one box naming the file
// or folder and the real cause, asks to end, and neither step does anything more.
TEST_F(AvvioTest, StartWithoutItsFilesShowsOneBoxNamingTheCauseAndStops)
{
    test::TempDir conf;
    const QString senzaChiave = conf.file("senza-chiave.ini");
    {
        QFile f(senzaChiave);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Installazione]\nPasswordDatabase=x\n");
    }
    // Only the owner may read the file, otherwise the warning about readable settings would add a
    // second box and break the count of one.
    QFile::setPermissions(senzaChiave, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    AccessoNegato accesso;
    struct Caso {
        const char* nome;
        // Runs inside the loop, after the data folder has been rebuilt, so that the damage done
        // for one case does not reach the next.
        std::function<Impostazioni()> prepara;
        QStringList citati;
    };
    const Caso casi[] = {
        {"file delle impostazioni mancante",
         [&] {
             // The variable has to stay set until FormCreate has returned, so it is removed in the
             // loop and not here.
             qputenv(Impostazioni::VariabileAmbiente, conf.file("manca.ini").toUtf8());
             return Impostazioni();
         },
         {"Chiavi di registro mancanti!", "File delle impostazioni non trovato: " + conf.file("manca.ini")}},
        {"file senza la chiave del prodotto", [&] { return Impostazioni::Carica(senzaChiave); },
         {"Chiavi di registro mancanti!", senzaChiave}},
        {"cartella dei dati mancante",
         [&] {
             QDir(inst.dati).removeRecursively();
             return impostazioni();
         },
         {inst.dati, "non esiste"}},
        {"cartella dei dati non accessibile",
         [&] {
             accesso.negata = inst.dati;
             return impostazioni();
         },
         {inst.dati, "permesso negato"}},
        {"archivio mancante",
         [&] {
             QFile::remove(inst.dati + "/TABELLE.VXDB");
             return impostazioni();
         },
         {"Archivio dei soggetti non trovato: " + inst.dati + "/TABELLE.VXDB"}},
    };
    ImpostaAccessoCartelle(&accesso);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Connections are closed first because the cases delete files and folders underneath them.
        // Then the folder and its missing tables are put back, the refusal is lifted and the
        // globals are cleared, so each case starts from a complete installation.
        db::Database::closeAll();
        QDir().mkpath(inst.dati);
        data::CreaTabelleMancanti(inst.dati, data::SchemiArchivio());
        accesso.negata.clear();
        AzzeraGlobali();
        traccia.eventi.clear();
        const Impostazioni imp = c.prepara();
        DatiMainForm d;
        FinestraRegistrata f(traccia);
        Avvio a(f, d);
        f.avvio = &a;
        // Neither step may throw: the problem is reported by the box alone. FormShow is called
        // although FormCreate may already have asked to end, and the counts below show that the
        // pair yields one box and one request to end, not two.
        EXPECT_NO_THROW(a.FormCreate(imp));
        qunsetenv(Impostazioni::VariabileAmbiente);
        EXPECT_NO_THROW(a.FormShow());
        const QStringList boxes = traccia.eventi.filter(QRegularExpression("^Box "));
        ASSERT_EQ(boxes.size(), 1) << traccia.eventi.join(" | ").toStdString();
        for (const QString& citato : c.citati)
            EXPECT_TRUE(boxes[0].contains(citato)) << boxes[0].toStdString();
        EXPECT_EQ(f.terminazioni, 1);
        EXPECT_TRUE(a.fermato());
        EXPECT_FALSE(traccia.eventi.contains("ApplicaStile"));
        EXPECT_FALSE(d.DBISAMTableSOGGETTI.active());
    }
    // The hook points at a local object and must be removed before that object goes out of scope.
    ImpostaAccessoCartelle(nullptr);
}

// Runs FormCreate on one file with two sets of permissions. Owner-only access gives no box; adding
// read access for group and others gives one. In both cases the start-up goes on, so this is a
// warning and not a reason to stop.
TEST_F(AvvioTest, SettingsFileReadableByOthersIsReported)
{
    test::TempDir conf;
    const QString file = conf.file("cvnIMU2021.ini");
    Impostazioni::ScriviPrivato(file, Impostazioni::Componi({{Impostazioni::ChiaveProdotto,
                                                              {{"BinPath", inst.bin}, {"TempPath", inst.temp},
                                                               {"TestiPath", inst.testi}, {"DataPath", inst.dati},
                                                               {"SystemPath", inst.sistema}}}}));
    for (const bool leggibile : {false, true}) {
        SCOPED_TRACE(leggibile);
        // Permissions are set afresh on each pass, replacing those ScriviPrivato gave the file.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | (leggibile ? QFileDevice::ReadGroup | QFileDevice::ReadOther : QFileDevice::Permissions()));
        traccia.eventi.clear();
        DatiMainForm d;
        FinestraRegistrata f(traccia);
        Avvio a(f, d);
        f.avvio = &a;
        a.FormCreate(Impostazioni::Carica(file));
        const QStringList boxes = traccia.eventi.filter(QRegularExpression("^Box "));
        if (leggibile) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].startsWith("Box Il file delle impostazioni " + file + " è leggibile da altri utenti"))
                << boxes[0].toStdString();
        } else {
            EXPECT_TRUE(boxes.isEmpty());
        }
        EXPECT_TRUE(traccia.eventi.contains("ApplicaStile")) << "the start-up goes on";
        EXPECT_FALSE(a.fermato());
    }
}

TEST_F(AvvioTest, MissingScratchFolderIsCreatedPrivate)
{
    QDir(inst.temp).removeRecursively();
    avvio.FormCreate(impostazioni());
    ASSERT_TRUE(QDir(inst.temp).exists());
    // Checks the bits for reading by group and others and for writing by others. Write access for
    // the group and the search bits are not covered.
    EXPECT_EQ(QFile::permissions(inst.temp) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
}

// IMPOSTAZIONI of an older installation may lack any of the three fields.
TEST_F(AvvioTest, SettingsFlagsTakeTheirDefaultsForMissingFields)
{
    struct Caso {
        QStringList mancanti;
        bool riga;
        bool skin, registro, nome; // stored
        bool attSkin, attRegistro, attNome;
    };
    // The stored values false, true, true are the opposite of the defaults true, false, false, so
    // a default can be told from a stored value. In the second row USESKIN is missing, so skin
    // comes back true while the other two keep their stored true. In the last row all fields exist
    // but there is no record, which gives the three defaults.
    const Caso casi[] = {
        {{}, true, false, true, true, false, true, true},
        {{"USESKIN"}, true, false, true, true, true, true, true},
        {{"REGDOCUMENTI"}, true, false, true, true, false, false, true},
        {{"ADDNOMEASTAMPE"}, true, false, true, true, false, true, false},
        {{"USESKIN", "REGDOCUMENTI", "ADDNOMEASTAMPE"}, true, false, true, true, true, false, false},
        {{}, false, false, true, true, true, false, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.mancanti.join(",").toStdString() + (c.riga ? "" : " senza righe"));
        // The table is rebuilt from the current schema minus the fields of this case. remove_if
        // moves the fields to keep to the front and erase cuts off the rest; without the erase the
        // definition would keep its old length.
        auto db = db::Database::forTable(SystemPath, "IMPOSTAZIONI");
        db->dropTable("IMPOSTAZIONI");
        db::TableDef def = data::SchemaIMPOSTAZIONI();
        def.fields.erase(std::remove_if(def.fields.begin(), def.fields.end(),
                                        [&](const db::FieldDef& f) { return c.mancanti.contains(f.name); }),
                         def.fields.end());
        db->createTable(def);
        if (c.riga)
            scriviImpostazioni(c.skin, c.registro, c.nome);
        DatiMainForm d;
        FinestraRegistrata f(traccia);
        Avvio a(f, d);
        f.avvio = &a;
        a.FormCreate(impostazioni());
        EXPECT_EQ(a.archivio().opzioni().useSkin, c.attSkin);
        EXPECT_EQ(a.archivio().opzioni().regDocumenti, c.attRegistro);
        EXPECT_EQ(a.archivio().opzioni().addNomeAStampe, c.attNome);
        // The value seen by ApplicaStile must already be the final one, so the options have to be
        // read before the style is applied.
        EXPECT_EQ(f.stileConSkin, c.attSkin);
    }
}

// Without the entry the site is empty; with it, the blanks around the text are trimmed off.
TEST_F(AvvioTest, MakersSiteComesFromTheInstallationSettings)
{
    const struct {
        QList<QPair<QString, QString>> installazione;
        const char* atteso;
    } casi[] = {
        {{}, ""},
        {{{"SitoProduttore", " www.studio.example "}}, "www.studio.example"},
    };
    for (const auto& c : casi) {
        DatiMainForm d;
        FinestraRegistrata f(traccia);
        Avvio a(f, d);
        f.avvio = &a;
        a.FormCreate(impostazioni(true, c.installazione));
        EXPECT_EQ(a.archivio().opzioni().sitoProduttore, c.atteso);
    }
}

// FormCreate passes the error on, yet the style must have been applied before it leaves. As no
// option could be read, the skin flag has its default, true.
TEST_F(AvvioTest, UnreadableSettingsTableStillAppliesTheStyleWithDefaults)
{
    db::Database::forTable(SystemPath, "IMPOSTAZIONI")->dropTable("IMPOSTAZIONI");
    EXPECT_THROW(avvio.FormCreate(impostazioni()), Errore);
    EXPECT_TRUE(traccia.eventi.contains("ApplicaStile"));
    EXPECT_TRUE(finestra.stileConSkin);
}

TEST_F(AvvioTest, ProgramUpdateCheckFollowsLastDateAndFrequency)
{
    struct Caso {
        const char* nome;
        QVariant ultimo;
        int frequenza;
        bool controllo;
        QDate ultimoDopo;
        int frequenzaDopo;
    };
    const QDate oggi(2021, 5, 10);
    // The check is due once the days since the last one reach the frequency: 30 days ago with
    // frequency 30 is due, 29 days ago is not. A missing date only starts the count, storing today
    // and 30 in place of the 7, without a check. Frequency 0 turns the check off and leaves the
    // row unchanged, even with a date more than a year old.
    const Caso casi[] = {
        {"mai controllato", QVariant(), 7, false, oggi, 30},
        {"frequenza 0", QDate(2020, 1, 1), 0, false, QDate(2020, 1, 1), 0},
        {"giorni uguali alla frequenza", oggi.addDays(-30), 30, true, oggi, 30},
        {"un giorno prima", oggi.addDays(-29), 30, false, oggi.addDays(-29), 30},
        {"molto tempo dopo", QDate(2019, 1, 1), 30, true, oggi, 30},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        scriviAutoUpdate(c.ultimo, c.frequenza);
        traccia.eventi.clear();
        DatiMainForm d;
        FinestraRegistrata f(traccia);
        Avvio a(f, d);
        f.avvio = &a;
        a.FormCreate(impostazioni());
        a.FormShow();
        EXPECT_EQ(traccia.eventi.contains("EseguiAutoUpdate 1"), c.controllo);
        EXPECT_EQ(autoUpdate("LASTUPDATE").toDate(), c.ultimoDopo);
        EXPECT_EQ(autoUpdate("FREQUENZA").toInt(), c.frequenzaDopo);
        d.ChiudiTutte();
    }
}

// With no row at all the start-up creates one with today's date and a frequency of 30. As with a
// missing date, no check is made on that first run.
TEST_F(AvvioTest, EmptyUpdateTableGetsItsRow)
{
    {
        db::Table t;
        ApriTabella(t, SystemPath, QString(), "AUTOUPDATE");
        t.emptyTable();
    }
    avvia();
    EXPECT_EQ(autoUpdate("LASTUPDATE").toDate(), QDate(2021, 5, 10));
    EXPECT_EQ(autoUpdate("FREQUENZA").toInt(), 30);
    EXPECT_FALSE(traccia.eventi.contains("EseguiAutoUpdate 1"));
}

TEST_F(AvvioTest, RatesUpdateDateChangesOnlyWhenRatesWereUpdated)
{
    const QDateTime prima(QDate(2021, 1, 2), QTime(8, 0));
    struct Caso {
        const char* nome;
        bool disattivato, risposta, fallisci;
        bool chiamato;
        QDateTime dopo;
    };
    // The date moves to the clock's time only if the update ran and answered true. The last two
    // cases also have the answer set to true, which shows that neither a disabled update nor one
    // that throws can move the date.
    const Caso casi[] = {
        {"aggiornate", false, true, false, true, QDateTime(QDate(2021, 5, 10), QTime(9, 30))},
        {"nessuna novità", false, false, false, true, prima},
        {"disattivato", true, true, false, false, prima},
        {"errore taciuto", false, true, true, true, prima},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // 1 May is nine days before the fixed date, fewer than the 30 of the frequency, so the
        // program update check stays out of this test.
        scriviAutoUpdate(QDate(2021, 5, 1), 30, c.disattivato, prima);
        aliquote.risposta = c.risposta;
        aliquote.fallisci = c.fallisci;
        traccia.eventi.clear();
        DatiMainForm d;
        FinestraRegistrata f(traccia);
        Avvio a(f, d);
        f.avvio = &a;
        a.FormCreate(impostazioni());
        a.FormShow();
        EXPECT_EQ(traccia.eventi.contains("EseguiAutoUpdateAliquote 0 "), c.chiamato);
        // When the update is not called, the double still holds the date of an earlier case, so
        // the comparison makes sense only after a call.
        if (c.chiamato) {
            EXPECT_EQ(aliquote.ultimo, prima);
        }
        EXPECT_EQ(autoUpdate("LASTUPDATEALI").toDateTime(), c.dopo);
        // the start-up goes on after a failing rates update
        EXPECT_TRUE(d.DBISAMTableDOCUMENTI.active());
        d.ChiudiTutte();
    }
}

// Unlike a failing rates update, this error leaves FormShow, so neither the rates step nor the
// opening of the tables is reached. LASTUPDATE keeps its old value, which leaves the check due at
// the next start.
TEST_F(AvvioTest, FailingProgramUpdateStopsTheStartUp)
{
    scriviAutoUpdate(QDate(2020, 1, 1), 30);
    programma.fallisci = true;
    avvio.FormCreate(impostazioni());
    EXPECT_THROW(avvio.FormShow(), Errore);
    EXPECT_FALSE(traccia.eventi.contains("AggiornamentoAliquote"));
    EXPECT_FALSE(dati.DBISAMTableSOGGETTI.active());
    EXPECT_EQ(autoUpdate("LASTUPDATE").toDate(), QDate(2020, 1, 1));
}

TEST_F(AvvioTest, DownloadedSetupIsStartedAndTheProgramEndsAfterTheStartUp)
{
    scriviAutoUpdate(QDate(2020, 1, 1), 30);
    const QString setup = inst.temp + "/setup-imu2021";
    // Opening for writing creates an empty file. Its existence matters, since a setup that is not
    // there is not started.
    QFile(setup).open(QIODevice::WriteOnly);
    programma.risultato = setup;
    avvia();
    EXPECT_EQ(apri.aperti, QStringList{setup});
    EXPECT_EQ(finestra.terminazioni, 1);
    // The request to end comes before the tables are opened. indexOf gives -1 for an absent entry,
    // which would satisfy this comparison, but the count of one above proves that "Termina!" is in
    // the list.
    EXPECT_LT(traccia.eventi.indexOf("Termina!"), traccia.eventi.indexOf("Apri SOGGETTI"));
    EXPECT_TRUE(dati.DBISAMTableDOCUMENTI.active()); // the remaining steps still ran
}

// The update names a path where no file exists. The program must then neither open it nor end, or
// the user would be left with no program and no setup.
TEST_F(AvvioTest, SetupThatIsNotThereIsNotStarted)
{
    scriviAutoUpdate(QDate(2020, 1, 1), 30);
    programma.risultato = inst.temp + "/manca";
    avvia();
    EXPECT_TRUE(apri.aperti.isEmpty());
    EXPECT_EQ(finestra.terminazioni, 0);
}

TEST_F(AvvioTest, LookupCopyOfMunicipalitiesLeavesOutSuppressedAndForeign)
{
    {
        db::Table c;
        ApriTabella(c, SystemPath, QString(), "COMUNI");
        // One row for each rule: ROMA stays, MONTECICCARDO is suppressed, FRANCIA has the foreign
        // code EE, and a row with an empty province is not taken for foreign.
        const std::tuple<const char*, const char*, bool> righe[] = {
            {"ROMA", "RM", false}, {"MONTECICCARDO", "PU", true}, {"FRANCIA", "EE", false}, {"SENZA PROVINCIA", "", false}};
        for (const auto& [nome, prov, soppresso] : righe) {
            c.append();
            c["COMUNE"] = nome;
            c["PROVINCIA"] = prov;
            c["SOPPRESSO"] = soppresso;
            c.post();
        }
    }
    avvia();
    // The main table and the general lookup copy keep all four rows; only the IMU copy is
    // filtered.
    EXPECT_EQ(dati.DBISAMTableCOMUNI.recordCount(), 4);
    EXPECT_EQ(dati.DBISAMTableCOMUNIFORLOOKUP.recordCount(), 4);
    QStringList imu;
    // The loop does not go to the first row itself, so it relies on the start-up leaving the table
    // there.
    for (db::Table& t = dati.DBISAMTableCOMUNIFORLOOKUPIMU; !t.eof(); t.next())
        imu << t["COMUNE"].asString();
    EXPECT_EQ(imu, (QStringList{"ROMA", "SENZA PROVINCIA"}));
}

TEST_F(AvvioTest, TableEventsReachTheWindow)
{
    struct Finestra : FinestraRegistrata {
        using FinestraRegistrata::FinestraRegistrata;
        QStringList registrati;
        QStringList cambi;
        // Deleting a record arrives here as well as posting one. That is why DOCUMENTI is expected
        // twice below, once for the post and once for the deletion.
        void DBISAMTableAfterPost(db::Table& t) override { registrati << t.tableName(); }
        void DBISAMTableRAVVOPEFieldChange(db::Field f) override { cambi << f.name(); }
        void DBISAMTableIMMOBILICOMUNEFieldChange(db::Field f) override { cambi << f.name(); }
    } f(traccia);
    DatiMainForm d;
    Avvio a(f, d);
    f.avvio = &a;
    a.FormCreate(impostazioni());
    a.FormShow();
    d.DBISAMTableSOGGETTI.append();
    d.DBISAMTableSOGGETTI["COGNOME-RAGSOC"] = "ROSSI";
    d.DBISAMTableSOGGETTI.post();
    d.DBISAMTableDOCUMENTI.append();
    d.DBISAMTableDOCUMENTI["PATH"] = "/tmp/x.pdf";
    d.DBISAMTableDOCUMENTI.post();
    d.DBISAMTableDOCUMENTI.deleteRecord();
    EXPECT_EQ(f.registrati, (QStringList{"SOGGETTI", "DOCUMENTI", "DOCUMENTI"}));

    // Only some fields are reported. Of IMMOBILI, COMUNE and SIMPLEINPUT arrive but FOGLIO does
    // not; of RAVVOPE, ACCONTO_DDIVER arrives but STAMPACONSALDO and COMUNE do not. The single
    // COMUNE in the result is therefore the one of IMMOBILI. Changes are reported on assignment,
    // so both rows can be cancelled and nothing is posted.
    d.DBISAMTableIMMOBILI.append();
    d.DBISAMTableIMMOBILI["COMUNE"] = "ROMA";
    d.DBISAMTableIMMOBILI["SIMPLEINPUT"] = true;
    d.DBISAMTableIMMOBILI["FOGLIO"] = "1";
    d.DBISAMTableIMMOBILI.cancel();
    d.DBISAMTableRAVVOPE.append();
    d.DBISAMTableRAVVOPE["ACCONTO_DDIVER"] = QDate(2021, 6, 16);
    d.DBISAMTableRAVVOPE["STAMPACONSALDO"] = true;
    d.DBISAMTableRAVVOPE["COMUNE"] = "ROMA";
    d.DBISAMTableRAVVOPE.cancel();
    EXPECT_EQ(f.cambi, (QStringList{"COMUNE", "SIMPLEINPUT", "ACCONTO_DDIVER"}));
    d.ChiudiTutte();
}

TEST_F(AvvioTest, ShowWithoutProgramFolderTerminates)
{
    // Has to come before impostazioni(), which decides on the program path when it is called. The
    // missing folder is noticed in FormShow, which asks to end before opening any table.
    senzaBinPath = true;
    avvio.FormCreate(impostazioni());
    traccia.eventi.clear();
    avvio.FormShow();
    EXPECT_EQ(finestra.terminazioni, 1);
    EXPECT_FALSE(dati.DBISAMTableCOMUNI.active());
}

TEST_F(AvvioTest, DestroyPostsPendingEditsAndDropsTheSummaryTables)
{
    avvia();
    // The record is left unposted on purpose for this test: FormDestroy has to post it before
    // closing the table, otherwise it would be lost.
    dati.DBISAMTableSOGGETTI.append();
    dati.DBISAMTableSOGGETTI["COGNOME-RAGSOC"] = "VERDI";
    auto mem = db::Database::forFolder(db::Database::Memory);
    ASSERT_TRUE(mem->tableExists("RIEPILOGO"));
    avvio.FormDestroy();
    EXPECT_FALSE(dati.DBISAMTableSOGGETTI.active());
    EXPECT_FALSE(mem->tableExists("RIEPILOGO"));
    EXPECT_FALSE(mem->tableExists("DETTAGLIORIEPILOGO"));
    db::Table s;
    // A separate handle reads the folder again, so the record found here was really stored and is
    // not just the pending edit.
    ApriTabella(s, DataPath, QString(), "SOGGETTI");
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), "VERDI");
}

// The documents folder of the user, else the home folder, else the root.
TEST(CartellaDocumentiUtente, FallsBackToHomeThenRoot)
{
    const QByteArray casaPrima = qgetenv("HOME");
    const QByteArray configPrima = qgetenv("XDG_CONFIG_HOME");
    // qgetenv gives an empty result both for an unset variable and for an empty one. This flag
    // tells them apart, so that at the end the variable is either restored or removed.
    const bool configImpostata = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    test::TempDir dir;
    const QString conDocumenti = dir.sub("conDocumenti");
    const QString documenti = dir.sub("conDocumenti/Documents");
    const QString senza = dir.sub("senzaDocumenti");
    qputenv("XDG_CONFIG_HOME", dir.sub("config").toLocal8Bit()); // no user-dirs file: Documents under home
    // A home with a Documents folder gives that folder, a home without one gives the home itself,
    // and a home that does not exist gives the root.
    const std::pair<QString, QString> casi[] = {
        {conDocumenti, documenti},
        {senza, senza},
        {dir.file("manca"), QDir::rootPath()},
    };
    for (const auto& [casa, attesa] : casi) {
        SCOPED_TRACE(casa.toStdString());
        qputenv("HOME", casa.toLocal8Bit());
        EXPECT_EQ(QDir(CartellaDocumentiUtente()).absolutePath(), QDir(attesa).absolutePath());
    }
    qputenv("HOME", casaPrima);
    if (configImpostata)
        qputenv("XDG_CONFIG_HOME", configPrima);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

} // namespace

// The rates file that cannot be read stops the start-up with the cause the table layer
// found: one error, naming the file, and a damaged file is not a wrong password.
TEST_F(AvvioTest, UnreadableRatesFileStopsTheShowWithItsCause)
{
    // Produces the encrypted ALIQUOTE.VXE that the cases start from. Its good content is kept in
    // memory, because each case overwrites the file.
    CriptaTabella(inst.sistema, "ALIQUOTE", test::InstallazioneProva::Password);
    db::Database::closeAll();
    const QString vxe = inst.sistema + "/ALIQUOTE.VXE";
    QFile f(vxe);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray buono = f.readAll();
    f.close();
    struct Caso {
        const char* nome;
        QByteArray contenuto;
        QString password;
        bool passwordErrata;
    };
    QByteArray alterato = buono;
    alterato[alterato.size() - 5] = char(alterato[alterato.size() - 5] ^ 0x21);
    // Each case has one thing wrong. The truncated file comes with the right password and must not
    // be blamed on it; the intact file comes with another password and must be.
    const Caso casi[] = {
        {"file troncato", buono.left(40), test::InstallazioneProva::Password, false},
        {"password diversa", buono, "altrapassword", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        db::Database::closeAll();
        // Passwords are kept beyond a single Avvio. The right one, used by the first case, could
        // otherwise still open the intact file in the second and hide the wrong password.
        db::Database::removeAllPasswords();
        QFile w(vxe);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(c.contenuto);
        w.close();
        // Composed here and not through impostazioni(), which puts the right password into the
        // settings.
        QList<QPair<QString, QList<QPair<QString, QString>>>> sezioni{
            {Impostazioni::ChiaveProdotto,
             {{"BinPath", inst.bin}, {"TempPath", inst.temp}, {"TestiPath", inst.testi}, {"DataPath", inst.dati}, {"SystemPath", inst.sistema}}},
            {Impostazioni::SezioneInstallazione, {{ImpostazionePasswordDatabase, c.password}}}};
        traccia.eventi.clear();
        DatiMainForm d;
        FinestraRegistrata fin(traccia);
        Avvio a(fin, d);
        fin.avvio = &a;
        a.FormCreate(Impostazioni::CaricaDaTesto(Impostazioni::Componi(sezioni)));
        try {
            a.FormShow();
            ADD_FAILURE() << "no error";
        } catch (const Errore& e) {
            EXPECT_TRUE(e.messaggio().contains("ALIQUOTE")) << e.messaggio().toStdString();
            // Compared as two booleans, so the password message is required in one case and ruled
            // out in the other.
            EXPECT_EQ(e.messaggio().startsWith("Password della banca dati errata"), c.passwordErrata) << e.messaggio().toStdString();
        }
        EXPECT_TRUE(traccia.eventi.filter(QRegularExpression("^Box ")).isEmpty()) << "the window shows the one error";
        EXPECT_FALSE(d.DBISAMTableSOGGETTI.active());
        d.ChiudiTutte();
    }
}

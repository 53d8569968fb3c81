#include "core/Documenti.h"
#include "core/Archivio.h"
#include "core/Routines.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Errors.h"
#include "platform/Orologio.h"
#include "platform/Table.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace vx;
using vx::test::ConMessaggiScriptati;

namespace {

// Opener answering with a fixed code and recording the files it was asked to open.
using ApriScriptato = test::ApriRegistrato;

// The file is closed when f goes out of scope, so it is complete on disk once the helper returns.
// A failed ASSERT_TRUE leaves only this helper; the calling test carries on.
void creaFile(const QString& percorso, const QByteArray& contenuto = "x")
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << percorso.toStdString();
    f.write(contenuto);
}

// A name that exists and cannot be deleted, as a file held open by a viewer: a folder
// with something inside.
void creaNonEliminabile(const QString& percorso)
{
    // mkpath also creates the parent folders, and it fails if a plain file already has this name.
    ASSERT_TRUE(QDir().mkpath(percorso));
    creaFile(percorso + "/dentro");
}

// Folders are listed too, because the undeletable names are folders. The order is by character, so
// a space sorts before a dot and DOC (1).PDF comes before DOC.PDF; expected lists have to follow
// that order.
QStringList nomiPresenti(const QString& cartella)
{
    QStringList l = QDir(cartella).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return l;
}

const QString domanda = QString::fromUtf8(
    "Documento già esistente nel registro documenti. Sovrascrivere? (Premendo NO verrà creato il documento \"%1\").");

// One run of NomeFileDocumento: the folder before, the options, the scripted answer, and the name,
// question and folder expected afterwards.
struct CasoNome {
    const char* descrizione;
    QStringList esistenti;       // files in the folder; a trailing "/" makes it undeletable
    bool registro;
    bool sostituisci;
    bool proponi;
    Pulsante risposta;           // Nessuno: no question expected
    const char* proposto;        // name in the question
    const char* risultato;       // name returned (without folder) or OPERAZIONEANNULLATA
    // The folder is read after the name is chosen and before anything is written. A replaced file
    // is therefore already gone: a result of DOC.PDF goes with a list that lacks DOC.PDF.
    QStringList dopo;            // names in the folder afterwards
};

// Numbering takes the first free number, not the highest plus one: with (1) and (3) present the
// answer No gives DOC (2).PDF. A numbered file alone does not occupy the plain name. If Yes cannot
// delete DOC.PDF, the next free number is used, so with (1) taken the result is (2). With the
// register off, each name met is deleted and reused if possible: DOC.PDF and (1) undeletable leads
// to (2), whose old file is removed.
const CasoNome casiNome[] = {
    {"nessun file", {}, true, false, true, Pulsante::Nessuno, "", "DOC.PDF", {}},
    {"solo numerato: il nome semplice è libero", {"DOC (1).PDF"}, true, false, true, Pulsante::Nessuno, "",
     "DOC.PDF", {"DOC (1).PDF"}},
    {"uno, No", {"DOC.PDF"}, true, false, true, Pulsante::No, "DOC (1)", "DOC (1).PDF", {"DOC.PDF"}},
    {"diversi, No", {"DOC.PDF", "DOC (1).PDF", "DOC (2).PDF"}, true, false, true, Pulsante::No, "DOC (3)",
     "DOC (3).PDF", {"DOC (1).PDF", "DOC (2).PDF", "DOC.PDF"}},
    {"buco nella numerazione, No", {"DOC.PDF", "DOC (1).PDF", "DOC (3).PDF"}, true, false, true, Pulsante::No,
     "DOC (2)", "DOC (2).PDF", {"DOC (1).PDF", "DOC (3).PDF", "DOC.PDF"}},
    {"Si sostituisce", {"DOC.PDF", "DOC (1).PDF"}, true, false, true, Pulsante::Si, "DOC (2)", "DOC.PDF",
     {"DOC (1).PDF"}},
    {"Annulla", {"DOC.PDF"}, true, false, true, Pulsante::Annulla, "DOC (1)", "OPERAZIONEANNULLATA", {"DOC.PDF"}},
    {"Si con il file aperto altrove: numerato", {"DOC.PDF/", "DOC (1).PDF"}, true, false, true, Pulsante::Si,
     "DOC (2)", "DOC (2).PDF", {"DOC (1).PDF", "DOC.PDF"}},
    {"senza proposta del nome: No senza domanda", {"DOC.PDF"}, true, false, false, Pulsante::Nessuno, "",
     "DOC (1).PDF", {"DOC.PDF"}},
    {"registro spento: sostituisce senza domanda", {"DOC.PDF", "DOC (1).PDF"}, false, false, true,
     Pulsante::Nessuno, "", "DOC.PDF", {"DOC (1).PDF"}},
    {"sostituzione silenziosa col registro acceso", {"DOC.PDF"}, true, true, true, Pulsante::Nessuno, "",
     "DOC.PDF", {}},
    {"registro spento, file aperto: elimina il numerato che incontra", {"DOC.PDF/", "DOC (1).PDF"}, false, false,
     true, Pulsante::Nessuno, "", "DOC (1).PDF", {"DOC.PDF"}},
    {"registro spento, aperti il semplice e il primo numerato", {"DOC.PDF/", "DOC (1).PDF/", "DOC (2).PDF"},
     false, false, true, Pulsante::Nessuno, "", "DOC (2).PDF", {"DOC (1).PDF", "DOC.PDF"}},
};

} // namespace

TEST(NomeFileDocumento, NumberedNamesAndTheOverwriteQuestion)
{
    for (const CasoNome& c : casiNome) {
        SCOPED_TRACE(c.descrizione);
        // A new folder for each case keeps files left by one row from changing the numbering of
        // the next.
        test::TempDir dir;
        const QString cartella = dir.sub("DOCS");
        // Taken by value because the trailing slash is cut off below, while the table itself is
        // const.
        for (QString e : c.esistenti) {
            if (e.endsWith('/')) {
                e.chop(1);
                creaNonEliminabile(cartella + "/" + e);
            } else {
                creaFile(cartella + "/" + e);
            }
        }
        Archivio a;
        a.opzioni().regDocumenti = c.registro;
        ConMessaggiScriptati msg;
        // Without a scripted answer the case expects no box at all, which is checked further down
        // by the empty message list.
        if (c.risposta != Pulsante::Nessuno)
            msg.rispondi(c.risposta);

        // The base carries folder and name without extension; the number, if one is needed, goes
        // between the base and the extension.
        const QString nome = NomeFileDocumento(a, cartella + "/DOC", "PDF", c.sostituisci, c.proponi);

        // On cancel the marker is returned bare, so it is compared without the folder in front.
        if (QString::fromLatin1(c.risultato) == OperazioneAnnullata)
            EXPECT_EQ(nome, OperazioneAnnullata);
        else
            EXPECT_EQ(nome, cartella + "/" + c.risultato);
        EXPECT_EQ(nomiPresenti(cartella), c.dopo);
        if (c.risposta == Pulsante::Nessuno) {
            EXPECT_TRUE(msg.messaggi().isEmpty());
        } else {
            // ASSERT stops the test here, so that ultimo() is not read when no message was
            // recorded.
            ASSERT_EQ(msg.messaggi().size(), 1);
            const auto& m = msg.ultimo();
            EXPECT_EQ(m.testo, domanda.arg(c.proposto));
            EXPECT_EQ(m.tipo, TipoMessaggio::Conferma);
            // All three buttons are offered and Yes is the default, so confirming without a choice
            // replaces the file.
            EXPECT_EQ(m.pulsanti, Pulsante::Si | Pulsante::No | Pulsante::Annulla);
            EXPECT_EQ(m.predefinito, Pulsante::Si);
        }
    }
}

// Passing a base through QString::arg would replace the %1 and %2 it holds. The name has to come
// back untouched both in its plain and in its numbered form.
TEST(NomeFileDocumento, BaseHoldingArgMarkersIsKeptAsItIs)
{
    test::TempDir dir;
    const QString base = dir.path() + "/ROSSI %1 %2";
    creaFile(base + ".PDF");
    const Archivio a; // register off
    EXPECT_EQ(NomeFileDocumento(a, base, "PDF", true, true), base + ".PDF");
    // This works only because the call above has already deleted the plain file: a folder cannot
    // be created over it. Now the name cannot be freed, and the number 1 is appended after the
    // markers.
    creaNonEliminabile(base + ".PDF");
    EXPECT_EQ(NomeFileDocumento(a, base, "PDF", true, true), base + " (1).PDF");
}

// The register option and a positive taxpayer id are both needed for a folder under DOCUMENTI;
// otherwise the result is the temporary path.
TEST(CartellaDocumenti, TempPathOrTheTaxpayersFolder)
{
    test::InstallazioneProva inst;
    Archivio& a = inst.archivio;
    a.opzioni().regDocumenti = false;
    EXPECT_EQ(CartellaDocumenti(a, 7), inst.temp);
    // Checked before the option is turned on, since the later calls create this folder.
    EXPECT_FALSE(QFileInfo::exists(inst.dati + "/DOCUMENTI")) << "register off creates nothing";

    a.opzioni().regDocumenti = true;
    EXPECT_EQ(CartellaDocumenti(a, 0), inst.temp) << "no current taxpayer";
    // Negative ids are treated like zero, as no taxpayer.
    EXPECT_EQ(CartellaDocumenti(a, -1), inst.temp);

    const QString attesa = inst.dati + "/DOCUMENTI/7";
    EXPECT_EQ(CartellaDocumentiSoggetto(a, 7), attesa);
    EXPECT_EQ(CartellaDocumenti(a, 7), attesa);
    // Asking for the folder also creates it, including the DOCUMENTI level above, so callers can
    // write into it at once.
    EXPECT_TRUE(QFileInfo(attesa).isDir());
    creaFile(attesa + "/F24.PDF");
    EXPECT_EQ(CartellaDocumenti(a, 7), attesa) << "existing folder kept with its files";
    EXPECT_TRUE(QFileInfo::exists(attesa + "/F24.PDF"));
}

TEST(CartellaDocumenti, FolderThatCannotBeCreatedRaisesAnError)
{
    test::InstallazioneProva inst;
    Archivio& a = inst.archivio;
    a.opzioni().regDocumenti = true;
    // With a plain file named DOCUMENTI in place, the subfolder 3 cannot be made, whatever the
    // permissions of the user running the test.
    creaFile(inst.dati + "/DOCUMENTI"); // a file where the folder should be
    try {
        CartellaDocumenti(a, 3);
        // FAIL returns from the test, so reaching this point without an exception is reported and
        // the rest is skipped.
        FAIL() << "no error";
    } catch (const Errore& e) {
        EXPECT_TRUE(e.messaggio().startsWith("Impossibile creare la cartella")) << e.what();
    }
    a.cartelle().dati.clear();
    EXPECT_THROW(CartellaDocumenti(a, 3), Errore) << "no archive folder: never a folder relative to the working one";
}

// The title arrives with a leading backslash, which ends up as the one separator between folder
// and name. The taxpayer's name is added in brackets only when addNomeAStampe is on, and it is
// trimmed first.
TEST(BaseDocumento, TitleAndTaxpayerNameMadeFitForAFileName)
{
    test::TempDir dir;
    const QString cartella = dir.path();
    Archivio a;
    EXPECT_EQ(BaseDocumento(a, cartella, "\\F24 - ACCONTO 2021", "ROSSI MARIO"), cartella + "/F24 - ACCONTO 2021");
    a.opzioni().addNomeAStampe = true;
    EXPECT_EQ(BaseDocumento(a, cartella, "\\F24 - ACCONTO 2021", "  ROSSI MARIO "),
              cartella + "/F24 - ACCONTO 2021 (ROSSI MARIO)");

    // Runs of dots shrink to one dot and slashes of both kinds become dashes, so ../../etc/passwd
    // turns into .-.-etc-passwd. A NUL or a line break becomes a space, and the tab at the end
    // disappears with the trimming. Single dots, apostrophes and accented letters stay, which
    // keeps S.R.L. readable.
    const struct {
        QString nome;
        QString atteso;
    } casi[] = {
        {"../../etc/passwd", "F24 (.-.-etc-passwd)"},
        {"..\\..\\WINDOWS", "F24 (.-.-WINDOWS)"},
        {"ACME S.R.L.", "F24 (ACME S.R.L.)"},
        {QString("ROSSI") + QChar(0) + "MARIO", "F24 (ROSSI MARIO)"},
        {"ROSSI\nMARIO\t", "F24 (ROSSI MARIO)"},
        {QString::fromUtf8("NICOLÒ D'ANGELO"), QString::fromUtf8("F24 (NICOLÒ D'ANGELO)")},
        {"...", "F24 (.)"},
    };
    for (const auto& c : casi) {
        const QString base = BaseDocumento(a, cartella, "\\F24", c.nome);
        EXPECT_EQ(base, cartella + "/" + c.atteso) << c.nome.toStdString();
        // The parent of the finished path has to be the requested folder itself: no part of a
        // taxpayer's name may add or climb a folder level.
        EXPECT_EQ(QFileInfo(base + ".PDF").absolutePath(), QFileInfo(cartella).absoluteFilePath());
        // The folder and its slash are skipped, so that only the generated name is searched for
        // double dots.
        EXPECT_FALSE(base.mid(cartella.size() + 1).contains("..")) << c.nome.toStdString();
    }
    EXPECT_EQ(NomeFileSicuro("16/06/2021"), "16-06-2021");
    // Control characters are replaced one for one: DEL and 0x85 leave two spaces between A and B,
    // and the spaces are not merged.
    EXPECT_EQ(NomeFileSicuro(QString("A") + QChar(0x7F) + QChar(0x85) + "B"), "A  B");
}

// The kind comes from the extension regardless of case, with 0 for an extension that is not known
// or not there. The name ends at the last dot of the file name, so the dots in S.R.L. survive and
// a dot in the folder d.x is not taken for an extension.
TEST(Documenti, KindNameAndUpperCasingOfExtensions)
{
    const struct {
        const char* percorso;
        int tipo;
        const char* nome;
    } casi[] = {
        {"/d/F24 - ACCONTO 2021.PDF", DocumentoPdf, "F24 - ACCONTO 2021"},
        {"/d/lettera.pdf", DocumentoPdf, "lettera"},
        {"/d/Riepilogo.Rtf", DocumentoRtf, "Riepilogo"},
        {"/d/ELENCO.XLS", DocumentoXls, "ELENCO"},
        {"/d/ELENCO IMMOBILI.xlsx", DocumentoXls, "ELENCO IMMOBILI"},
        {"/d/NOTE.TXT", 0, "NOTE"},
        {"/d/ACME S.R.L. (1).PDF", DocumentoPdf, "ACME S.R.L. (1)"},
        {"/d.x/SENZAESTENSIONE", 0, "SENZAESTENSIONE"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(TipoDocumentoFile(c.percorso), c.tipo) << c.percorso;
        EXPECT_EQ(NomeDocumento(c.percorso), QString::fromUtf8(c.nome)) << c.percorso;
    }
    // Only a to z are raised; accented letters stay as they are, independent of the locale.
    EXPECT_EQ(MaiuscoleAZ(QString::fromUtf8("àbc.èz-ÿ")), QString::fromUtf8("àBC.èZ-ÿ"));
    EXPECT_EQ(TipoDocumentoFile(QString::fromUtf8("/d/x.pdF")), DocumentoPdf);
}

// The PDF extension has a text of its own in either case. Any other extension is quoted in the
// general text after raising a to z, so .odt shows as .ODT and an accented letter stays small.
TEST(MessaggioAssociazioneMancante, ReasonByExtension)
{
    EXPECT_EQ(MessaggioAssociazioneMancante(".pdf"), "Acrobat Reader non installato correttamente");
    EXPECT_EQ(MessaggioAssociazioneMancante(".PDF"), "Acrobat Reader non installato correttamente");
    EXPECT_EQ(MessaggioAssociazioneMancante(".odt"), "Nessun programma associato a questo tipo di file (.ODT)");
    EXPECT_EQ(MessaggioAssociazioneMancante(QString::fromUtf8(".àb")),
              QString::fromUtf8("Nessun programma associato a questo tipo di file (.àB)"));
    EXPECT_EQ(MessaggioAssociazioneMancante(""), "Nessun programma associato a questo tipo di file ()");
}

// Codes above 32 mean the file was opened: 33 succeeds and 32 is already a failure. Code 31 is the
// one whose text depends on the extension. Codes 1, 4 and -1 have no text, so ApriDocumento
// returns false without showing a box.
TEST(ApriDocumento, FailureTextsOfTheOpener)
{
    const struct {
        int codice;
        const char* percorso;
        const char* motivo; // nullptr: no box
    } casi[] = {
        {42, "/d/a.PDF", nullptr},
        {33, "/d/a.PDF", nullptr},
        {0, "/d/a.PDF", "Risorse di sistema esaurite"},
        {2, "/d/a.PDF", "File non trovato"},
        {3, "/d/a.PDF", "Percorso del file non valido"},
        {5, "/d/a.PDF", "Accesso al file non consentito"},
        {8, "/d/a.PDF", "Memoria esaurita"},
        {11, "/d/a.PDF", "Formato EXE non valido"},
        {26, "/d/a.PDF", "Violazione della condivisione"},
        {27, "/d/a.PDF", "Associazione file incompleta"},
        {28, "/d/a.PDF", "Transazione scaduta"},
        {29, "/d/a.PDF", "Transazione fallita"},
        {30, "/d/a.PDF", "Transazione non completata (DDE busy)"},
        {31, "/d/a.pdf", "Acrobat Reader non installato correttamente"},
        {31, "/d/ELENCO.xlsx", "Nessun programma associato a questo tipo di file (.XLSX)"},
        {32, "/d/a.PDF", "Una DLL richiesta non è stata trovata"},
        {1, "/d/a.PDF", nullptr},
        {4, "/d/a.PDF", nullptr},
        {-1, "/d/a.PDF", nullptr},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.codice);
        // The opener is declared before the object that installs it, so it is destroyed after it
        // and stays alive for as long as it is installed.
        ApriScriptato apri(c.codice);
        ApriDocumentoImpostato impostato(apri);
        ConMessaggiScriptati msg;
        const bool aperto = ApriDocumento(QString::fromUtf8(c.percorso));
        EXPECT_EQ(aperto, c.codice > 32);
        // The opener gets the path exactly as given, and once: a failure is not retried.
        EXPECT_EQ(apri.aperti, QStringList{QString::fromUtf8(c.percorso)});
        if (!c.motivo) {
            EXPECT_TRUE(msg.messaggi().isEmpty());
            continue;
        }
        ASSERT_EQ(msg.messaggi().size(), 1);
        EXPECT_EQ(msg.ultimo().tipo, TipoMessaggio::Errore);
        EXPECT_EQ(msg.ultimo().testo, "Impossibile avviare il file\r\n" + QString::fromUtf8(c.motivo) + ".");
        // An error box comes with exactly one beep.
        EXPECT_EQ(msg.segnaliAcustici(), 1);
    }
    // After the loop the scoped replacement has to be undone. The cast is made on a pointer, so a
    // different opener gives null here instead of an exception.
    EXPECT_NE(dynamic_cast<ApriDocumentoDiSistema*>(&ApriDocumentoCorrente()), nullptr) << "default back";
}

// A file that does not exist gives code 2, and so does an empty path, so the test launches no
// program.
TEST(ApriDocumento, DesktopOpenerReportsAMissingFile)
{
    test::TempDir dir;
    ApriDocumentoDiSistema apri;
    EXPECT_EQ(apri.apri(dir.file("manca.PDF")), 2);
    EXPECT_EQ(apri.apri(QString()), 2);
    // Setting a null opener must leave ApriDocumento working: the call below still ends in the
    // text for code 2.
    ImpostaApriDocumento(nullptr);
    ConMessaggiScriptati msg;
    EXPECT_FALSE(ApriDocumento(dir.file("manca.PDF")));
    EXPECT_EQ(msg.ultimo().testo, "Impossibile avviare il file\r\nFile non trovato.");
}

namespace {

// The register as the main window keeps it: ranged on the current taxpayer.
struct Registro {
    // Declared first because the constructor opens the table from this archive; it is therefore
    // also the last member to be destroyed.
    test::InstallazioneProva inst;
    OrologioFisso orologio{QDateTime(QDate(2021, 6, 10), QTime(9, 30, 15))};
    // Has to follow orologio, which it takes as its argument: members are initialised in the order
    // they are declared.
    OrologioImpostato impostato{orologio};
    db::Table documenti;

    Registro()
    {
        inst.archivio.opzioni().regDocumenti = true;
        inst.archivio.apri(documenti, Cartella::Dati, "DOCUMENTI");
    }
    const Archivio& archivio() const { return inst.archivio; }
    // Both ends of the range are the same id, so the table shows only the rows of that taxpayer.
    void soggetto(qint64 id) { documenti.setRange({id}, {id}); }
    // Counts on a second table without a range, so rows of other taxpayers are included. The count
    // of documenti would miss them.
    int righe()
    {
        db::Table t;
        inst.archivio.apri(t, Cartella::Dati, "DOCUMENTI");
        return t.recordCount();
    }
};

} // namespace

// The path is the key of a row within a taxpayer, compared without regard to the case of a to z.
// Registering it again updates the date and leaves the path, state and notes alone.
TEST(RegistraDocumento, NewRowThenRefreshOfTheSamePathIgnoringCase)
{
    Registro r;
    r.soggetto(5);
    const QString percorso = r.inst.dati + "/DOCUMENTI/5/F24 - ACCONTO 2021.PDF";
    RegistraDocumento(r.archivio(), r.documenti, 5, percorso);

    ASSERT_EQ(r.documenti.recordCount(), 1);
    EXPECT_EQ(r.documenti["IDSOGGETTO"].asInteger(), 5);
    EXPECT_EQ(r.documenti["PATH"].asString(), percorso);
    EXPECT_EQ(r.documenti["DATA"].asDateTime(), QDateTime(QDate(2021, 6, 10), QTime(9, 30, 15)));
    EXPECT_EQ(r.documenti["NOMEDOC"].asString(), "F24 - ACCONTO 2021");
    EXPECT_EQ(r.documenti["TIPO"].asInteger(), DocumentoPdf);
    EXPECT_EQ(r.documenti["STATO"].asInteger(), DocumentoCompletato);
    // The state has to be stored in the new row, not left empty.
    EXPECT_FALSE(r.documenti["STATO"].isNull());

    // State and note are changed by hand, to values a new row does not get, so that a refresh
    // which reset them would show.
    r.documenti.edit();
    r.documenti["STATO"] = int(DocumentoDaConsegnare);
    r.documenti["NOTE"] = "da firmare";
    r.documenti.post();

    r.orologio.imposta(QDateTime(QDate(2021, 6, 11), QTime(18, 0)));
    QString altraCase = percorso;
    // Only the case of the file name changes; folder and letters are the same, so this has to find
    // the existing row.
    altraCase.replace("ACCONTO", "acconto").replace(".PDF", ".pdf");
    RegistraDocumento(r.archivio(), r.documenti, 5, altraCase);

    EXPECT_EQ(r.righe(), 1);
    // No locate is needed: after the call the table stands on the row that was refreshed.
    EXPECT_EQ(r.documenti["PATH"].asString(), percorso) << "the row keeps its path";
    EXPECT_EQ(r.documenti["DATA"].asDateTime(), QDateTime(QDate(2021, 6, 11), QTime(18, 0)));
    EXPECT_EQ(r.documenti["STATO"].asInteger(), DocumentoDaConsegnare);
    EXPECT_EQ(r.documenti["NOTE"].asString(), "da firmare");
}

// The match covers taxpayer and path together, so one file may have a row under each of two
// taxpayers.
TEST(RegistraDocumento, RowsBelongToTheirTaxpayer)
{
    Registro r;
    // Quotes, a semicolon and SQL words in a file name have to be handled as plain data when the
    // row is searched for and stored.
    const QString percorso = r.inst.temp + "/O'BRIEN \"X\"; DROP TABLE DOCUMENTI.RTF";
    r.soggetto(5);
    RegistraDocumento(r.archivio(), r.documenti, 5, percorso);
    r.soggetto(6);
    RegistraDocumento(r.archivio(), r.documenti, 6, percorso);
    EXPECT_EQ(r.righe(), 2) << "same path of another taxpayer is a row of its own";
    EXPECT_EQ(r.documenti["IDSOGGETTO"].asInteger(), 6);
    EXPECT_EQ(r.documenti["TIPO"].asInteger(), DocumentoRtf);

    // accented letters are not folded: another file
    RegistraDocumento(r.archivio(), r.documenti, 6, r.inst.temp + "/PERCHÉ.PDF");
    // The two names differ only in É and é, so each gets its own row: two from before plus two
    // makes four.
    RegistraDocumento(r.archivio(), r.documenti, 6, r.inst.temp + QString::fromUtf8("/PERCHé.PDF"));
    EXPECT_EQ(r.righe(), 4);
}

TEST(RegistraDocumento, KindLeftEmptyForOtherExtensionsAndNothingWhenOffOrWithoutTaxpayer)
{
    Registro r;
    // This overload takes no table; the rows it adds are read back below through the table of the
    // fixture.
    RegistraDocumento(r.archivio(), 7, r.inst.dati + "/DOCUMENTI/7/ELENCO.XLSX");
    RegistraDocumento(r.archivio(), 7, r.inst.dati + "/DOCUMENTI/7/LEGGIMI.TXT");
    r.soggetto(7);
    ASSERT_EQ(r.documenti.recordCount(), 2);
    ASSERT_TRUE(r.documenti.locate("NOMEDOC", "ELENCO"));
    EXPECT_EQ(r.documenti["TIPO"].asInteger(), DocumentoXls);
    ASSERT_TRUE(r.documenti.locate("NOMEDOC", "LEGGIMI"));
    // TipoDocumentoFile gives 0 for TXT, but the register keeps the field null instead of storing
    // 0.
    EXPECT_TRUE(r.documenti["TIPO"].isNull());

    // Three calls that must add nothing: no taxpayer while the register is on, then both overloads
    // with it off. The count below stays at the two rows from the start of the test.
    RegistraDocumento(r.archivio(), r.documenti, 0, r.inst.temp + "/A.PDF");
    r.inst.archivio.opzioni().regDocumenti = false;
    RegistraDocumento(r.archivio(), r.documenti, 7, r.inst.temp + "/B.PDF");
    RegistraDocumento(r.archivio(), 7, r.inst.temp + "/C.PDF");
    EXPECT_EQ(r.righe(), 2);
}

namespace {

// Stands in for a real report writer. It throws when the file cannot be opened, because its caller
// is ProduciDocumento and not a test body. The header line is enough: the tests look at the file's
// existence, not its content.
void scriviPdf(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly))
        throw Errore("Impossibile scrivere " + percorso);
    f.write("%PDF-1.4\n");
}

} // namespace

// Prints the same document four times: with a free name, then answering No, Yes and Cancel.
// Register rows and opened files are followed along the way.
TEST(ProduciDocumento, PrintingTheSameSlipTwice)
{
    Registro r;
    r.soggetto(5);
    ApriScriptato apri;
    ApriDocumentoImpostato impostato(apri);
    ConMessaggiScriptati msg;
    r.inst.archivio.opzioni().addNomeAStampe = true;

    RichiestaDocumento d;
    // The base is built once and used for the four calls, so the name collides from the second one
    // on.
    d.base = BaseDocumento(r.archivio(), CartellaDocumenti(r.archivio(), 5), "\\F24 - ACCONTO 2021", "ROSSI MARIO");
    d.estensione = "PDF";
    d.sostituisciSenzaChiedere = false;
    d.idSoggetto = 5;
    // Handing over the caller's own table leaves it on the affected row, which the checks after
    // the Yes answer read directly.
    d.documenti = &r.documenti;
    const QString cartella = r.inst.dati + "/DOCUMENTI/5";
    const QString primo = cartella + "/F24 - ACCONTO 2021 (ROSSI MARIO).PDF";
    // The number comes after the taxpayer's name, as it is appended to the finished base.
    const QString secondo = cartella + "/F24 - ACCONTO 2021 (ROSSI MARIO) (1).PDF";

    EXPECT_EQ(ProduciDocumento(r.archivio(), d, scriviPdf), primo);
    EXPECT_TRUE(msg.messaggi().isEmpty());

    msg.rispondi(Pulsante::No);
    EXPECT_EQ(ProduciDocumento(r.archivio(), d, scriviPdf), secondo);
    EXPECT_EQ(r.righe(), 2);
    EXPECT_EQ(apri.aperti, (QStringList{primo, secondo}));

    // The clock moves before the Yes answer, so the new date shows that the old row was refreshed.
    r.orologio.imposta(QDateTime(QDate(2021, 6, 12), QTime(8, 0)));
    msg.rispondi(Pulsante::Si);
    EXPECT_EQ(ProduciDocumento(r.archivio(), d, scriviPdf), primo);
    EXPECT_EQ(r.righe(), 2) << "Yes only refreshes the row";
    EXPECT_EQ(r.documenti["PATH"].asString(), primo);
    EXPECT_EQ(r.documenti["DATA"].asDateTime(), QDateTime(QDate(2021, 6, 12), QTime(8, 0)));

    msg.rispondi(Pulsante::Annulla);
    bool scritto = false;
    // Cancel returns an empty path and the writer is not called, so nothing is written, opened or
    // registered.
    EXPECT_EQ(ProduciDocumento(r.archivio(), d, [&](const QString&) { scritto = true; }), QString());
    EXPECT_FALSE(scritto);
    // Three openings for four calls: first, second, then the first file again.
    EXPECT_EQ(apri.aperti.size(), 3);
    EXPECT_EQ(r.righe(), 2);
}

// With the register off the second print replaces the first without asking, even though
// sostituisciSenzaChiedere is false. One file remains, it is opened twice, and the register stays
// empty.
TEST(ProduciDocumento, RegisterOffGoesToTempPathWithThePlainName)
{
    test::InstallazioneProva inst;
    ApriScriptato apri;
    ApriDocumentoImpostato impostato(apri);
    ConMessaggiScriptati msg;

    RichiestaDocumento d;
    d.base = BaseDocumento(inst.archivio, CartellaDocumenti(inst.archivio, 5), "\\F24 - SALDO 2021", "");
    d.estensione = "PDF";
    d.sostituisciSenzaChiedere = false;
    d.idSoggetto = 5;
    EXPECT_EQ(ProduciDocumento(inst.archivio, d, scriviPdf), inst.temp + "/F24 - SALDO 2021.PDF");
    EXPECT_EQ(ProduciDocumento(inst.archivio, d, scriviPdf), inst.temp + "/F24 - SALDO 2021.PDF");
    EXPECT_EQ(nomiPresenti(inst.temp), QStringList{"F24 - SALDO 2021.PDF"});
    EXPECT_EQ(apri.aperti.size(), 2);
    db::Table t;
    inst.archivio.apri(t, Cartella::Dati, "DOCUMENTI");
    EXPECT_EQ(t.recordCount(), 0);
}

// With perUtente false the file is written and its path returned, but it is neither opened nor
// registered, even though the register is on and a taxpayer is given.
TEST(ProduciDocumento, ScratchOutputIsNeitherOpenedNorRegistered)
{
    Registro r;
    ApriScriptato apri;
    ApriDocumentoImpostato impostato(apri);
    RichiestaDocumento d;
    d.base = r.inst.temp + "/UNIONE";
    d.estensione = "PDF";
    d.perUtente = false;
    d.idSoggetto = 5;
    EXPECT_EQ(ProduciDocumento(r.archivio(), d, scriviPdf), r.inst.temp + "/UNIONE.PDF");
    EXPECT_TRUE(apri.aperti.isEmpty());
    EXPECT_EQ(r.righe(), 0);
}

// Two ways to fail: a writer that returns without creating the file, and one that throws. Both
// reach the caller as Errore.
TEST(ProduciDocumento, FailedWriteIsAnErrorAfterABoundedWait)
{
    Registro r;
    ApriScriptato apri;
    ApriDocumentoImpostato impostato(apri);
    RichiestaDocumento d;
    d.base = CartellaDocumenti(r.archivio(), 5) + "/RIEPILOGO";
    d.estensione = "RTF";
    d.idSoggetto = 5;
    // Limits the wait for a file that will not appear, which keeps the test short.
    d.attesaMs = 100;

    try {
        ProduciDocumento(r.archivio(), d, [](const QString&) {});
        FAIL() << "no error";
    } catch (const Errore& e) {
        EXPECT_TRUE(e.messaggio().startsWith("Il file \"")) << e.what();
        EXPECT_TRUE(e.messaggio().endsWith("RIEPILOGO.RTF\" non è stato creato")) << e.what();
    }
    try {
        // A standard exception from the writer is turned into Errore, with its own text kept at
        // the end of the message.
        ProduciDocumento(r.archivio(), d, [](const QString&) { throw std::runtime_error("disk full"); });
        FAIL() << "no error";
    } catch (const Errore& e) {
        EXPECT_TRUE(e.messaggio().startsWith("Impossibile scrivere il file \"")) << e.what();
        EXPECT_TRUE(e.messaggio().endsWith("disk full")) << e.what();
    }
    // Opening and registering come after a successful write, so a failure leaves no row pointing
    // to a file that is not there.
    EXPECT_TRUE(apri.aperti.isEmpty());
    EXPECT_EQ(r.righe(), 0);
}

/*
 * Drives the settings window, the picture viewer, the system information window, the database
 * browser and the about box, and checks what they show and what they write. The fixture tests work
 * on a trial archive: a form is built on it, its file and folder choosers are replaced by lambdas,
 * buttons are clicked, and the tables are then opened separately to see the stored result. The
 * lambdas must be in place before the click that uses them. The system information tests start
 * from one fixed set of data, so the expected texts do not depend on the machine.
 */
#include "entry/ArchivioProva.h"

#include "core/Avvio.h"
#include "core/InfoSistema.h"
#include "core/ui/Griglia.h"
#include "entry/ui/EditoriDati.h"
#include "entry/ui/Impostazioni.h"
#include "entry/ui/InfoSistemaForm.h"
#include "support/MessaggiScriptati.h"
#include "support/MostraFinestra.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

class ImpostazioniTest : public ArchivioProva {
protected:
    void SetUp() override
    {
        // The base goes first, because the tables below are opened in the folder held by ins.
        ArchivioProva::SetUp();
        for (const char* t : {"INTESTAZIONE", "AUTOUPDATE", "IMPOSTAZIONI"}) {
            db::Table x;
            ApriTabella(x, ins.sistema, "", t);
            // A record is appended only to an empty table, so an existing one is kept. The tests
            // read and edit the current record directly and need at least one to be there.
            if (x.isEmpty()) {
                x.append();
                x.post();
            }
        }
    }
    // Writes a plain blue picture into the temporary folder and returns its path. The encoding
    // comes from formato and not from the file extension, so the two can be chosen separately.
    QString immagine(const char* nome, int w, int h, const char* formato)
    {
        QImage i(w, h, QImage::Format_RGB32);
        i.fill(Qt::blue);
        const QString f = QDir(ins.temp).filePath(QString::fromLatin1(nome));
        i.save(f, formato);
        return f;
    }
    // Stands in for the main window and counts the calls it receives. The forms get its address,
    // so the test can read the counters after the form has acted.
    struct Finestra : InterfacciaFinestraAvvio {
        int stile = 0, registro = 0;
        void ApplicaStile() override { ++stile; }
        void ApplicaRegistroDocumenti() override { ++registro; }
    } finestra;
    ConMessaggiScriptati box;
};

// Only the JPEG rows follow the 500 pixel limit: 1000x600 is halved to 500x300, while 300x200 is
// already within it and stays. The BMP keeps its 1000x600, and the PNG gives no picture.
TEST_F(ImpostazioniTest, LogoIsScaledToAtMost500PixelsKeepingItsProportions)
{
    struct Caso {
        const char* file;
        int w, h;
        const char* formato;
        QSize atteso;
    };
    const Caso casi[] = {
        {"grande.jpg", 1000, 600, "JPEG", QSize(500, 300)},
        {"piccolo.JPEG", 300, 200, "JPEG", QSize(300, 200)},
        {"largo.bmp", 1000, 600, "BMP", QSize(1000, 600)},
        {"altro.png", 100, 100, "PNG", QSize()},
    };
    for (const Caso& c : casi) {
        const QImage i = ImmagineLogo(immagine(c.file, c.w, c.h, c.formato));
        // A null QImage reports a size of 0x0, which differs from the invalid QSize() in the
        // table, so the null case is mapped by hand.
        EXPECT_EQ(i.isNull() ? QSize() : i.size(), c.atteso) << c.file;
    }
}

TEST_F(ImpostazioniTest, InsertedLogoIsStoredAndDeleted)
{
    TImpostazioniForm form(archivio, nullptr, &finestra);
    const QString file = immagine("logo.jpg", 1000, 600, "JPEG");
    form.scegliImmagine = [&] { return file; };
    QImage vista;
    // The viewer is replaced by a lambda that keeps the picture. vista therefore stays null until
    // the form has something to show.
    form.visualizza = [&](const QImage& i) { vista = i; };
    Mostra(form);
    QTest::mouseClick(form.cxButtonVISUALIZZA, Qt::LeftButton);
    EXPECT_TRUE(vista.isNull()) << "no logo, no viewer";
    QTest::mouseClick(form.cxButtonINSERISCI, Qt::LeftButton);
    db::Table t;
    ApriTabella(t, ins.sistema, "", "INTESTAZIONE");
    QImage salvata;
    // The field holds an encoded picture, so decoding it proves that the stored bytes are usable.
    // The size shows that the reduction took place before storing.
    ASSERT_TRUE(salvata.loadFromData(t["FIGURA"].asBytes()));
    EXPECT_EQ(salvata.size(), QSize(500, 300));
    QTest::mouseClick(form.cxButtonVISUALIZZA, Qt::LeftButton);
    EXPECT_EQ(vista.size(), QSize(500, 300));
    QTest::mouseClick(form.cxButtonELIMINA, Qt::LeftButton);
    // The table was opened while the logo was still there, so the record is read again before
    // looking for the deletion.
    t.refresh();
    EXPECT_TRUE(t["FIGURA"].isNull());
}

TEST_F(ImpostazioniTest, BackupFolderBrowserStartsInDocumentsWhenTheStoredOneIsGone)
{
    // The documents folder is pointed at a known place, to be recognised later as the fallback.
    archivio.cartelle().documentiUtente = ins.temp;
    {
        db::Table t;
        ApriTabella(t, ins.sistema, "", "IMPOSTAZIONI");
        t.edit();
        // This folder is not created, so the stored path leads nowhere when the form looks at it.
        t["DIRECTORYBACKUP"] = QDir(ins.temp).filePath("sparita");
        t.post();
    }
    TImpostazioniForm form(archivio, nullptr, &finestra);
    QString inizio;
    const QString nuova = QDir(ins.temp).filePath("backup");
    // The folder has to exist, or the second click would fall back to the documents folder again.
    QDir().mkpath(nuova);
    form.scegliCartella = [&](const QString& i) {
        inizio = i;
        return nuova;
    };
    Mostra(form);
    QTest::mouseClick(form.cxButtonBACKUP, Qt::LeftButton);
    EXPECT_EQ(inizio, ins.temp);
    db::Table t;
    ApriTabella(t, ins.sistema, "", "IMPOSTAZIONI");
    EXPECT_EQ(t["DIRECTORYBACKUP"].asString(), nuova);
    QTest::mouseClick(form.cxButtonBACKUP, Qt::LeftButton);
    EXPECT_EQ(inizio, nuova) << "an existing stored folder is where the browser starts";
}

TEST_F(ImpostazioniTest, ClosingAppliesTheChangedPreferences)
{
    // With the options starting at false, a single click on each of the two boxes must turn them
    // true, while useSkin is left alone and must stay false.
    archivio.opzioni().useSkin = false;
    archivio.opzioni().regDocumenti = false;
    archivio.opzioni().addNomeAStampe = false;
    TImpostazioniForm form(archivio, nullptr, &finestra);
    Mostra(form);
    for (const char* nome : {"cxDBCheckBoxREGDOCUMENTI", "cxDBCheckBoxADDNOMEASTAMPE"}) {
        auto* c = form.findChild<DBCheck*>(nome);
        ASSERT_TRUE(c) << nome;
        c->click();
    }
    // Lets pending events from the clicks run before the window is closed.
    QApplication::processEvents();
    QTest::mouseClick(form.cxButtonCHIUDI, Qt::LeftButton);
    EXPECT_TRUE(archivio.opzioni().regDocumenti);
    EXPECT_TRUE(archivio.opzioni().addNomeAStampe);
    EXPECT_FALSE(archivio.opzioni().useSkin);
    // The window is told once about the document register, and the other changed option adds no
    // call of its own.
    EXPECT_EQ(finestra.registro, 1);
    EXPECT_EQ(finestra.stile, 0) << "the skin did not change";
    db::Table t;
    ApriTabella(t, ins.sistema, "", "IMPOSTAZIONI");
    EXPECT_TRUE(t["REGDOCUMENTI"].asBoolean());
}

TEST(ViewImg, WindowFitsSmallPicturesAndKeepsItsSizeForLargeOnes)
{
    struct Caso {
        QSize immagine, finestra;
    };
    // The four cases cover each way of sizing. 400x300 gives 410x326, that is 10 more in width and
    // 26 in height. 100x50 would give 110x76 by the same sum, but the window stays at 250x200.
    // 800x100 is too wide and 300x600 too high, and either one alone leads to 495x287.
    for (const Caso& c : {Caso{QSize(100, 50), QSize(250, 200)}, Caso{QSize(400, 300), QSize(410, 326)},
                          Caso{QSize(800, 100), QSize(495, 287)}, Caso{QSize(300, 600), QSize(495, 287)}}) {
        TViewImgForm form;
        form.immagine = QImage(c.immagine, QImage::Format_RGB32);
        // The handler is called directly, without showing the window, and it works on the picture
        // assigned just before.
        form.FormShow();
        EXPECT_EQ(form.size(), c.finestra) << c.immagine.width() << "x" << c.immagine.height();
        EXPECT_EQ(form.windowTitle(), "Visualizzatore immagini");
    }
}

// ---- System information ----

DatiSistema Dati()
{
    DatiSistema d;
    d.sistemaOperativo = "Debian GNU/Linux 12 (bookworm)";
    d.kernel = "6.1.0-18-amd64";
    d.rilascio = "12";
    // The spaces at both ends are deliberate: the rows must show the name trimmed.
    d.cpu = "  Intel(R) Xeon(R) CPU  ";
    // Bytes: 16 x 1024 x 1048576 is 16384 MB, and the 5 extra bytes must vanish in the division.
    // The LL suffix is needed because the product does not fit in 32 bits.
    d.memoriaTotale = 16LL * 1048576 * 1024 + 5;
    // One byte short of 4 MB, so a result of 3 proves that the figure is cut and not rounded.
    d.memoriaDisponibile = 3 * 1048576 + 1048575;
    d.larghezzaSchermo = 1920;
    d.altezzaSchermo = 1080;
    d.cartellaTemporanea = "/tmp";
    d.binPath = "/opt/vantix/bin";
    d.commonPath = "/opt/vantix/common";
    d.separatoreDecimale = ',';
    d.separatoreMigliaia = QChar(0xA0);
    return d;
}

TEST(InfoSistema, RowsAndSeparators)
{
    QMap<QString, QString> righe;
    for (const auto& r : RigheInfoSistema(Dati()))
        righe[r.first] = r.second;
    // Only the first numbers of the kernel string are used: 6.1.0-18-amd64 becomes 6.1 build 0,
    // followed by the release.
    EXPECT_EQ(righe["Versione"], "6.1 build 0 - rel. 12");
    EXPECT_EQ(righe["CPU"], "Intel(R) Xeon(R) CPU");
    EXPECT_EQ(righe["Memoria totale"], "16384 Mb.");
    EXPECT_EQ(righe["Memoria disponibile"], "3 Mb.");
    EXPECT_EQ(righe["Risoluzione schermo"], "1920 x 1080");
    EXPECT_EQ(righe["Cartella eseguibile (BinPath)"], "/opt/vantix/bin");
    EXPECT_EQ(righe["Separatore decimale"], ", (virgola)");
    // A separator that has no name of its own is described by its character code, and 0xA0 is 160.
    EXPECT_EQ(righe["Separatore migliaia"], QString(QChar(0xA0)) + " (160)");
    EXPECT_EQ(DescriviSeparatore('.'), ". (punto)");
    DatiSistema senzaRilascio = Dati();
    // Without a release the whole " - rel. " tail must go, not just the number.
    senzaRilascio.rilascio.clear();
    for (const auto& r : RigheInfoSistema(senzaRilascio)) {
        if (r.first == "Versione") {
            EXPECT_EQ(r.second, "6.1 build 0");
        }
    }
}

TEST(InfoSistema, TextFormsForTheTicketAndForReading)
{
    const DatiSistema d = Dati();
    const QString testo = TestoInfoSistema(d, false);
    EXPECT_TRUE(testo.startsWith("Sistema operativo: Debian GNU/Linux 12 (bookworm)"));
    EXPECT_TRUE(testo.endsWith("Separatore migliaia: " + QString(QChar(0xA0)) + " (160)\r\n"));
    EXPECT_FALSE(testo.contains("\r\n\r\n")) << "no empty rows";
    const auto tutte = RigheInfoSistema(d);
    // Rows with an empty label are left out of the text, so only the labelled ones are counted
    // against the line ends.
    const int righe = int(std::count_if(tutte.begin(), tutte.end(), [](const auto& r) { return !r.first.isEmpty(); }));
    EXPECT_EQ(testo.count("\r\n"), righe);

    const QString web = TestoInfoSistema(d, true);
    EXPECT_FALSE(web.contains('\r'));
    EXPECT_FALSE(web.contains('\n'));
    EXPECT_EQ(web.count("%0D%0A"), righe);
    EXPECT_TRUE(web.endsWith("%0D%0A"));
    EXPECT_TRUE(web.contains("Memoria totale: 16384 Mb.%0D%0A"));
    EXPECT_TRUE(web.contains("Separatore migliaia: %C2%A0 (160)%0D%0A")) << "the non-breaking space is percent-encoded";
    DatiSistema strana = d;
    strana.cpu = "A&B=C%";
    // The percent sign in a value must itself be encoded as %25, otherwise it could be read as the
    // start of an escape such as %0D. The separators & and = are encoded too.
    EXPECT_TRUE(TestoInfoSistema(strana, true).contains("CPU: A%26B%3DC%25%0D%0A"));
}

TEST(InfoSistema, WindowListsTheRowsAndCopiesAValue)
{
    test::InstallazioneProva ins;
    TInfoSistemaForm form(ins.archivio);
    // The fixed data is assigned before the window is shown, because the list is checked right
    // afterwards.
    form.dati = Dati();
    Mostra(form);
    QTreeWidget* l = form.cxListViewInfoSistema;
    // Unlike the text form, the list has an item for each row, those without a label included.
    ASSERT_EQ(l->topLevelItemCount(), RigheInfoSistema(Dati()).size());
    EXPECT_EQ(l->topLevelItem(0)->text(0), "Sistema operativo");
    QTreeWidgetItem* cpu = l->findItems("CPU", Qt::MatchExactly).value(0);
    ASSERT_TRUE(cpu);
    // Item rectangles are in viewport coordinates, so the double click is sent to the viewport and
    // not to the tree widget.
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(cpu).center());
    EXPECT_EQ(QApplication::clipboard()->text(), "Intel(R) Xeon(R) CPU");
}

// ---- Database browser and about box ----

TEST_F(ImpostazioniTest, BrowserOpensATableOfTheArchiveWithItsRecordCount)
{
    {
        db::Table m;
        ApriTabella(m, ins.sistema, "", "MULTI");
        // The many appends share one transaction, which is committed before the browser opens the
        // table. A count above 999 is needed to see the thousands separator in 12.345.
        db::Transaction tr(m.database());
        for (int i = 0; i < 12345; ++i) {
            m.append();
            m["CATEGORIA"] = QString("C%1").arg(i);
            m.post();
        }
        tr.commit();
    }
    TDBBrowserForm form(archivio);
    QString cartellaProposta;
    form.scegliFile = [&](const QString& c) {
        cartellaProposta = c;
        return QDir(ins.sistema).filePath(db::Database::NomeFile);
    };
    // Picks MULTI only if the browser really offers it. Otherwise the empty name would leave the
    // title check below to fail.
    form.scegliTabella = [](const QStringList& nomi) { return nomi.contains("MULTI") ? QString("MULTI") : QString(); };
    Mostra(form);
    QTest::mouseClick(form.cxButtonAPRI, Qt::LeftButton);
    EXPECT_EQ(cartellaProposta, ins.dati) << "DataPath when no folder was given";
    EXPECT_EQ(form.windowTitle(), "Database Browser [MULTI - 12.345 records]");
    EXPECT_EQ(form.cxGrid->model()->rowCount(), 12345);

    // the encrypted rates table, read with the installation's password
    if (QDir(ins.sistema).entryList({"*" + QString(db::Database::EstensioneCifrata)}).isEmpty())
        db::Database::encryptTable(ins.sistema, "ALIQUOTE", InstallazioneProva::Password);
    // The encrypted file is found by its extension, so the test does not depend on the exact file
    // name.
    form.scegliFile = [&](const QString&) {
        QStringList f = QDir(ins.sistema).entryList({"*" + QString(db::Database::EstensioneCifrata)});
        return f.isEmpty() ? QString() : QDir(ins.sistema).filePath(f.first());
    };
    QTest::mouseClick(form.cxButtonAPRI, Qt::LeftButton);
    EXPECT_TRUE(form.windowTitle().startsWith("Database Browser [ALIQUOTE - ")) << form.windowTitle().toStdString();

    form.scegliFile = [&](const QString&) { return QDir(ins.sistema).filePath("NONCE.VXE"); };
    QTest::mouseClick(form.cxButtonAPRI, Qt::LeftButton);
    EXPECT_EQ(box.ultimo().tipo, TipoMessaggio::Errore) << "a file that is not there is refused";
    EXPECT_TRUE(form.windowTitle().startsWith("Database Browser [ALIQUOTE - "));
    // A refused file must not be left behind as a new, empty one.
    EXPECT_FALSE(QFile::exists(QDir(ins.sistema).filePath("NONCE.VXE")));
}

TEST(About, CaptionVersionAndLinks)
{
    test::ConMessaggiScriptati box;
    TAboutForm form;
    int ticket = 0;
    form.apriTicket = [&] { ++ticket; };
    // Returning false plays the part of a browser that cannot be started, which must lead to the
    // message checked at the end.
    form.apriSito = [](const QString&) { return false; };
    Mostra(form);
    EXPECT_EQ(form.cxLabelVERSIONE->text(), "versione 10.01a");
    EXPECT_EQ(form.windowTitle(), "Informazioni sul prodotto [Build " + VersioneProgramma() + "]");
    // The signals are emitted directly, without clicking on the text. Both labels lead to the same
    // callback, hence a count of 2.
    emit form.cxLabelTICKET->linkActivated("#");
    emit form.cxLabelEMAIL->linkActivated("#");
    EXPECT_EQ(ticket, 2);
    form.SitoWebClick();
    EXPECT_EQ(box.ultimo().testo, "Impossibile avviare il browser.");
}

} // namespace

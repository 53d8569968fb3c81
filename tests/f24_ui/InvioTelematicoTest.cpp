/*
 * Drives the telematic dialog as a user would and reads back the files it writes. Dialogo opens it
 * with prepared data, a folder chooser that answers with a temporary folder and scripted message
 * boxes; DialogoConComuni opens it on an installation with a few municipalities. Values go from
 * the editors and the grid into anagrafica and righe, then to the file, whose path is left in
 * cResult. A failed check or a cancelled choice keeps the dialog open, while a writer that has run
 * closes it even on an error. Answers and choosers have to be set before the action that meets
 * them.
 */
#include "f24/TelematicoAnagrafica.h"
#include "f24/ui/InvioTelematico.h"
#include "support/Installazione.h"
#include "support/LetturaF24.h"
#include "support/MessaggiScriptati.h"
#include "support/QuandoAppare.h"
#include "support/TempDir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/Orologio.h"
#include "platform/Table.h"
#include "tax/Riepilogo.h"

using namespace vx;
using namespace vx::f24;
using vx::test::Colonne;

namespace {

// These lines are marked as saldo, so their flags read "0001", and with one property the start of
// an H501 line is "H5010001001".
RigaTelematica Riga(const QString& comune, const QString& tributo, double debito, double credito = 0)
{
    RigaTelematica r;
    r.codiceComune = comune;
    r.codiceTributo = tributo;
    r.saldo = true;
    r.numeroImmobili = QStringLiteral("1");
    r.anno = QStringLiteral("2021");
    r.importoDebito = debito;
    r.importoCredito = credito;
    return r;
}

// A person as taxpayer and a company as intermediary, so the two parties open on different pages.
// The IBAN has valid check digits, which the Entratel actions require; tests that need a bad one
// type over it.
AnagraficaTelematica Dati()
{
    AnagraficaTelematica a;
    a.contribuente.natura = PersonaFisica;
    a.contribuente.codFis = QStringLiteral("RSSMRA80A01H501U");
    a.contribuente.cognomeRagSoc = QStringLiteral("ROSSI");
    a.contribuente.nome = QStringLiteral("MARIO");
    a.contribuente.sesso = QStringLiteral("M");
    a.contribuente.ddinas = QDate(1980, 1, 1);
    a.contribuente.iban = QStringLiteral("IT60X0542811101000000123456");
    a.intermediario.natura = PersonaGiuridica;
    a.intermediario.codFis = QStringLiteral("09876543210");
    a.intermediario.cognomeRagSoc = QStringLiteral("STUDIO CONTI");
    a.dataVersamento = QDate(2021, 12, 16);
    return a;
}

QByteArray Leggi(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The written file through the payment-file reader; its structure must hold.
test::FileF24Letto LeggiF24(const QString& p)
{
    // EXPECT and not ASSERT, because the function returns a value. A broken file is reported here
    // and the caller still gets what could be read.
    test::FileF24Letto f = test::LeggiFileF24(Leggi(p));
    EXPECT_EQ(f.errore, QString()) << p.toStdString();
    return f;
}

// IMU line n (from 0) of a V record: municipality, flags, properties; tax code; debit.
QString LineaV(const QString& v, int n)
{
    const int da = 1053 + 68 * n;
    return Colonne(v, da, da + 10) + u'/' + Colonne(v, da + 26, da + 29) + u'/' + Colonne(v, da + 38, da + 52);
}

// The dialog on a folder of its own, its boxes scripted.
struct Dialogo {
    test::TempDir dir;
    test::MessaggiScriptati messaggi;
    // Puts messaggi in place for the dialog's boxes, so it stands after messaggi and before f.
    // Destruction runs the other way round, and the form is gone before its boxes are.
    MessaggiImpostati impostati{messaggi};
    TInvioTelematicoForm f;
    int scelteCartella = 0;

    explicit Dialogo(QVector<RigaTelematica> righe = {Riga("H501", "3918", 100), Riga("H501", "3919", 50)})
    {
        f.anagrafica = Dati();
        f.righe = std::move(righe);
        // Takes the place of the folder dialog, which would wait for a user. The counter lets a
        // test prove that a check stopped the run before a folder was asked for.
        f.scegliCartella = [this](QWidget*, const QString&) {
            ++scelteCartella;
            return dir.path();
        };
        f.show();
    }
    QString file(const QString& cf) const { return dir.file(cf + ".F24"); }
};

// Opens the cell's editor as F2 does and gives it back.
QLineEdit* ApriEditore(QTableWidget* g, int colonna)
{
    // Works on the first row. An editor closed earlier can still be a hidden child of the viewport
    // until Qt deletes it, so the visible one is looked for; nullptr means the cell did not open.
    g->setCurrentCell(0, colonna);
    g->editItem(g->item(0, colonna));
    for (auto* e : g->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Types `testo` over the text of the first row's cell in `colonna`; with `invio`, Enter
// commits it (the delegate commits queued). False when no editor opens.
bool DigitaInCella(QTableWidget* g, int colonna, const QString& testo, bool invio = true)
{
    QLineEdit* editor = ApriEditore(g, colonna);
    if (!editor)
        return false;
    editor->selectAll();
    QTest::keyClicks(editor, testo);
    // Without Enter the text stays in the open editor, not yet in the cell. One test uses this to
    // check that saving picks it up.
    if (invio) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    return true;
}

void Scrivi(QLineEdit* e, const QString& testo)
{
    // Typed with key events, which emit textEdited as for a user; setText would not. The selection
    // makes the new text replace the old one.
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, testo);
}

} // namespace

TEST(InvioTelematico, AperturaMostraDatiRigheESaldo)
{
    // The balance is 100 - 150 + 20 = -30. The lines are passed with H501 first, so that A001 in
    // the first row proves the sorting.
    Dialogo d({Riga("H501", "3918", 100, 150), Riga("A001", "3912", 20)});
    EXPECT_EQ(d.f.windowTitle(), "Invio telematico modello F24");
    EXPECT_EQ(d.f.contribuente.codFis->text(), "RSSMRA80A01H501U");
    // Page 0 has the editors of a person and page 1 those of a company. The taxpayer and the
    // intermediary have one stack each and here they differ.
    EXPECT_EQ(d.f.contribuente.pagine->currentIndex(), 0);
    EXPECT_EQ(d.f.intermediario.pagine->currentIndex(), 1);
    EXPECT_EQ(d.f.intermediario.ragSoc->text(), "STUDIO CONTI");
    EXPECT_EQ(d.f.cxDateEditDATAVERSAMENTO->text(), "16/12/2021");
    EXPECT_EQ(d.f.cxComboBoxADDEBITO->currentData().toString(), "E");
    EXPECT_EQ(d.f.cxTextEditSALDOFINALE->text(), "-30,00 ");
    EXPECT_TRUE(d.f.cxTextEditSALDOFINALE->isReadOnly());
    // key order: A001 first
    EXPECT_EQ(d.f.cxGridSEZIONEIMU->item(0, TInvioTelematicoForm::ColEnte)->text(), "A001");
    EXPECT_EQ(d.f.cxGridSEZIONEIMU->item(1, TInvioTelematicoForm::ColCredito)->text(), "150,00");

    // the natura choice shows its page at once
    d.f.contribuente.natura->setCurrentIndex(1);
    EXPECT_EQ(d.f.contribuente.pagine->currentIndex(), 1);
    // the fields both pages share follow each other
    Scrivi(d.f.contribuente.codFisG, "01234567890");
    EXPECT_EQ(d.f.contribuente.codFis->text(), "01234567890");
    d.f.contribuente.natura->setCurrentIndex(0);
    EXPECT_EQ(d.f.contribuente.pagine->currentIndex(), 0);
}

TEST(InvioTelematico, ImportiDigitatiAggiornanoIlSaldo)
{
    Dialogo d({Riga("H501", "3918", 100)});
    QTableWidget* g = d.f.cxGridSEZIONEIMU;
    // The decimal point is accepted and the balance follows at once: 100 - 150.50 = -50.50.
    ASSERT_TRUE(DigitaInCella(g, TInvioTelematicoForm::ColCredito, "150.5"));
    EXPECT_EQ(d.f.cxTextEditSALDOFINALE->text(), "-50,50 ");

    // a text that is no number leaves the amount as it was
    ASSERT_TRUE(DigitaInCella(g, TInvioTelematicoForm::ColDebito, "abc"));
    EXPECT_EQ(d.f.cxTextEditSALDOFINALE->text(), "-50,50 ");

    // an edit still open is taken by the buttons
    ASSERT_TRUE(DigitaInCella(g, TInvioTelematicoForm::ColDebito, "1000", false));
    // Saving first closes the open cell, so 1000 reaches righe although Enter was not pressed. The
    // credit typed earlier is stored along with it.
    d.f.SalvaModifiche();
    ASSERT_EQ(d.f.righe.size(), 1);
    EXPECT_DOUBLE_EQ(d.f.righe[0].importoDebito, 1000);
    EXPECT_DOUBLE_EQ(d.f.righe[0].importoCredito, 150.5);
}

TEST(InvioTelematico, AppendiEdElimina)
{
    Dialogo d;
    d.f.ActionAppendi->trigger();
    EXPECT_EQ(d.f.cxGridSEZIONEIMU->rowCount(), 3);
    // The delete action works on the selected row. The answer is scripted before the trigger,
    // since the question is asked inside that call.
    d.f.cxGridSEZIONEIMU->selectRow(0);
    d.messaggi.rispondi(Pulsante::No);
    d.f.ActionElimina->trigger();
    EXPECT_EQ(d.f.cxGridSEZIONEIMU->rowCount(), 3);
    d.messaggi.rispondi(Pulsante::Si);
    d.f.ActionElimina->trigger();
    EXPECT_EQ(d.f.cxGridSEZIONEIMU->rowCount(), 2);
    EXPECT_EQ(d.messaggi.ultimo().testo, "Eliminare la riga selezionata?");
    // The row of 100 is gone and the appended one is empty, which leaves the 50 of the other line.
    EXPECT_EQ(d.f.cxTextEditSALDOFINALE->text(), "50,00 ");
    // the empty line has no tax code: refused before any folder is asked
    QTest::mouseClick(d.f.cxButtonFISCONLINE, Qt::LeftButton);
    EXPECT_EQ(d.scelteCartella, 0);
    EXPECT_TRUE(d.f.isVisible());
    EXPECT_EQ(d.messaggi.ultimo().tipo, TipoMessaggio::Errore);
}

TEST(InvioTelematico, FisconlineScriveIlFileEChiude)
{
    Dialogo d;
    QTest::mouseClick(d.f.cxButtonFISCONLINE, Qt::LeftButton);
    const QString p = d.file("RSSMRA80A01H501U");
    // Header, M, one V and the trailer, at 1900 bytes per record with the line end. Both lines fit
    // in the single V record.
    EXPECT_EQ(Leggi(p).size(), 4 * 1900);
    const test::FileF24Letto f = LeggiF24(p);
    ASSERT_EQ(f.record.size(), 4);
    EXPECT_EQ(Colonne(f.primo(u'M'), 2, 17), "RSSMRA80A01H501U");
    EXPECT_EQ(LineaV(f.primo(u'V'), 0), "H5010001001/3918/000000000010000");
    EXPECT_EQ(LineaV(f.primo(u'V'), 1), "H5010001001/3919/000000000005000");
    EXPECT_EQ(Colonne(f.primo(u'M'), 1873, 1887), QStringLiteral("150,00 ").leftJustified(15));
    EXPECT_EQ(d.f.cResult, p);
    EXPECT_FALSE(d.f.isVisible());
    // On this channel the message has the bare file name followed by the folder. The Entratel
    // message, tested further down, has the full path in both places.
    EXPECT_EQ(d.messaggi.ultimo().testo,
              "Il documento RSSMRA80A01H501U.F24 è stato creato in \r\n" + d.dir.path() + "/.");
}

TEST(InvioTelematico, ControlliPrimaDiScrivere)
{
    // One bad input, the button that meets it and the text expected. The loop opens a new dialog
    // for each entry, so one spoiled field cannot cause the message of another.
    struct Caso {
        const char* nome;
        std::function<void(Dialogo&)> prepara;
        std::function<void(Dialogo&)> premi;
        const char* messaggio;
    };
    auto fisconline = [](Dialogo& d) { QTest::mouseClick(d.f.cxButtonFISCONLINE, Qt::LeftButton); };
    auto nuovo = [](Dialogo& d) { d.f.ActionCreaNuovoFile->trigger(); };
    auto aggiungi = [](Dialogo& d) { d.f.ActionAggiungiAFileEsistente->trigger(); };
    // This empties the grid and leaves f.righe filled, so the message proves that the buttons read
    // what is on screen and not the lines given at the start.
    auto senzaRighe = [](Dialogo& d) { d.f.cxGridSEZIONEIMU->setRowCount(0); };
    auto senzaIntermediario = [](Dialogo& d) { d.f.intermediario.codFisG->clear(); };
    // The last digit is 7 where the valid IBAN has 6. The length is right, so the modulo 97 check
    // is what has to refuse it.
    auto ibanErrato = [](Dialogo& d) { Scrivi(d.f.contribuente.iban, "IT60X0542811101000000123457"); };
    const Caso casi[] = {
        {"Fisconline senza righe", senzaRighe, fisconline, "Nessun importo da versare."},
        {"nuovo senza righe", senzaRighe, nuovo, "Nessun importo da versare."},
        {"aggiungi senza righe", senzaRighe, aggiungi, "Nessun importo da versare."},
        {"nuovo senza intermediario", senzaIntermediario, nuovo, "Speficicare i dati dell'intermediario."},
        {"aggiungi senza intermediario", senzaIntermediario, aggiungi, "Speficicare i dati dell'intermediario."},
        {"IBAN errato", ibanErrato, nuovo, "Inserire il codice IBAN corretto del contribuente."},
        {"IBAN vuoto", [](Dialogo& d) { d.f.contribuente.iban->clear(); }, nuovo,
         "Inserire il codice IBAN corretto del contribuente."},
        {"codice fiscale", [](Dialogo& d) { Scrivi(d.f.contribuente.codFis, "RSSMRA/../X"); }, fisconline,
         "Il codice fiscale del contribuente non è valido."},
        {"debito negativo", [](Dialogo& d) {
             // The value is set straight into the cell's data, without going through the editor,
             // so that the check at the button is the one being tested.
             d.f.cxGridSEZIONEIMU->item(0, TInvioTelematicoForm::ColDebito)->setData(Qt::UserRole, -5.0);
         }, fisconline, "Gli importi dei versamenti non possono essere negativi."},
        {"data errata", [](Dialogo& d) { Scrivi(d.f.cxDateEditDATAVERSAMENTO, "31/02/2021"); }, fisconline,
         "Data di versamento non valida: 31/02/2021."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Dialogo d;
        c.prepara(d);
        c.premi(d);
        // Stops before ultimo() is asked for a message when no box appeared.
        ASSERT_FALSE(d.messaggi.messaggi().isEmpty());
        EXPECT_EQ(d.messaggi.ultimo().testo, QString::fromUtf8(c.messaggio));
        // No folder was asked for, the dialog is open and cResult is empty: the data are judged
        // before the user is sent to choose a place.
        EXPECT_EQ(d.scelteCartella, 0);
        EXPECT_TRUE(d.f.isVisible());
        EXPECT_TRUE(d.f.cResult.isEmpty());
    }
    // the IBAN typed with blanks and in lower case is taken
    Dialogo d;
    Scrivi(d.f.contribuente.iban, "it60 x054 2811 1010 0000 0123 456");
    d.f.ActionCreaNuovoFile->trigger();
    // The file is named after the intermediary and the header has the same code. The IBAN reaches
    // the M record without its blanks and in upper case.
    EXPECT_EQ(d.f.cResult, d.file("09876543210"));
    const test::FileF24Letto f = LeggiF24(d.f.cResult);
    EXPECT_EQ(Colonne(f.primo(u'A'), 23, 38), QStringLiteral("09876543210").leftJustified(16));
    EXPECT_EQ(Colonne(f.primo(u'M'), 1741, 1767), "IT60X0542811101000000123456");
    // a cumulative debit does not need the taxpayer's IBAN
    Dialogo y;
    y.f.contribuente.iban->clear();
    // The second choice is the cumulative debit. The empty IBAN that was refused above is now
    // accepted, and byte 627 of the file, column 628 of the header, is "1".
    y.f.cxComboBoxADDEBITO->setCurrentIndex(1);
    y.f.ActionCreaNuovoFile->trigger();
    EXPECT_EQ(y.f.cResult, y.file("09876543210"));
    EXPECT_EQ(Leggi(y.f.cResult).mid(627, 1), "1");
    EXPECT_EQ(LeggiF24(y.f.cResult).conta(u'M'), 1);
}

TEST(InvioTelematico, SceltaAnnullataONonEsistenteLasciaApertoIlDialogo)
{
    // An empty path is what a cancelled choice gives; the other is a folder that does not exist.
    // Both end quietly, with no box and the dialog still open for another try.
    for (const QString& scelta : {QString(), QStringLiteral("/non/esiste/proprio")}) {
        Dialogo d;
        d.f.scegliCartella = [&](QWidget*, const QString&) { return scelta; };
        QTest::mouseClick(d.f.cxButtonFISCONLINE, Qt::LeftButton);
        d.f.ActionCreaNuovoFile->trigger();
        d.f.scegliFile = [&](QWidget*, const QString&) { return QString(); };
        d.f.ActionAggiungiAFileEsistente->trigger();
        EXPECT_TRUE(d.f.isVisible());
        EXPECT_TRUE(d.messaggi.messaggi().isEmpty());
    }
}

TEST(InvioTelematico, SovrascritturaChiestaConNoPredefinito)
{
    for (const bool si : {false, true}) {
        Dialogo d;
        // Seven bytes stand where the new file should go, so the size afterwards tells which
        // answer was followed: 7 if kept, 7600 if replaced. The file is closed before the action
        // so that its content is on disk.
        QFile f(d.file("09876543210"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio");
        f.close();
        d.messaggi.rispondi(si ? Pulsante::Si : Pulsante::No);
        d.f.ActionCreaNuovoFile->trigger();
        EXPECT_EQ(d.messaggi.messaggi().first().testo, "Sovrascrivere il file " + d.file("09876543210") + "?");
        // No is the default button, so pressing Enter without reading does not lose the old file.
        EXPECT_EQ(d.messaggi.messaggi().first().predefinito, Pulsante::No);
        EXPECT_EQ(Leggi(d.file("09876543210")).size(), si ? 4 * 1900 : 7);
        EXPECT_FALSE(d.f.isVisible()); // the writer ran: the dialog closes either way
        if (si) {
            EXPECT_EQ(d.messaggi.ultimo().testo, "Il documento " + d.file("09876543210") + " è stato creato in \r\n" +
                                                     d.dir.path() + "/.");
            EXPECT_EQ(LeggiF24(d.file("09876543210")).record.size(), 4);
        }
    }
}

TEST(InvioTelematico, AggiuntaAUnFileEsistente)
{
    // Stays alive to the end of the test because its temporary folder holds the file that the
    // second dialog adds to.
    Dialogo primo;
    primo.f.ActionCreaNuovoFile->trigger();
    const QString p = primo.f.cResult;
    ASSERT_FALSE(p.isEmpty());

    Dialogo d({Riga("F205", "3918", 7)});
    d.f.scegliFile = [&](QWidget*, const QString&) { return p; };
    d.f.ActionAggiungiAFileEsistente->trigger();
    EXPECT_EQ(d.messaggi.ultimo().testo, "Il documento " + p + " è stato aggiornato con successo.");
    const QByteArray t = Leggi(p);
    // The append adds one M and one V to the four records. The old trailer is replaced, not kept,
    // which makes six and not seven.
    EXPECT_EQ(t.size(), 6 * 1900);
    EXPECT_EQ(t.mid(524, 3), "002");
    EXPECT_FALSE(d.f.isVisible());
    // the second payment follows the first, each with its own lines
    const test::FileF24Letto letto = LeggiF24(p);
    EXPECT_EQ(letto.conta(u'M'), 2);
    ASSERT_EQ(letto.conta(u'V'), 2);
    EXPECT_EQ(LineaV(letto.primo(u'V', 0), 0), "H5010001001/3918/000000000010000");
    // The 7 euro of the second payment are 700 cents in a V record of their own. The slot after it
    // is blank, so no line of the first payment was carried over.
    EXPECT_EQ(LineaV(letto.primo(u'V', 1), 0), "F2050001001/3918/000000000000700");
    EXPECT_EQ(Colonne(letto.primo(u'V', 1), 1121, 1124), "    ");

    // a file that is not a payment file: refused, left as it was, the dialog closes
    Dialogo e;
    const QString altro = e.dir.file("altro.F24");
    QFile f(altro);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non un flusso\r\n");
    f.close();
    e.f.scegliFile = [&](QWidget*, const QString&) { return altro; };
    e.f.ActionAggiungiAFileEsistente->trigger();
    // The writer refuses this content after the dialog has handed over to it, so the dialog closes
    // as after a write, but with an error box and the file unchanged.
    EXPECT_EQ(e.messaggi.ultimo().tipo, TipoMessaggio::Errore);
    EXPECT_EQ(Leggi(altro), "non un flusso\r\n");
    EXPECT_FALSE(e.f.isVisible());
}

TEST(InvioTelematico, ErroreDiScritturaMostraIlMessaggioDelCanale)
{
    Dialogo d;
    // a folder standing where the file should go: the rename over it fails
    QDir(d.dir.path()).mkdir("09876543210.F24");
    // Both channels' names are taken by folders, the intermediary's and the taxpayer's, so the
    // obstacle is there whichever name is used.
    QDir(d.dir.path()).mkdir("RSSMRA80A01H501U.F24");
    d.messaggi.rispondi(Pulsante::Si);
    d.f.ActionCreaNuovoFile->trigger();
    EXPECT_EQ(d.messaggi.ultimo().testo, "Impossibile scrivere il file. Verificare i dati di contribuente ed intermediario.");
    // Unlike a failed check, a failed write closes the dialog, and the user has to open it again
    // to retry.
    EXPECT_FALSE(d.f.isVisible());

    Dialogo g;
    QDir(g.dir.path()).mkdir("RSSMRA80A01H501U.F24");
    g.messaggi.rispondi(Pulsante::Si);
    QTest::mouseClick(g.f.cxButtonFISCONLINE, Qt::LeftButton);
    // The same obstacle on the Fisconline channel has a text of its own: it speaks of the file
    // name, where the Entratel text speaks of taxpayer and intermediary.
    EXPECT_EQ(g.messaggi.ultimo().testo, "Impossibile scrivere il file. Verificare nome del file e riprovare.");
}

TEST(InvioTelematico, AnagraficaDalleTabelle)
{
    test::InstallazioneProva inst;
    db::Table soggetti;
    inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
    soggetti.append();
    soggetti["NATURA"] = "PERSONA GIURIDICA";
    soggetti["CODFIS"] = "01234567890";
    soggetti["COGNOME-RAGSOC"] = "Edilizia Nord Srl";
    soggetti["LSEDELEG"] = "TORINO";
    soggetti["PSEDELEG"] = "TO";
    soggetti["ISEDELEG"] = "Corso Francia";
    soggetti["NCIVICOSEDELEG"] = "10";
    soggetti["CAPSEDELEG"] = "10138";
    // A residence that must not be used: for a company the fiscal domicile comes from the
    // registered office, so TORINO is expected below and not this text.
    soggetti["LDIRES"] = "non usato";
    soggetti["IBAN"] = "it02 a030 1503 2000 0000 3517 230";
    soggetti.post();

    db::Table intermediari;
    inst.archivio.apri(intermediari, Cartella::Sistema, "INTERMEDIARIOF24");
    // Added in reverse alphabetical order, so that finding ALFA in the dialog proves the index
    // order and not the order of entry.
    for (const char* nome : {"ZETA", "ALFA"}) {
        intermediari.append();
        intermediari["NATURA"] = "PERSONA FISICA";
        intermediari["COGNOME-RAGSOC"] = nome;
        intermediari["NOME"] = "GINO";
        intermediari["SESSO"] = "M";
        intermediari["CODFIS"] = QString(nome) + "GNI70M01F205X";
        // The opposite case: for a person the registered office is ignored, which is why the third
        // part of the text shown below is empty.
        intermediari["LSEDELEG"] = "non usato";
        intermediari["TELEFONO"] = "0115551234";
        intermediari.post();
    }

    const auto a = PreparaAnagrafica(soggetti, QDate(2021, 6, 1));
    EXPECT_EQ(a.contribuente.natura, PersonaGiuridica);
    // Street and number are joined for the fiscal domicile. The IBAN stored in blocks and lower
    // case is already normalised at this stage.
    EXPECT_EQ(a.contribuente.iFiscale, "Corso Francia 10");
    EXPECT_EQ(a.contribuente.iSedeLegale, "Corso Francia");
    EXPECT_EQ(a.contribuente.lFiscale, "TORINO");
    EXPECT_EQ(a.contribuente.capFiscale, "10138");
    EXPECT_EQ(a.contribuente.iban, "IT02A0301503200000003517230");
    EXPECT_EQ(a.dataVersamento, QDate(2021, 6, 1));
    EXPECT_EQ(a.addebito, "E");

    // the dialog opens on the first intermediary in index order
    OrologioFisso orologio(QDate(2021, 6, 1));
    OrologioImpostato fisso(orologio);
    QString mostrato;
    // Registered before the call that opens the dialog, because that call returns after the dialog
    // has closed. The callback copies the texts while the form exists and then cancels, which
    // gives the empty result.
    test::QuandoAppare<TInvioTelematicoForm>([&](TInvioTelematicoForm* f) {
        mostrato = f->intermediario.cognome->text() + "|" + f->intermediario.telefono->text() + "|" +
                   f->intermediario.lSede->text() + "|" + f->contribuente.ragSoc->text() + "|" +
                   f->cxDateEditDATAVERSAMENTO->text();
        QTest::mouseClick(f->cxButtonANNULLA, Qt::LeftButton);
    });
    EXPECT_EQ(EseguiInvioTelematico(inst.archivio, soggetti, {Riga("H501", "3918", 1)}), QString());
    EXPECT_EQ(mostrato, "ALFA|0115551234||Edilizia Nord Srl|01/06/2021");
}

// The telematic run of the F24 entry routine: the lines built from the summary reach the
// dialog and the file.
TEST(InvioTelematico, DalleRigheDelRiepilogoAlFile)
{
    test::InstallazioneProva inst;
    test::MessaggiScriptati messaggi;
    MessaggiImpostati impostati(messaggi);
    db::Table comuni;
    inst.archivio.apri(comuni, Cartella::Sistema, "COMUNI");
    comuni.append();
    comuni["COMUNE"] = "ROMA";
    // The summary below names the town, while the file needs its code. This record is what turns
    // ROMA into H501.
    comuni["CODICE"] = "H501";
    comuni.post();
    db::Table soggetti;
    inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
    soggetti.append();
    soggetti["NATURA"] = "PERSONA FISICA";
    soggetti["COGNOME-RAGSOC"] = "ROSSI";
    soggetti["NOME"] = "MARIO";
    soggetti["CODFIS"] = "RSSMRA80A01H501U";
    soggetti.post();
    const qint64 id = soggetti.lastAutoInc();
    // Makes the taxpayer the current record again under the number it was given, the same number
    // that ties the summary row to it.
    soggetti.locate("IDUNICO", id);
    db::Table riepilogo, dettaglio;
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    riepilogo.append();
    riepilogo["IDSOGGETTO"] = id;
    riepilogo["COMUNE"] = "ROMA";
    // 300 for the municipality and 200 for the State on the same two properties become two lines,
    // 3918 and 3919, each with the count 002.
    riepilogo["AL1-COMUNE"] = 300.0;
    riepilogo["AL1-STATO"] = 200.0;
    riepilogo["AL-IMMOBILI"] = 2.0;
    riepilogo["TOTALE"] = 500.0;
    riepilogo.post();

    test::TempDir cartella;
    int righe = 0;
    test::QuandoAppare<TInvioTelematicoForm>([&](TInvioTelematicoForm* f) {
        righe = f->cxGridSEZIONEIMU->rowCount();
        // The form is created inside the routine, so its folder chooser can be replaced no earlier
        // than here, right before the click that uses it.
        f->scegliCartella = [&](QWidget*, const QString&) { return cartella.path(); };
        QTest::mouseClick(f->cxButtonFISCONLINE, Qt::LeftButton);
    });
    ArgomentiModelloF24 a;
    a.nTipo = F24Acconto;
    a.lInvioTelematico = true;
    a.riepilogo = &riepilogo;
    VariantiModelloF24 varianti;
    // Routes the telematic branch of the entry routine to the real dialog. The file path then
    // comes back as the result of EseguiModelloF24.
    varianti.telematico = [](CorsaModelloF24& corsa) { EseguiInvioTelematicoF24(corsa); };
    const QString file = EseguiModelloF24(inst.archivio, soggetti, a, &varianti);
    // Dropped before the checks, because an ASSERT that fails leaves the test and would skip the
    // clean-up.
    EliminaTabelleRiepilogo(riepilogo, dettaglio);
    EXPECT_EQ(righe, 2);
    EXPECT_EQ(file, cartella.file("RSSMRA80A01H501U.F24"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray t = f.readAll();
    ASSERT_EQ(t.size(), 4 * 1900);
    // the V record's first IMU line: municipality, flags (acconto), properties, and its tax code
    EXPECT_EQ(t.mid(2 * 1900 + 1052, 11), "H5010010002");
    EXPECT_EQ(t.mid(2 * 1900 + 1078, 4), "3918");
    const test::FileF24Letto letto = LeggiF24(file);
    ASSERT_EQ(letto.conta(u'V'), 1);
    EXPECT_EQ(LineaV(letto.primo(u'V'), 0), "H5010010002/3918/000000000030000");
    EXPECT_EQ(LineaV(letto.primo(u'V'), 1), "H5010010002/3919/000000000020000");
}

namespace {

// The dialog on an installation whose COMUNI holds ROMA, RO, a suppressed and a foreign town.
struct DialogoConComuni {
    test::InstallazioneProva inst;
    test::MessaggiScriptati messaggi;
    MessaggiImpostati impostati{messaggi};
    TInvioTelematicoForm f;

    DialogoConComuni()
    {
        db::Table comuni;
        inst.archivio.apri(comuni, Cartella::Sistema, "COMUNI");
        // The rows are chosen to collide. RO is a town named like a province and a prefix of ROMA,
        // while ROMAGNANO and ROMANIA begin like ROMA but are suppressed and foreign.
        const struct {
            const char *nome, *provincia, *cap;
            bool soppresso;
        } righe[] = {{"ROMA", "RM", "00100", false},
                     {"RO", "FE", "44030", false},
                     {"ROMAGNANO", "TN", "38060", true},
                     {"ROMANIA", "EE", "", false}};
        for (const auto& r : righe) {
            comuni.append();
            comuni["COMUNE"] = r.nome;
            comuni["PROVINCIA"] = r.provincia;
            comuni["CAP"] = r.cap;
            comuni["SOPPRESSO"] = r.soppresso;
            comuni.post();
        }
        f.anagrafica = Dati();
        f.righe = {Riga("H501", "3918", 100)};
        // The form keeps a pointer to the archive, so inst is declared before f and is destroyed
        // after it.
        f.archivio = &inst.archivio;
        f.show();
        f.activateWindow();
        // The filling starts when an editor loses the focus, and focus changes need an active
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Shows the party's page, types over the editor and leaves it with Tab.
    void scriviEdEsci(const EditoriSoggetto& e, QLineEdit* editore, const QString& testo)
    {
        // The party is recognised by its address, so e has to be the form's own member and not a
        // copy. The page of the stack is then found through the editor's parent, since a hidden
        // editor cannot take the focus.
        f.cxPageControl->setCurrentIndex(&e == &f.intermediario ? 1 : 0);
        e.pagine->setCurrentIndex(e.pagine->indexOf(editore->parentWidget()));
        f.activateWindow(); // back from the completion list
        QApplication::processEvents();
        editore->setFocus(Qt::TabFocusReason);
        editore->selectAll();
        QTest::keyClicks(editore, testo);
        // a completion list shown takes the keys, as it does the user's
        QWidget* lista = QApplication::activePopupWidget();
        QTest::keyClick(lista ? lista : editore, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

} // namespace

// Leaving a town editor fills the province of the town from COMUNI; leaving a province
// editor with a command fills the postal code of the town beside it, upper-cased (not of a
// town named like the province). Targets shown on both pages get the value on both.
TEST(InvioTelematico, TownAndProvinceEditorsFillFromMunicipalities)
{
    DialogoConComuni d;
    using Campo = QLineEdit* EditoriSoggetto::*;
    // One editor to leave and the editors that should change. Pointers to members let the same
    // entry work for the taxpayer and the intermediary. In the "postal code" case the province
    // typed is RO and the town is "roma": 00100 is the code of ROMA, while 44030 would mean that
    // the town RO was looked up.
    const struct Caso {
        const char* nome;
        bool intermediario;
        Campo editore;
        const char* testo;
        std::vector<Campo> destinazioni;
        const char* atteso;
        Campo citta = nullptr; // the town beside, written before
        const char* testoCitta = "";
    } casi[] = {
        {"birthplace", false, &EditoriSoggetto::ldinas, "ROMA", {&EditoriSoggetto::pdinas}, "RM"},
        {"fiscal domicile", false, &EditoriSoggetto::lFiscale, "ROMA",
         {&EditoriSoggetto::pFiscale, &EditoriSoggetto::pFiscaleG}, "RM"},
        {"company's fiscal domicile", true, &EditoriSoggetto::lFiscaleG, "ROMA",
         {&EditoriSoggetto::pFiscale, &EditoriSoggetto::pFiscaleG}, "RM"},
        {"registered office", false, &EditoriSoggetto::lSede, "ROMA", {&EditoriSoggetto::pSede}, "RM"},
        {"intermediary's birthplace", true, &EditoriSoggetto::ldinas, "ROMA", {&EditoriSoggetto::pdinas}, "RM"},
        {"intermediary's office", true, &EditoriSoggetto::lSede, "ROMA", {&EditoriSoggetto::pSede}, "RM"},
        {"unknown town", false, &EditoriSoggetto::ldinas, "MILANO", {&EditoriSoggetto::pdinas}, "XX"},
        {"postal code", false, &EditoriSoggetto::pFiscale, "RO",
         {&EditoriSoggetto::capFiscale, &EditoriSoggetto::capFiscaleG}, "00100", &EditoriSoggetto::lFiscale, "roma"},
        {"intermediary's office code", true, &EditoriSoggetto::pSede, "RM", {&EditoriSoggetto::capSede}, "00100",
         &EditoriSoggetto::lSede, "Roma"},
        {"taxpayer's office has none", false, &EditoriSoggetto::pSede, "RM", {&EditoriSoggetto::capSede}, "XX",
         &EditoriSoggetto::lSede, "ROMA"},
        {"unknown town's code", true, &EditoriSoggetto::pFiscaleG, "RO", {&EditoriSoggetto::capFiscaleG}, "XX",
         &EditoriSoggetto::lFiscaleG, "MILANO"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EditoriSoggetto& e = c.intermediario ? d.f.intermediario : d.f.contribuente;
        // "XX" marks a target before the step. If it is still there afterwards nothing was
        // written, which is what the entries with an unknown town and the taxpayer's office
        // expect.
        for (Campo dest : c.destinazioni)
            (e.*dest)->setText("XX");
        if (c.citta)
            (e.*(c.citta))->setText(c.testoCitta);
        d.scriviEdEsci(e, e.*(c.editore), c.testo);
        for (Campo dest : c.destinazioni)
            EXPECT_EQ((e.*dest)->text(), c.atteso);
    }
    // A town that is not in the table is not an error: its target stays as it was and no box
    // appears.
    EXPECT_TRUE(d.messaggi.messaggi().isEmpty());

    // what is filled is what the file gets
    d.f.SalvaModifiche();
    // All entries share one dialog, so the last one to touch a field decides. The taxpayer's birth
    // province was RM after the first entry and was set back to "XX" for the unknown town.
    EXPECT_EQ(d.f.anagrafica.contribuente.pdinas, "XX");
    EXPECT_EQ(d.f.anagrafica.contribuente.capFiscale, "00100");
    EXPECT_EQ(d.f.anagrafica.intermediario.pdinas, "RM");
    EXPECT_EQ(d.f.anagrafica.intermediario.capSedeLegale, "00100");
}

// The town editors complete from the municipalities neither suppressed nor foreign.
TEST(InvioTelematico, TownIsChosenFromTheMunicipalitiesList)
{
    DialogoConComuni d;
    QLineEdit* citta = d.f.contribuente.ldinas;
    ASSERT_NE(citta->completer(), nullptr);
    citta->setFocus(Qt::TabFocusReason);
    // Three towns begin with these letters. The list has one row because the suppressed and the
    // foreign one are left out, and the lower case does not prevent the match.
    QTest::keyClicks(citta, "rom");
    QAbstractItemView* lista = citta->completer()->popup();
    ASSERT_TRUE(lista->isVisible());
    ASSERT_EQ(lista->model()->rowCount(), 1);
    EXPECT_EQ(lista->model()->index(0, 0).data().toString(), "ROMA");
    // Down selects the row and Return takes it into the editor. The province is filled at the next
    // step, when Tab leaves the field.
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    EXPECT_EQ(citta->text(), "ROMA");
    QTest::keyClick(citta, Qt::Key_Tab);
    EXPECT_EQ(d.f.contribuente.pdinas->text(), "RM");
}

// On a 1280x800 screen the dialog fits, with the pages' editors and the lines' grid shown.
TEST(InvioTelematico, FitsA1280x800Screen)
{
    DialogoConComuni d;
    // The larger of the layout's own minimum and the one set on the form, for width and height
    // separately, since either can stop the window from shrinking.
    const QSize minimo = d.f.minimumSizeHint().expandedTo(d.f.minimumSize());
    EXPECT_LE(minimo.width(), 1280);
    EXPECT_LE(minimo.height(), 800 - 40) << "the task bar";
    d.f.resize(1280, 760);
    QApplication::processEvents();
    // The domicile has one editor on each page and one page is shown at a time, so either may be
    // the visible one. The sum of the widths shows that they were not squeezed to nothing.
    EXPECT_TRUE(d.f.contribuente.lFiscale->isVisible() || d.f.contribuente.lFiscaleG->isVisible());
    EXPECT_GT(d.f.contribuente.lFiscale->width() + d.f.contribuente.lFiscaleG->width(), 50);
}

/*
 * Runs the archive backup and restore at two levels: EseguiBackup called directly with scripted
 * file choices, then ActionBackUpExecute driven through a started main window with scripted
 * message boxes. `Scelte` stands in for the file dialogs and records where each one was asked to
 * open, while `Voci` looks into the zip that was written. An empty path from a choice counts as a
 * cancelled dialog. In the window tests an answer has to be queued before the action runs, because
 * the action asks its question first.
 */
#include "services/ui/BackupArchivio.h"

#include "Composizione.h"
#include "core/Avvio.h"
#include "core/DatiMainForm.h"
#include "core/Globali.h"
#include "core/ui/MainForm.h"
#include "platform/Settings.h"
#include "platform/Table.h"
#include "support/AvvioMainForm.h"
#include "support/FinestraProva.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <zip.h>

using namespace vx;
using namespace vx::services;

namespace {

// Returns an empty list both for an archive that cannot be opened and for one without entries, so
// a non-empty result proves that the zip exists and holds something.
QStringList Voci(const QString& archivio)
{
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY, &e);
    if (!z)
        return {};
    QStringList nomi;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        nomi << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    // Nothing was changed, so the handle is dropped without writing; the names are already copied
    // into QStrings by then.
    zip_discard(z);
    return nomi;
}

// Edits the first row of the settings table, or appends one when the table is empty, so repeated
// calls keep rewriting the same row.
void ImpostaCartellaBackup(const Archivio& archivio, const QString& cartella)
{
    db::Table t;
    archivio.apri(t, Cartella::Sistema, "IMPOSTAZIONI");
    t.first();
    if (t.eof())
        t.append();
    else
        t.edit();
    t["DIRECTORYBACKUP"] = cartella;
    t.post();
}

// Choices that record where they opened and answer with given paths.
struct Scelte {
    QString fileSalva, fileApri, cartella;
    QStringList aperture;
    // The lambdas capture `this`: paths changed after this call are still seen, and the object has
    // to stay alive and in place while the returned choices are in use.
    SceltaFileBackup scelta()
    {
        SceltaFileBackup s;
        s.salva = [this](QWidget*, const QString& c, const QString& nome) {
            aperture << c + "|" + nome;
            return fileSalva;
        };
        s.apri = [this](QWidget*, const QString& c) {
            aperture << c;
            return fileApri;
        };
        s.cartella = [this](QWidget*, const QString& c) {
            aperture << c;
            return cartella;
        };
        return s;
    }
};

} // namespace

TEST(BackupArchivio, CartellaDiPartenzaEAnnullamento)
{
    test::InstallazioneProva inst;
    inst.archivio.cartelle().documentiUtente = inst.dir.sub("Documenti");
    Scelte s;
    EXPECT_EQ(EseguiBackup(inst.archivio, true, false, nullptr, s.scelta()), BackupAnnullato);
    ASSERT_EQ(s.aperture.size(), 1);
    // Only the start of the proposed name is compared; what follows the bracket is left open.
    EXPECT_TRUE(s.aperture[0].startsWith(inst.archivio.cartelle().documentiUtente + "|Backup Vantix IMU ("));

    const QString altrove = inst.dir.sub("backup");
    // From here the folder in the settings row takes the place of the user's documents folder as
    // the starting point.
    ImpostaCartellaBackup(inst.archivio, altrove);
    s.fileSalva = altrove + "/copia"; // the extension is added
    EXPECT_EQ(EseguiBackup(inst.archivio, true, false, nullptr, s.scelta()), BackupEseguito);
    EXPECT_TRUE(s.aperture[1].startsWith(altrove + "|"));
    EXPECT_FALSE(Voci(altrove + "/copia.ZIP").isEmpty());

    // A target inside the data folder is refused with its own result, and no file may be left
    // there.
    s.fileSalva = inst.dati + "/dentro.zip";
    EXPECT_EQ(EseguiBackup(inst.archivio, true, true, nullptr, s.scelta()), BackupNellArchivio);
    EXPECT_FALSE(QFile::exists(s.fileSalva));

    // restore: file, then a folder starting two levels above DataPath
    s.fileApri = altrove + "/copia.ZIP";
    s.cartella = inst.dir.file("manca");
    // The folder answered here is not empty, yet the result is still BackupAnnullato, so a
    // cancelled dialog is not the only way to it.
    EXPECT_EQ(EseguiBackup(inst.archivio, false, false, nullptr, s.scelta()), BackupAnnullato);
    // The folder is asked for after the file, hence last(). cleanPath works on the text alone:
    // "/t/x/DATI/../.." becomes "/t".
    EXPECT_EQ(s.aperture.last(), QDir::cleanPath(inst.dati + "/../.."));
    s.cartella = inst.dir.sub("ripristino");
    EXPECT_EQ(EseguiBackup(inst.archivio, false, false, nullptr, s.scelta()), BackupEseguito);
    EXPECT_FALSE(QDir(s.cartella).isEmpty());
}

class BackupFinestra : public test::FinestraProva {};

TEST_F(BackupFinestra, AzioneChiudeLeTabelleEIlProgramma)
{
    // The reference points into the window's data and stays valid after the window closes, since
    // the fixture still owns the object.
    db::Table& s = finestra->dati().DBISAMTableSOGGETTI;
    ASSERT_TRUE(s.active());
    s.append();
    s["COGNOME-RAGSOC"] = "ROSSI"; // an edit still pending is posted first
    Scelte scelte;
    scelte.fileSalva = inst.dir.file("b.zip");

    // Answering No must leave everything as it was: window visible, no dialog opened. No is also
    // the default button.
    messaggi.rispondi(Pulsante::No);
    ActionBackUpExecute(*finestra, true, scelte.scelta());
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_TRUE(scelte.aperture.isEmpty());
    EXPECT_EQ(messaggi.ultimo().predefinito, Pulsante::No);

    // One answer is enough: the closing message has a single button and takes nothing from the
    // queue.
    messaggi.rispondi(Pulsante::Si);
    ActionBackUpExecute(*finestra, true, scelte.scelta());
    EXPECT_EQ(messaggi.ultimo().testo, "Backup archivio dati effettuato con successo.");
    EXPECT_FALSE(finestra->isVisible());
    EXPECT_FALSE(s.active());
    EXPECT_FALSE(Voci(scelte.fileSalva).isEmpty());
    // Reading through a second table shows that the pending ROSSI row was posted before the tables
    // closed.
    db::Table letti;
    inst.archivio.apri(letti, Cartella::Dati, "SOGGETTI");
    EXPECT_EQ(letti.recordCount(), 1);
}

TEST_F(BackupFinestra, EsitiMostrati)
{
    struct Caso {
        QString file;
        const char* testo; // nullptr: no message
    };
    const Caso casi[] = {
        {QString(), nullptr},
        {inst.dati + "/b.zip", "Impossibile salvare il backup all'interno dell'archivio dati."},
        {inst.dir.file("manca/b.zip"), "E' stato riscontrato un errore durante la procedura di backup archivio dati."},
    };
    for (const auto& c : casi) {
        messaggi.azzera();
        Scelte scelte;
        scelte.fileSalva = c.file;
        messaggi.rispondi(Pulsante::Si);
        ActionBackUpExecute(*finestra, false, scelte.scelta());
        // Two boxes are the question and the outcome; a cancelled choice shows only the question.
        EXPECT_EQ(messaggi.messaggi().size(), c.testo ? 2 : 1) << c.file.toStdString();
        if (c.testo) {
            EXPECT_EQ(messaggi.ultimo().testo, QString::fromUtf8(c.testo));
        }
        EXPECT_FALSE(finestra->isVisible()); // the program ends whatever the result
    }
}

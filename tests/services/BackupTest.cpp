/*
 * Exercises backup and restore of a data folder on real files in a temporary directory. Backups
 * are read back directly with libzip, so what CreaBackup wrote is judged without relying on
 * RipristinaBackup. Folder listings taken afterwards show that refused or failed operations left
 * nothing behind. For the restore tests, archives with unusual entry names are built by hand.
 */
#include "services/Backup.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

using namespace vx::services;
using vx::test::ScriviFile;

namespace {

// An unreadable file and an empty one both give an empty array, so it is only useful for files
// expected to have content.
QByteArray Leggi(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the sorted entry names. If the archive cannot be opened it returns one marker entry, so
// a failed comparison shows the cause instead of an empty list.
QStringList Voci(const QString& archivio)
{
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY, &e);
    if (!z)
        return {QStringLiteral("<not a zip>")};
    QStringList nomi;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        nomi << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    // Closes the archive without writing, as nothing in it was changed.
    zip_discard(z);
    nomi.sort();
    return nomi;
}

// Lists everything below a folder as sorted relative paths, hidden entries included, calling
// itself for each subfolder.
QStringList Contenuto(const QString& cartella)
{
    QStringList tutto;
    QDir d(cartella);
    for (const auto& fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        tutto << fi.fileName();
        // Links are listed but not entered; following them would count files outside the folder,
        // or loop forever on a link to a parent.
        if (fi.isDir() && !fi.isSymLink())
            for (const auto& s : Contenuto(fi.filePath()))
                tutto << fi.fileName() + "/" + s;
    }
    tutto.sort();
    return tutto;
}

// A data folder with tables, documents in subfolders and links that must stay out.
struct Archivio {
    // Declared first because the initializers of dati and fuori call it.
    vx::test::TempDir dir;
    QString dati = dir.sub("DATI2021");
    QString fuori = dir.sub("fuori");
    Archivio()
    {
        ScriviFile(dati + "/archivio.db", "tabelle");
        ScriviFile(dati + "/.nascosto", "h");
        ScriviFile(dati + "/DOCUMENTI/1/F24.PDF", "pdf");
        ScriviFile(dati + "/DOCUMENTI/2/sub/LETTERA.RTF", "rtf");
        ScriviFile(fuori + "/segreto.txt", "segreto");
        // One link leads to a file and one to a folder, and both targets lie outside dati; neither
        // may show up in a backup.
        QFile::link(fuori + "/segreto.txt", dati + "/collegamento.txt");
        QFile::link(fuori, dati + "/DOCUMENTI/cartellafuori");
    }
};

} // namespace

TEST(Backup, ParzialeOCompleto)
{
    Archivio a;
    const QString parziale = a.dir.file("parziale.zip");
    const QString completo = a.dir.file("completo.zip");
    // With false only the files directly in the folder are saved: the hidden one is included,
    // while DOCUMENTI and the link are not.
    EXPECT_EQ(CreaBackup(a.dati, parziale, false), BackupEseguito);
    EXPECT_EQ(Voci(parziale), QStringList({".nascosto", "archivio.db"}));
    int chiamate = 0, ultimo = -1;
    EXPECT_EQ(CreaBackup(a.dati, completo, true, [&](int p) {
                  ++chiamate;
                  ultimo = p;
              }),
              BackupEseguito);
    EXPECT_EQ(Voci(completo),
              QStringList({".nascosto", "DOCUMENTI/1/F24.PDF", "DOCUMENTI/2/sub/LETTERA.RTF", "archivio.db"}));
    EXPECT_GT(chiamate, 0);
    // Progress is a percentage, and its last report must be the full 100.
    EXPECT_EQ(ultimo, 100);

    // round trip
    const QString ripristino = a.dir.sub("ripristino");
    EXPECT_EQ(RipristinaBackup(completo, ripristino), BackupEseguito);
    EXPECT_EQ(Leggi(ripristino + "/DOCUMENTI/2/sub/LETTERA.RTF"), "rtf");
    EXPECT_EQ(Leggi(ripristino + "/archivio.db"), "tabelle");
    // The folders are DOCUMENTI, DOCUMENTI/1, DOCUMENTI/2 and DOCUMENTI/2/sub; a restored link
    // would push the count above 8.
    EXPECT_EQ(Contenuto(ripristino).size(), 8); // 4 files, 4 folders
}

TEST(Backup, UnFileEsistenteVieneSostituitoSenzaResidui)
{
    Archivio a;
    const QString p = a.dir.file("backup.zip");
    // The old content is not a ZIP, so the backup has to replace the file, not open it and add to
    // it.
    ScriviFile(p, "vecchio contenuto");
    EXPECT_EQ(CreaBackup(a.dati, p, false), BackupEseguito);
    EXPECT_EQ(Voci(p).size(), 2);
    // Looks for names beginning with backup, so a working copy left as backup.zip plus a suffix
    // would be found.
    EXPECT_EQ(Contenuto(a.dir.path()).filter(QRegularExpression("^backup")), QStringList({"backup.zip"}));
    // a folder that does not exist: an error, nothing written
    EXPECT_EQ(CreaBackup(a.dati, a.dir.file("manca/backup.zip"), false), BackupErrore);
    EXPECT_EQ(CreaBackup(a.dir.file("nessuna"), a.dir.file("b2.zip"), false), BackupErrore);
    EXPECT_FALSE(QFile::exists(a.dir.file("b2.zip")));
}

// A backup written inside the folder being saved could end up containing itself, so such
// destinations are refused, however the path is spelled.
TEST(Backup, DestinazioneNellaCartellaDatiRifiutata)
{
    Archivio a;
    QFile::link(a.dati, a.dir.file("scorciatoia"));
    // Each path leads to the data folder or below it: doubled slash, dot step, other letter case,
    // subfolder, a detour through the parent, a link, and the folder itself.
    const QString casi[] = {a.dati + "/b.zip",
                            a.dati + "//b.zip",
                            a.dati + "/./b.zip",
                            a.dati.toLower() + "/b.zip",
                            a.dati + "/DOCUMENTI/b.zip",
                            a.dati + "/../DATI2021/b.zip",
                            a.dir.file("scorciatoia") + "/b.zip",
                            a.dati};
    for (const auto& c : casi) {
        // Here the data folder has a trailing slash and in the next check it has none; both
        // spellings must give the same verdict.
        EXPECT_EQ(CreaBackup(a.dati + "/", c, true), BackupNellArchivio) << c.toStdString();
        EXPECT_TRUE(FileNellaCartellaDati(a.dati, c)) << c.toStdString();
    }
    EXPECT_EQ(Contenuto(a.dati).filter(".zip"), QStringList());
    // DATI2021bis begins with the same characters but is a sibling folder, so comparing bare text
    // prefixes would refuse it wrongly.
    EXPECT_FALSE(FileNellaCartellaDati(a.dati, a.dir.file("DATI2021bis/b.zip")));
    EXPECT_FALSE(FileNellaCartellaDati(a.dati, a.dir.file("b.zip")));
}

TEST(Backup, NomeProposto)
{
    // The trailing slash does not matter, the last folder name is quoted, and the date is
    // zero-padded with the year first.
    EXPECT_EQ(NomeBackupProposto("/srv/vantix/DATI2021/", QDate(2021, 3, 5)), "Backup Vantix IMU (DATI2021) del 2021-03-05");
}

namespace {

// A ZIP with the given entries (a name ending in "/" is a folder; collegamento: a link).
QString ArchivioOstile(const vx::test::TempDir& dir, const QString& nomeFile, const QStringList& nomi,
                       bool collegamento = false)
{
    const QString p = dir.file(nomeFile);
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    for (const auto& n : nomi) {
        static const char testo[] = "dati";
        // libzip reads the buffer only at zip_close, so the text is static to outlive the loop;
        // the final 0 tells libzip not to free it.
        zip_source_t* s = zip_source_buffer(z, testo, 4, 0);
        const zip_int64_t i = zip_file_add(z, n.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        // The upper 16 bits of the attributes hold the Unix mode, and S_IFLNK there marks the
        // entry as a symbolic link with the text dati as its target.
        if (collegamento)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    zip_close(z);
    return p;
}

} // namespace

TEST(Backup, RipristinoDiUnArchivioOstileRifiutato)
{
    vx::test::TempDir dir;
    // The target lies three levels down, so a path that climbs out still lands in the temporary
    // directory: ../fuori.txt would become dentro/a/fuori.txt, which is looked for after the loop.
    const QString dentro = dir.sub("dentro/a/b");
    struct Caso {
        const char* nome;
        QStringList voci;
        bool collegamento;
    };
    const Caso casi[] = {
        {"risale", {"buono.txt", "../fuori.txt"}, false},
        {"risale nel mezzo", {"x/../../fuori.txt"}, false},
        {"assoluto", {"buono.txt", "/tmp/vx-fuori-assoluto.txt"}, false},
        {"unita", {"C:/fuori.txt"}, false},
        {"barre rovesce", {"x\\..\\..\\fuori.txt"}, false},
        {"collegamento", {"link"}, true},
    };
    for (const auto& c : casi) {
        const QString p = ArchivioOstile(dir, QString::fromLatin1(c.nome) + ".zip", c.voci, c.collegamento);
        EXPECT_EQ(RipristinaBackup(p, dentro), BackupErrore) << c.nome;
        // The case risale lists buono.txt before the bad name, so an extraction that stops at the
        // first bad entry would leave that file here. The folder is shared by the cases and must
        // stay empty throughout.
        EXPECT_EQ(Contenuto(dentro), QStringList()) << c.nome; // nothing, not even the good entries
    }
    EXPECT_FALSE(QFile::exists(dir.file("dentro/a/fuori.txt")));
    EXPECT_FALSE(QFile::exists("/tmp/vx-fuori-assoluto.txt"));

    // a link already in the folder does not carry an entry out
    const QString altrove = dir.sub("altrove");
    // Made only after the loop, which needs the folder empty. The name sub/x.txt is harmless as
    // text; it is the link on disk that would carry it into altrove.
    QFile::link(altrove, dentro + "/sub");
    EXPECT_EQ(RipristinaBackup(ArchivioOstile(dir, "via.zip", {"sub/x.txt"}), dentro), BackupErrore);
    EXPECT_EQ(Contenuto(altrove), QStringList());

    // not a ZIP at all; a folder that is not there
    ScriviFile(dir.file("no.zip"), "PK questo non è uno zip");
    EXPECT_EQ(RipristinaBackup(dir.file("no.zip"), dentro), BackupErrore);
    // The archive itself is good; the restore fails because its target folder does not exist.
    EXPECT_EQ(RipristinaBackup(ArchivioOstile(dir, "b.zip", {"a.txt"}), dir.file("manca")), BackupErrore);
    // folder entries and plain ones are fine
    const QString pulita = dir.sub("pulita");
    // The folder vuota has its own entry, while x is only implied by x/y.txt and has to be created
    // on the way.
    EXPECT_EQ(RipristinaBackup(ArchivioOstile(dir, "ok.zip", {"vuota/", "x/y.txt"}), pulita), BackupEseguito);
    EXPECT_EQ(Contenuto(pulita), QStringList({"vuota", "x", "x/y.txt"}));
}

/*
 * Reads persons and properties out of a ZIP archive by turning two of its entries into tables on
 * disk. LeggiFileZemsx drives the work: EstraiTabelleZemsx opens the archive, Estrai checks the
 * entries and writes the wanted ones, then LeggiTabella opens each file as a db::Table and hands
 * its rows to a lambda that fills DatiZems. A refusal goes through Rifiuta, which throws, so the
 * caller gets no half-filled result. The steps share the temporary folder, which LeggiFileZemsx
 * deletes when it returns or throws.
 */
#include "Zemsx.h"

#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace vx::imports {

namespace {

// Closes with zip_discard, which drops the handle without writing anything back; the archives here
// are only read.
struct ChiudiZip {
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};
using Zip = std::unique_ptr<zip_t, ChiudiZip>;

[[noreturn]] void Rifiuta(const QString& motivo)
{
    throw Errore(QStringLiteral("Archivio ZE.M.S. non valido: %1").arg(motivo));
}

// Unix archivers keep the file mode in the upper 16 bits of the external attributes. Masked with
// 0170000, a mode of 0120777 leaves 0120000, a symbolic link, while a plain file's 0100644 leaves
// 0100000.
bool Collegamento(zip_t* z, zip_uint64_t i)
{
    zip_uint8_t sistema = 0;
    zip_uint32_t attributi = 0;
    if (zip_file_get_external_attributes(z, i, 0, &sistema, &attributi) != 0)
        return false;
    return sistema == ZIP_OPSYS_UNIX && ((attributi >> 16) & 0170000) == 0120000;
}

// The dot is part of the match: "soggetti.dat" gives "SOGGETTI", while "SOGGETTI2.DAT" gives an
// empty string, which callers take as "not one of our tables".
QString Tabella(const QString& nomeBase)
{
    const QString maiuscolo = nomeBase.toUpper();
    for (const char* t : {"SOGGETTI", "IMMOBILI"})
        if (maiuscolo.startsWith(QLatin1String(t) + QLatin1Char('.')))
            return QString::fromLatin1(t);
    return {};
}

// Works in two passes: the first checks names and links over the whole archive and notes the
// wanted entries, the second writes them. Merging the passes would leave files behind when a later
// entry is refused.
QStringList Estrai(zip_t* z, const QString& cartella)
{
    const zip_int64_t n = zip_get_num_entries(z, 0);
    struct Voce {
        zip_uint64_t indice;
        QString nome;
    };
    QList<Voce> voci;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* grezzo = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!grezzo)
            Rifiuta(QStringLiteral("voce senza nome"));
        const QString nome = QString::fromUtf8(grezzo);
        // Backslashes become slashes first, so that "..\x" and "C:\x" meet the same tests as their
        // slash forms. The messages still quote the name as it was read.
        const QString normale = QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (normale.startsWith(QLatin1Char('/')) || (normale.size() > 1 && normale[1] == QLatin1Char(':')))
            Rifiuta(QStringLiteral("percorso assoluto '%1'").arg(nome));
        if (normale.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            Rifiuta(QStringLiteral("percorso '%1'").arg(nome));
        if (Collegamento(z, zip_uint64_t(i)))
            Rifiuta(QStringLiteral("collegamento '%1'").arg(nome));
        // Folder entries are skipped only after the tests above, so a folder with a bad path also
        // refuses the archive.
        if (normale.endsWith(QLatin1Char('/')))
            continue;
        // Only the last part of the path is kept: "dati/SOGGETTI.DAT" is written as "SOGGETTI.DAT"
        // directly in `cartella`.
        const QString base = normale.section(QLatin1Char('/'), -1);
        if (Tabella(base).isEmpty() || base.contains(QChar(0)))
            continue;
        voci.append({zip_uint64_t(i), base});
    }
    QDir().mkpath(cartella);
    QFile::setPermissions(cartella, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList scritti;
    for (const Voce& v : voci) {
        const QString percorso = QDir(cartella).filePath(v.nome);
        if (scritti.contains(percorso))
            continue; // the first entry of a name wins
        zip_file_t* f = zip_fopen_index(z, v.indice, 0);
        if (!f)
            Rifiuta(QStringLiteral("voce '%1' illeggibile").arg(v.nome));
        QFile out(percorso);
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        char buffer[65536];
        zip_int64_t letti = 0;
        // zip_fread gives 0 at the end of the entry and a negative number on a read error. A short
        // write clears `ok`, so the test below can tell both failures from a normal end.
        while (ok && (letti = zip_fread(f, buffer, sizeof buffer)) > 0)
            ok = out.write(buffer, letti) == letti;
        zip_fclose(f);
        out.close();
        // A failure removes the partial file and those completed before it, so the folder is not
        // left with only some of the tables.
        if (!ok || letti < 0) {
            QFile::remove(percorso);
            for (const QString& s : scritti)
                QFile::remove(s);
            Rifiuta(QStringLiteral("voce '%1' illeggibile").arg(v.nome));
        }
        scritti << percorso;
    }
    return scritti;
}

// A column the table lacks reads as blank, so tables with fewer columns can still be read; Numero
// does the same with 0.
QString Campo(db::Table& t, const char* nome)
{
    return t.hasField(QString::fromLatin1(nome)) ? t.fieldByName(QString::fromLatin1(nome)).asString().trimmed() : QString();
}

double Numero(db::Table& t, const char* nome)
{
    return t.hasField(QString::fromLatin1(nome)) ? t.fieldByName(QString::fromLatin1(nome)).asFloat() : 0.0;
}

// The table `nome` of an extracted file, opened through a private folder of its own.
void LeggiTabella(const QString& file, const QString& nome, const std::function<void(db::Table&)>& riga)
{
    // The file must bear the fixed name db::Database::NomeFile to be opened as a table. Both
    // tables need that same name, hence a subfolder for each.
    const QString cartella = QFileInfo(file).absolutePath() + QLatin1Char('/') + nome;
    QDir().mkpath(cartella);
    const QString db = QDir(cartella).filePath(QString::fromLatin1(db::Database::NomeFile));
    // QFile::rename does not overwrite, so a file left under that name would make it fail.
    QFile::remove(db);
    if (!QFile::rename(file, db))
        Rifiuta(QStringLiteral("tabella %1 illeggibile").arg(nome));
    db::Table t(cartella, nome);
    t.setReadOnly(true);
    t.open();
    for (t.first(); !t.eof(); t.next())
        riga(t);
    t.close();
}

} // namespace

QStringList EstraiTabelleZemsx(const QString& archivio, const QString& cartella)
{
    int errore = 0;
    Zip z(zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errore));
    if (!z)
        Rifiuta(QStringLiteral("il file %1 non è un archivio ZIP").arg(QFileInfo(archivio).fileName()));
    return Estrai(z.get(), cartella);
}

QStringList EstraiTabelleZemsx(const QByteArray& archivio, const QString& cartella)
{
    // The 0 passed to zip_source_buffer_create means that libzip neither copies nor frees the
    // bytes. `archivio` must therefore stay alive while the ZIP is open, which holds because
    // Estrai finishes before the return.
    zip_error_t errore;
    zip_error_init(&errore);
    zip_source_t* s = zip_source_buffer_create(archivio.constData(), zip_uint64_t(archivio.size()), 0, &errore);
    if (!s)
        Rifiuta(QStringLiteral("memoria insufficiente"));
    Zip z(zip_open_from_source(s, ZIP_RDONLY | ZIP_CHECKCONS, &errore));
    zip_error_fini(&errore);
    // zip_open_from_source takes over the source only when it succeeds; after a failure it is
    // still ours to free.
    if (!z) {
        zip_source_free(s);
        Rifiuta(QStringLiteral("non è un archivio ZIP"));
    }
    return Estrai(z.get(), cartella);
}

// For "NCEU" the first letter of the category picks the unit: A with 4.5 gives "vani 4.5", C with
// 30 gives "30 m²", and other letters or a number not above 0 give an empty text. Otherwise the
// area comes from `ettari`: "1.20.35" is 1 * 10000 + 20 * 100 + 35 = "12035".
QString ConsistenzaZemsx(const QString& catasto, const QString& categoria, double consistenza, const QString& ettari)
{
    const QString numero = QString::number(consistenza, 'g', 15);
    if (catasto == QLatin1String("NCEU")) {
        if (consistenza <= 0)
            return {};
        if (categoria.startsWith(QLatin1Char('A')))
            return QStringLiteral("vani ") + numero;
        if (categoria.startsWith(QLatin1Char('B')))
            return numero + QString::fromUtf8(" m³");
        if (categoria.startsWith(QLatin1Char('C')))
            return numero + QString::fromUtf8(" m²");
        return {};
    }
    const QStringList p = ettari.trimmed().split(QLatin1Char('.'));
    qlonglong mq = 0;
    if (p.size() == 3) {
        bool a = false, b = false, c = false;
        const qlonglong ha = p[0].toLongLong(&a), aa = p[1].toLongLong(&b), ca = p[2].toLongLong(&c);
        if (a && b && c && ha >= 0 && aa >= 0 && ca >= 0 && ha < 1000000000LL)
            mq = ha * 10000 + aa * 100 + ca;
    }
    return QString::number(mq);
}

DatiZems LeggiFileZemsx(const QString& archivio, const QString& cartellaTemporanea)
{
    // Declared before the extraction so that its destructor also runs when a later step throws. It
    // deletes the whole folder with all it holds, so the caller must pass one used for nothing
    // else.
    struct Pulizia {
        QString cartella;
        ~Pulizia() { QDir(cartella).removeRecursively(); }
    } pulizia{cartellaTemporanea};
    DatiZems out;
    const QStringList file = EstraiTabelleZemsx(archivio, cartellaTemporanea);
    // Several entries may match one table, such as SOGGETTI.DAT and SOGGETTI.IDX; the first in
    // archive order is read and the others are ignored.
    QString soggetti, immobili;
    for (const QString& f : file) {
        const QString t = Tabella(QFileInfo(f).fileName());
        if (t == QLatin1String("SOGGETTI") && soggetti.isEmpty())
            soggetti = f;
        else if (t == QLatin1String("IMMOBILI") && immobili.isEmpty())
            immobili = f;
    }
    if (soggetti.isEmpty() || immobili.isEmpty())
        Rifiuta(QStringLiteral("tabelle SOGGETTI e IMMOBILI mancanti"));
    LeggiTabella(soggetti, QStringLiteral("SOGGETTI"), [&out](db::Table& t) {
        // Rows with STATO 2 are left out. A missing STATO column reads as 0, so its rows are kept.
        const int stato = int(Numero(t, "STATO"));
        if (stato == 2)
            return;
        SoggettoZems s;
        const QString tipo = Campo(t, "TIPOSOGGETTO");
        // Type "2" stands only when STATO is 1; with any other STATO it becomes empty. The other
        // types pass unchanged.
        s.tipoSoggetto = tipo != QLatin1String("2") ? tipo : (stato == 1 ? QStringLiteral("2") : QString());
        s.idUnico = int(Numero(t, "IDUNICO"));
        s.cognome = Campo(t, "COGNOME");
        s.nome = Campo(t, "NOME");
        s.luogoNascita = Campo(t, "LDINAS");
        s.provinciaNascita = Campo(t, "PDINAS");
        if (t.hasField(QStringLiteral("DDINAS")))
            s.dataNascita = t.fieldByName(QStringLiteral("DDINAS")).asDate();
        const QString sesso = Campo(t, "SESSO");
        s.sesso = sesso == QLatin1String("1") ? QStringLiteral("MASCHILE") : sesso == QLatin1String("2") ? QStringLiteral("FEMMINILE") : QString();
        s.calcCodice = Campo(t, "CALCCOD");
        s.codiceFiscale = Campo(t, "CODFIS");
        s.luogoResidenza = Campo(t, "LDIRES");
        s.provinciaResidenza = Campo(t, "PDIRES");
        s.indirizzo = Campo(t, "IDIRES");
        s.civico = Campo(t, "NCIVICO");
        s.cap = Campo(t, "CAP");
        s.importa = true;
        out.soggetti.append(s);
    });
    LeggiTabella(immobili, QStringLiteral("IMMOBILI"), [&out](db::Table& t) {
        ImmobileZems i;
        i.comune = Campo(t, "COMUNE");
        i.provincia = Campo(t, "PROVINCIA");
        i.ubicazione = Campo(t, "UBICAZIONE");
        i.zona = Campo(t, "ZONA");
        i.sezione = Campo(t, "SEZIONE");
        i.foglio = Campo(t, "FOGLIO");
        i.categoria = Campo(t, "CATEGORIA");
        i.classe = Campo(t, "CLASSE");
        i.rendita = Numero(t, "RENDITA");
        i.mappale = Campo(t, "NUMERO");
        i.sub = Campo(t, "SUBALTERNO");
        const QString catasto = Campo(t, "CATASTO");
        // "CT" and "TT" become "NCT"; everything else, a blank included, becomes "NCEU". This and
        // the category must be set before ConsistenzaZemsx, which chooses its branch from them.
        i.catasto = catasto == QLatin1String("CT") || catasto == QLatin1String("TT") ? QStringLiteral("NCT") : QStringLiteral("NCEU");
        // At most nine characters are kept; "vani 12.5" just fits.
        i.consistenza = ConsistenzaZemsx(i.catasto, i.categoria, Numero(t, "CONSISTENZA"), Campo(t, "ETTARI")).left(9);
        out.immobili.append(i);
    });
    return out;
}

} // namespace vx::imports

/*
 * Checks the two ways into DatiZems: LeggiFileZems, which parses text lines with fixed columns,
 * and LeggiFileZemsx, which unpacks a zip archive to a temporary folder and reads the tables
 * inside. Persona and Immobile put each value at its column, and File joins and encodes the lines.
 * CreaZemsx builds a real archive from database files written on the spot, with optional extra
 * entries and links for the refused cases. Bad person records in a text file are collected as
 * errors, while a bad archive is refused whole.
 */
#include "imports/Zems.h"
#include "imports/Zemsx.h"
#include "platform/Cp1252.h"
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Schema.h"
#include "platform/Table.h"
#include "support/RigaColonne.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <list>
#include <zip.h>

using namespace vx;
using namespace vx::imports;

namespace {

// Builds a person record, code 04, with columns counted from 1. Type (7) and number (8) together
// identify the person; stato sits alone at 285 and is blank by default.
QString Persona(const QString& tipo, const QString& numero, const QString& cognome, const QString& data, const QString& stato = " ")
{
    return test::RigaColonne({{1, "04"}, {7, tipo}, {8, numero}, {13, cognome}, {41, "MARIO"}, {72, "ROMA"}, {112, "RM"}, {114, data},
                              {122, "1"}, {123, "1"}, {124, "RSSMRA80A01H501U"}, {140, QString::fromUtf8("FORLÌ")}, {180, "FC"},
                              {182, "VIA ROMA"}, {228, "12/A"}, {234, "47121"}, {285, stato}});
}

// Builds a property record, code 05. calcolo at 254 decides about valore at 255: with 1 the amount
// is not read.
QString Immobile(const QString& registro, const QString& vani, const QString& mq, const QString& rendita, const QString& calcolo,
                 const QString& valore)
{
    return test::RigaColonne({{1, "05"}, {13, "ROMA"}, {53, "RM"}, {55, registro}, {57, "A"}, {61, "1"}, {77, "12"}, {81, "345"},
                              {89, "6"}, {94, "VIA APPIA 1"}, {144, "2"}, {148, "A/2"}, {162, mq}, {172, vani}, {193, rendita},
                              {254, calcolo}, {255, valore}});
}

QByteArray File(const QStringList& righe)
{
    // The encoding must give one byte per character: in UTF-8 the Ì of FORLÌ would take two and
    // push the later fields of the record, from 180 on, one column to the right.
    return cp1252::codifica(righe.join("\r\n") + "\r\n");
}

} // namespace

TEST(Zems, AmountsAndDates)
{
    struct Caso {
        const char* testo;
        double atteso;
    };
    // Amounts are in cents without a separator: 00000123456 is 1234.56. The minus may stand after
    // leading zeros, so 0000000-050 is -0.50. Blank or non-numeric text gives 0 and no exception,
    // unlike the dates below.
    const Caso importi[] = {{"00000123456", 1234.56}, {"-0000123456", -1234.56}, {"0000000-050", -0.50}, {"           ", 0},
                            {"", 0}, {"0000000012x", 0}, {"00000000100", 1.0}, {"  000000100", 1.0}};
    for (const Caso& c : importi)
        EXPECT_DOUBLE_EQ(LeggiImportoZems(c.testo), c.atteso) << c.testo;

    EXPECT_EQ(LeggiDataZems("01021980"), QDate(1980, 2, 1));
    // Dates are written day, month, year. All zeros or all blanks mean no date and give an invalid
    // QDate; a date that is filled in but impossible, like 31 February, throws.
    EXPECT_FALSE(LeggiDataZems("00000000").isValid());
    EXPECT_FALSE(LeggiDataZems("        ").isValid());
    EXPECT_THROW(LeggiDataZems("31021980"), ErroreConversione);
    EXPECT_THROW(LeggiDataZems("0102198x"), ErroreConversione);

    // The first filled measure wins, in the order rooms, square metres, cubic metres, hectares, so
    // 120 hides 300 in the second call. A lone space counts as empty.
    EXPECT_EQ(ConsistenzaZems(" 5  ", "120", "", ""), "vani 5");
    EXPECT_EQ(ConsistenzaZems("", "120", "300", ""), "120 mq");
    EXPECT_EQ(ConsistenzaZems("", "", "300", "1"), "300 mc");
    EXPECT_EQ(ConsistenzaZems("", "", "", "2"), "2 ha");
    EXPECT_EQ(ConsistenzaZems(" ", " ", "", ""), "");
}

TEST(Zems, PersonsAndPropertiesOfAFile)
{
    // Of the six persons, IGNORATO is dropped for its state 2 without an error, DOPPIO and DATA
    // end up as errors, and ROSSI, BIANCHI and VERDI remain. Records 01 and 99 are passed over.
    const DatiZems d = LeggiFileZems(File({
        "01 testata",
        Persona("1", "0001", "ROSSI", "01021980"),
        Persona("2", "0002", "BIANCHI", "00000000", "1"),
        Persona("3", "0003", "IGNORATO", "01021980", "2"),
        Persona("2", "0004", "VERDI", "01021980", " "),
        Immobile("CF", "5", "120", "00000123456", "0", "0000000-050"),
        Immobile("CT", "", "", "00000001000", "1", "00000999999"),
        "05",                                       // short: every column blank
        Persona("1", "0001", "DOPPIO", "01021980"), // same type and number
        Persona("3", "0005", "DATA", "31021980"),   // impossible date
        "99 altro",
    }));
    ASSERT_EQ(d.soggetti.size(), 3);
    EXPECT_EQ(d.soggetti[0].cognome, "ROSSI");
    EXPECT_TRUE(d.soggetti[0].importa);
    EXPECT_EQ(d.soggetti[0].tipoSoggetto, "1");
    EXPECT_EQ(d.soggetti[0].idUnico, 1);
    EXPECT_EQ(d.soggetti[0].dataNascita, QDate(1980, 2, 1));
    EXPECT_EQ(d.soggetti[0].sesso, "MASCHILE");
    EXPECT_EQ(d.soggetti[0].luogoResidenza, QString::fromUtf8("FORLÌ"));
    EXPECT_EQ(d.soggetti[0].civico, "12/A");
    EXPECT_EQ(d.soggetti[0].cap, "47121");
    EXPECT_EQ(d.soggetti[1].tipoSoggetto, "2"); // type 2 with state 1
    EXPECT_FALSE(d.soggetti[1].dataNascita.isValid());
    EXPECT_FALSE(d.soggetti[1].importa);
    EXPECT_EQ(d.soggetti[2].tipoSoggetto, ""); // type 2 without state 1

    ASSERT_EQ(d.immobili.size(), 3);
    const ImmobileZems& a = d.immobili[0];
    EXPECT_EQ(a.catasto, "NCEU");
    EXPECT_EQ(a.comune, "ROMA");
    EXPECT_EQ(a.foglio, "12");
    EXPECT_EQ(a.mappale, "345");
    EXPECT_EQ(a.sub, "6");
    EXPECT_EQ(a.categoria, "A/2");
    EXPECT_EQ(a.consistenza, "vani 5");
    EXPECT_DOUBLE_EQ(a.rendita, 1234.56);
    // calcolo is an optional, so comparing it with false also fails if the flag was never set.
    EXPECT_EQ(a.calcolo, false);
    EXPECT_DOUBLE_EQ(a.valore, -0.50);
    EXPECT_EQ(d.immobili[1].catasto, "NCT");
    EXPECT_EQ(d.immobili[1].calcolo, true);
    EXPECT_DOUBLE_EQ(d.immobili[1].valore, 0); // computed on import, not read
    EXPECT_TRUE(d.immobili[2].comune.isEmpty());
    EXPECT_EQ(d.immobili[2].calcolo, false);
    // The blank registry of the short line falls to NCT, as CT does.
    EXPECT_EQ(d.immobili[2].catasto, "NCT");

    ASSERT_EQ(d.errori.size(), 2);
    // Line numbers start at 1 and count every line, header included: DOPPIO is on the ninth line,
    // DATA on the tenth. One bad record doesn't stop the reading of the others.
    EXPECT_EQ(d.errori[0].riga, 9);
    EXPECT_EQ(d.errori[1].riga, 10);
}

namespace {

// A .ZEMSX archive: SOGGETTI and IMMOBILI in our table format, one file each, plus the
// extra entries given (name, content); the entries named in `collegamenti` are marked as
// unix symbolic links.
QString CreaZemsx(const test::TempDir& dir, const QList<std::pair<QByteArray, QByteArray>>& extra = {}, bool tabelle = true,
                  const QList<QByteArray>& collegamenti = {})
{
    // Each table gets its own folder, because the database file has the same name in both.
    const QString s = dir.sub("src_s"), i = dir.sub("src_i");
    if (tabelle) {
        auto dbs = db::Database::forFolder(s);
        dbs->createTable(db::TableBuilder("SOGGETTI")
                             .autoinc("IDUNICO")
                             .integer("STATO")
                             .string("TIPOSOGGETTO", 1)
                             .string("COGNOME", 28)
                             .string("NOME", 31)
                             .date("DDINAS")
                             .string("SESSO", 1)
                             .string("NCIVICO", 6)
                             .string("CAP", 5));
        db::Table ts(s, "SOGGETTI");
        ts.open();
        for (const auto& [stato, tipo, cognome] : {std::tuple{0, "1", "ROSSI"}, std::tuple{2, "1", "SALTATO"}, std::tuple{0, "2", "VERDI"}}) {
            ts.append();
            ts["STATO"] = stato;
            ts["TIPOSOGGETTO"] = tipo;
            ts["COGNOME"] = cognome;
            ts["DDINAS"] = QDate(1970, 5, 6);
            ts["SESSO"] = "2";
            ts["NCIVICO"] = "3";
            ts["CAP"] = "00100";
            ts.post();
        }
        ts.close();
        auto dbi = db::Database::forFolder(i);
        dbi->createTable(db::TableBuilder("IMMOBILI")
                             .autoinc("IDUNICO")
                             .string("COMUNE", 40)
                             .string("CATASTO", 4)
                             .string("CATEGORIA", 5)
                             .string("NUMERO", 8)
                             .string("SUBALTERNO", 5)
                             .real("CONSISTENZA")
                             .string("ETTARI", 20)
                             .real("RENDITA"));
        db::Table ti(i, "IMMOBILI");
        ti.open();
        // The rows take different paths to a size: rooms for A/2, surface for C/6, and for land
        // the ETTARI text, once complete and once with a part missing.
        for (const auto& [catasto, categoria, consistenza, ettari] :
             {std::tuple{"CF", "A/2", 5.5, ""}, std::tuple{"CT", "", 0.0, "1.02.50"}, std::tuple{"TT", "", 0.0, "1.02"},
              std::tuple{"CF", "C/6", 18.0, ""}}) {
            ti.append();
            ti["COMUNE"] = "ROMA";
            ti["CATASTO"] = catasto;
            ti["CATEGORIA"] = categoria;
            ti["NUMERO"] = "10";
            ti["SUBALTERNO"] = "2";
            ti["CONSISTENZA"] = consistenza;
            ti["ETTARI"] = ettari;
            ti["RENDITA"] = 500.0;
            ti.post();
        }
        ti.close();
        // The databases are closed before their files are read as plain bytes below, so the copies
        // hold finished tables.
        db::Database::closeAll();
    }
    const QString zipPath = dir.file("prova.ZEMSX");
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    std::list<QByteArray> tenuti; // the buffers live until zip_close
    auto aggiungi = [z, &tenuti](const QByteArray& nome, const QByteArray& dati) {
        const QByteArray& copia = tenuti.emplace_back(dati);
        // The final 0 leaves the buffer with the caller. libzip reads it in zip_close, so without
        // the copy in tenuti the temporary returned by leggi would already be gone.
        zip_source_t* src = zip_source_buffer(z, copia.constData(), zip_uint64_t(copia.size()), 0);
        zip_file_add(z, nome.constData(), src, ZIP_FL_OVERWRITE);
    };
    auto leggi = [](const QString& p) {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    if (tabelle) {
        // One table goes in a subfolder and one at the root: both must be found.
        aggiungi("dati/SOGGETTI.VXDB", leggi(s + "/" + db::Database::NomeFile));
        aggiungi("IMMOBILI.VXDB", leggi(i + "/" + db::Database::NomeFile));
    }
    for (const auto& [n, v] : extra)
        aggiungi(n, v);
    for (const QByteArray& n : collegamenti) {
        const zip_int64_t indice = zip_name_locate(z, n.constData(), 0);
        // The Unix mode sits in the upper 16 bits of the attributes; 0120777 is a symbolic link
        // with full permissions, and the entry's content is then the link target.
        zip_file_set_external_attributes(z, zip_uint64_t(indice), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16);
    }
    zip_close(z);
    return zipPath;
}

} // namespace

TEST(Zemsx, TablesReadByTheMapping)
{
    test::TempDir dir;
    const QString zip = CreaZemsx(dir, {{"LEGGIMI.TXT", "x"}});
    const QString temp = dir.file("estratti");
    QFile sorgente(zip);
    ASSERT_TRUE(sorgente.open(QIODevice::ReadOnly));
    const QByteArray byte = sorgente.readAll();
    const QDateTime modificato = QFileInfo(zip).lastModified();
    const DatiZems d = LeggiFileZemsx(zip, temp);
    EXPECT_FALSE(QDir(temp).exists()); // removed afterwards
    sorgente.seek(0);
    EXPECT_EQ(sorgente.readAll(), byte); // the archive is only read
    EXPECT_EQ(QFileInfo(zip).lastModified(), modificato);
    // Three persons were written; the one with STATO 2 is skipped.
    ASSERT_EQ(d.soggetti.size(), 2);
    EXPECT_EQ(d.soggetti[0].cognome, "ROSSI");
    EXPECT_EQ(d.soggetti[0].sesso, "FEMMINILE");
    EXPECT_EQ(d.soggetti[0].dataNascita, QDate(1970, 5, 6));
    EXPECT_EQ(d.soggetti[0].civico, "3");
    EXPECT_TRUE(d.soggetti[0].importa);
    EXPECT_TRUE(d.soggetti[1].importa);
    EXPECT_EQ(d.soggetti[1].tipoSoggetto, ""); // type 2 without STATO 1
    ASSERT_EQ(d.immobili.size(), 4);
    EXPECT_EQ(d.immobili[0].catasto, "NCEU");
    EXPECT_EQ(d.immobili[0].consistenza, "vani 5.5");
    EXPECT_EQ(d.immobili[0].mappale, "10");
    EXPECT_EQ(d.immobili[0].sub, "2");
    EXPECT_EQ(d.immobili[1].catasto, "NCT");
    // 1.02.50 is 1 ha, 2 a and 50 ca: 10000 + 200 + 50 = 10250 square metres. The next row's 1.02
    // lacks its third part and counts as 0, not as a partial area.
    EXPECT_EQ(d.immobili[1].consistenza, "10250");
    EXPECT_EQ(d.immobili[2].consistenza, "0");
    EXPECT_EQ(d.immobili[3].consistenza, QString::fromUtf8("18 m²"));
    for (const ImmobileZems& i : d.immobili)
        EXPECT_FALSE(i.calcolo.has_value()); // left to the table's default
}

TEST(Zemsx, UnsafeOrBrokenArchivesAreRefusedWhole)
{
    struct Caso {
        const char* nome;
        QByteArray voce;
        bool collegamento = false;
    };
    const Caso casi[] = {{"dot-dot", "../SOGGETTI.DAT"},
                         {"absolute", "/tmp/SOGGETTI.DAT"},
                         {"drive", "C:\\SOGGETTI.DAT"},
                         {"nested dot-dot", "a/../../IMMOBILI.DAT"},
                         {"symbolic link", "SOGGETTI.DAT", true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        test::TempDir dir;
        const QList<QByteArray> collegamenti = c.collegamento ? QList<QByteArray>{c.voce} : QList<QByteArray>{};
        // The archive also holds both good tables: one bad entry must get them refused too, and
        // nothing may stay in dest.
        const QString zip = CreaZemsx(dir, {{c.voce, "/etc/passwd"}}, true, collegamenti);
        const QString dest = dir.file("out");
        EXPECT_THROW(EstraiTabelleZemsx(zip, dest), Errore);
        EXPECT_TRUE(QDir(dest).isEmpty() || !QDir(dest).exists());
    }
    test::TempDir dir;
    EXPECT_THROW(EstraiTabelleZemsx(QByteArray("non un zip"), dir.file("x")), Errore);
    // A valid zip with neither SOGGETTI nor IMMOBILI in it is an error too, not an empty result.
    const QString senza = CreaZemsx(dir, {{"ALTRO.DAT", "x"}}, false);
    EXPECT_THROW(LeggiFileZemsx(senza, dir.file("y")), Errore);
    // names are matched on the base name only and written flat
    test::TempDir d2;
    const QString zip = CreaZemsx(d2, {{"sotto/cartella/soggetti.bak", "y"}});
    const QStringList scritti = EstraiTabelleZemsx(zip, d2.file("flat"));
    for (const QString& s : scritti)
        EXPECT_EQ(QFileInfo(s).absolutePath(), QFileInfo(d2.file("flat")).absoluteFilePath());
    // Three files: the two tables and soggetti.bak, which matches although its name is in lower
    // case and has another extension.
    EXPECT_EQ(scritti.size(), 3);
}

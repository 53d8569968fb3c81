/*
 * Checks the table layer: cursors over tables stored in a folder's archive, in memory or in an
 * encrypted file. A Table walks its rows by an index, changes go through append or edit, then post
 * or cancel, and handlers or observers hear about them. Tests often use a second cursor, or reopen
 * the folder, to tell what is stored from what one cursor remembers. Connections and passwords are
 * shared by the process, so tests close the databases before starting and before their temporary
 * folder goes away.
 */
#include "platform/Database.h"
#include "platform/Errors.h"
#include "platform/Table.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vx::db;

namespace {

// The primary key is the counter. NomeIndex orders by surname and then name without regard to
// case, which the order and key searches below rely on.
TableDef soggetti()
{
    return TableBuilder("SOGGETTI")
        .autoinc("IDUNICO")
        .string("COGNOME-RAGSOC", 60)
        .string("NOME", 40)
        .date("DDINAS")
        .boolean("CALCCODICE")
        .decimal("CAPSOC", 2)
        .primary({"IDUNICO"})
        .index("NomeIndex", {"COGNOME-RAGSOC", "NOME"}, true);
}

// The primary key is the pair of owner and order, not the counter, so a range with one bound
// selects the rows of an owner.
TableDef immobili()
{
    return TableBuilder("IMMOBILI")
        .autoinc("IDUNICO")
        .integer("IDSOGGETTO")
        .integer("ORDINE")
        .string("COMUNE", 60)
        .decimal("VALORE", 2)
        .primary({"IDSOGGETTO", "ORDINE"})
        .index("CodIndex", {"IDUNICO"});
}

class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No connection from an earlier test may be reused, so closing comes before the new folder
        // is opened.
        Database::closeAll();
        dir = tmp.sub("DATI");
        auto db = Database::forFolder(dir);
        db->createTable(soggetti());
        db->createTable(immobili());
    }
    // Runs before the temporary folder, a member, is destroyed, so the files are closed when they
    // are removed.
    void TearDown() override { Database::closeAll(); }

    qint64 addSoggetto(Table& t, const QString& cognome, const QString& nome)
    {
        t.append();
        t["COGNOME-RAGSOC"] = cognome;
        t["NOME"] = nome;
        t.post();
        // The number is assigned by post, so it can be asked for only afterwards.
        return t.lastAutoInc();
    }

    vx::test::TempDir tmp;
    QString dir;
};

TEST_F(TableTest, AppendPostAssignsIncreasingIdsNeverReused)
{
    Table t(dir, "SOGGETTI");
    t.open();
    const qint64 a = addSoggetto(t, "ROSSI", "MARIO");
    const qint64 b = addSoggetto(t, "BIANCHI", "ANNA");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // The deleted row has the highest number. A counter computed from the remaining rows would
    // give 2 again; the stored counter gives 3.
    ASSERT_TRUE(t.locate("IDUNICO", b));
    t.deleteRecord();
    const qint64 c = addSoggetto(t, "VERDI", "LUCA");
    EXPECT_EQ(c, 3) << "a deleted id must not be given again";
    EXPECT_EQ(t["IDUNICO"].asLargeInt(), 3) << "the posted record stays current";
}

TEST_F(TableTest, IndexOrderRangeAndLocate)
{
    // The third argument names the index that sets the order of the walk; the rows are added out
    // of order on purpose to show it.
    Table s(dir, "SOGGETTI", "NomeIndex");
    s.open();
    addSoggetto(s, "verdi", "luca");
    addSoggetto(s, "Bianchi", "Anna");
    addSoggetto(s, "ROSSI", "Mario");
    QStringList ordine;
    for (s.first(); !s.eof(); s.next())
        ordine << s["COGNOME-RAGSOC"].asString();
    EXPECT_EQ(ordine, (QStringList{"Bianchi", "ROSSI", "verdi"})) << "case-insensitive index order";

    // The first flag ignores case and the second accepts a beginning: ros finds ROSSI. With the
    // first flag off, below, the same text finds nothing.
    EXPECT_TRUE(s.locate("COGNOME-RAGSOC", "ros", {true, true}));
    EXPECT_EQ(s["NOME"].asString(), "Mario");
    EXPECT_FALSE(s.locate("COGNOME-RAGSOC", "ros", {false, true}));
    EXPECT_EQ(s["NOME"].asString(), "Mario") << "a failed locate keeps the position";
    // The key is looked up in the current index, so it ignores case as well and finds verdi.
    EXPECT_TRUE(s.findKey({"VERDI"}));
    EXPECT_EQ(s["NOME"].asString(), "luca");

    Table im(dir, "IMMOBILI");
    im.open();
    // The row is posted first to learn its number, then edited. The numbers 1 to 5 give ORDINE
    // from 99 down to 95; owner 2 has rows 1, 3 and 5, that is 99, 97 and 95.
    for (int sog : {2, 1, 2, 3, 2}) {
        im.append();
        im["IDSOGGETTO"] = sog;
        im.post();
        const qint64 id = im.lastAutoInc();
        im.edit();
        im["ORDINE"] = 100 - id;
        im.post();
    }
    im.setRange({2}, {2});
    EXPECT_EQ(im.recordCount(), 3);
    QList<qint64> ord;
    for (im.first(); !im.eof(); im.next())
        ord << im["ORDINE"].asLargeInt();
    // The range follows the primary key, so the rows of owner 2 come by rising ORDINE, the reverse
    // of the order they were added in.
    EXPECT_EQ(ord, (QList<qint64>{95, 97, 99}));
    im.setRange({4}, {4});
    EXPECT_TRUE(im.isEmpty());
    EXPECT_TRUE(im.eof());
    // Reading a field with no current record gives an empty text and raises no error.
    EXPECT_EQ(im["COMUNE"].asString(), "");
    im.cancelRange();
    EXPECT_EQ(im.recordCount(), 5);
    // Both bounds are included: one row for owner 1 and three for owner 2 make 4, and owner 3
    // stays out.
    im.setRange({1}, {2});
    EXPECT_EQ(im.recordCount(), 4);
}

TEST_F(TableTest, EditPostCancelAndNavigationPostsPendingEdit)
{
    Table s(dir, "SOGGETTI");
    s.open();
    addSoggetto(s, "ROSSI", "MARIO");
    addSoggetto(s, "NERI", "ANNA");
    s.first();
    // First the change is dropped by cancel, then the same change is made again and kept by moving
    // away.
    s.edit();
    s["NOME"] = "GIUSEPPE";
    s.cancel();
    EXPECT_EQ(s["NOME"].asString(), "MARIO");
    s.edit();
    s["NOME"] = "GIUSEPPE";
    s.next(); // posts the pending change
    s.first();
    EXPECT_EQ(s["NOME"].asString(), "GIUSEPPE");

    s.edit();
    // An empty text is stored as null. The amount keeps the two decimals of its field, so 1234.567
    // becomes 1234.57.
    s["NOME"] = "";
    s["CAPSOC"] = 1234.567;
    s["DDINAS"] = QDate(1980, 1, 1);
    s.post();
    // A second cursor has no memory of the edit, so it shows what was really stored.
    Table r(dir, "SOGGETTI");
    r.open();
    EXPECT_TRUE(r["NOME"].isNull()) << "empty strings are stored empty";
    EXPECT_DOUBLE_EQ(r["CAPSOC"].asFloat(), 1234.57) << "decimals are rounded to the field's scale";
    EXPECT_EQ(r["DDINAS"].asDate(), QDate(1980, 1, 1));
    EXPECT_EQ(r["DDINAS"].asString(), "01/01/1980");
}

TEST_F(TableTest, EventsAndDetachGuards)
{
    Table s(dir, "SOGGETTI");
    int scroll = 0, posted = 0, changed = 0, deleted = 0;
    // The connections are kept in variables because a handler is detached when its connection is
    // destroyed.
    const Connection c1 = s.on(TableEvent::AfterScroll, [&](Table&) { ++scroll; });
    const Connection c2 = s.on(TableEvent::AfterPost, [&](Table&) { ++posted; });
    const Connection c3 = s.on(TableEvent::AfterDelete, [&](Table&) { ++deleted; });
    s.open();
    // Opening raises the event once even though the table has no rows yet.
    EXPECT_EQ(scroll, 1) << "opening scrolls to the first record";
    const Connection c4 = s.onChange("NOME", [&](Field f) { ++changed; EXPECT_EQ(f.name(), "NOME"); });
    addSoggetto(s, "A", "B");
    addSoggetto(s, "C", "D");
    EXPECT_EQ(posted, 2);
    // addSoggetto assigns NOME once per row, so two rows make two changes. The guards in the block
    // below silence the scroll and NOME handlers until its end.
    EXPECT_EQ(changed, 2);
    {
        EventDetach g1(s, TableEvent::AfterScroll);
        FieldEventDetach g2(s, {"NOME"});
        s.first();
        s.edit();
        s["NOME"] = "X";
        s.post();
        EXPECT_EQ(changed, 2);
    }
    // The count is taken after the guards have gone, so the check does not depend on how many
    // scrolls the additions caused.
    const int prima = scroll;
    s.next();
    EXPECT_EQ(scroll, prima + 1) << "the handler is attached again";
    s.edit();
    s["NOME"] = "Y";
    // The change handler runs at the assignment, before anything is posted.
    EXPECT_EQ(changed, 3);
    s.post();
    s.deleteRecord();
    EXPECT_EQ(deleted, 1);
}

TEST_F(TableTest, ConnectionsDetachWhenDestroyedOrToldAndMayOutliveTheTable)
{
    QStringList log;
    // Declared outside the block so that it outlives the table it will be attached to.
    Connection tardiva;
    {
        Table s(dir, "SOGGETTI");
        s.open();
        addSoggetto(s, "A", "B");
        addSoggetto(s, "C", "D");
        Connection prima = s.on(TableEvent::AfterScroll, [&](Table&) { log << "prima"; });
        // Declared before the inner block so that it survives it, while breve ends there.
        Connection seconda;
        {
            const Connection breve = s.on(TableEvent::AfterScroll, [&](Table&) { log << "breve"; });
            // a handler that detaches a later one: the later one does not run
            seconda = s.on(TableEvent::AfterScroll, [&](Table&) {
                log << "seconda";
                // This disconnects a handler while the event is being delivered. prima has already
                // run in this scroll, so its entry is in the log; it is missing from the next one.
                prima.disconnect();
            });
            s.first();
            EXPECT_EQ(log, (QStringList{"prima", "breve", "seconda"})) << "in the order they were attached";
        }
        log.clear();
        s.next();
        EXPECT_EQ(log, QStringList{"seconda"}) << "destroyed and disconnected handlers are gone";
        EXPECT_FALSE(prima.connected());
        EXPECT_TRUE(seconda.connected());
        seconda.disconnect();
        EXPECT_FALSE(s.hasHandler(TableEvent::AfterScroll));

        // one change handler per field: a new one replaces it, and the replaced
        // connection's end does not take the new one away
        int vecchio = 0, nuovo = 0;
        Connection cv = s.onChange("NOME", [&](Field) { ++vecchio; });
        const Connection cn = s.onChange("NOME", [&](Field) { ++nuovo; });
        EXPECT_FALSE(cv.connected());
        // The replaced connection is already dead, so ending it must leave the new handler in
        // place, as the count of 1 below shows.
        cv.disconnect();
        s.edit();
        s["NOME"] = "X";
        // Cancelling restores the old value without calling the change handler: the single call
        // came from the assignment.
        s.cancel();
        EXPECT_EQ(vecchio, 0);
        EXPECT_EQ(nuovo, 1);
        EXPECT_TRUE(s.hasOnChange("NOME"));
        // An unknown field is refused when the handler is attached, not later when it would fail
        // to run.
        EXPECT_THROW(s.onChange("MANCANTE", [](Field) {}), vx::ErroreDatabase);
        tardiva = s.on(TableEvent::AfterPost, [](Table&) {});
        EXPECT_TRUE(tardiva.connected());
    }
    EXPECT_FALSE(tardiva.connected()) << "the table has gone";
    tardiva.disconnect(); // harmless
}

TEST_F(TableTest, BookmarksAndFilters)
{
    Table s(dir, "SOGGETTI");
    s.open();
    addSoggetto(s, "ROSSI", "MARIO");
    const qint64 idB = addSoggetto(s, "BIANCHI", "ANNA");
    addSoggetto(s, "BIANCO", "LUCA");
    ASSERT_TRUE(s.locate("IDUNICO", idB));
    // The bookmark finds the row again after the cursor has moved to the first record.
    const qint64 bm = s.bookmark();
    s.first();
    s.gotoBookmark(bm);
    EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), "BIANCHI");

    // The prefix ignores case and matches BIANCHI and BIANCO; the second condition drops the row
    // of LUCA, leaving one.
    s.setFilter(Filter::startsWith("COGNOME-RAGSOC", "bianc") && Filter::ne("NOME", "LUCA"));
    // Setting a filter does not apply it until filtering is switched on. From then on a new filter
    // takes effect at once.
    s.setFiltered(true);
    EXPECT_EQ(s.recordCount(), 1);
    s.setFilter(Filter::startsWith("COGNOME-RAGSOC", "%"));
    EXPECT_EQ(s.recordCount(), 0) << "wildcards in input are plain characters";
    // The last argument ignores case, so luca finds LUCA.
    s.setFilter(Filter::eq("NOME", "luca", true));
    EXPECT_EQ(s.recordCount(), 1);
    EXPECT_EQ(s["COGNOME-RAGSOC"].asString(), "BIANCO");
    s.setFiltered(false);
    EXPECT_EQ(s.recordCount(), 3);
}

TEST_F(TableTest, FailedMultiTableWriteLeavesEverythingAsItWas)
{
    Table s(dir, "SOGGETTI");
    Table im(dir, "IMMOBILI");
    s.open();
    im.open();
    const qint64 id = addSoggetto(s, "ROSSI", "MARIO");
    im.append();
    im["IDSOGGETTO"] = id;
    im.post();
    // Both tables are in the same folder and share its database, so one transaction covers the two
    // deletions.
    auto db = s.database();
    try {
        Transaction tx(db);
        im.first();
        im.deleteRecord();
        s.first();
        s.deleteRecord();
        // The exception leaves the block without a commit, and the destructor of the transaction
        // undoes both deletions. The open cursors must then show the rows again.
        throw std::runtime_error("guasto a metà");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(s.recordCount(), 1);
    EXPECT_EQ(im.recordCount(), 1);
    // A new cursor confirms that the row is back in storage and not just in the views of the old
    // ones.
    Table check(dir, "IMMOBILI");
    check.open();
    EXPECT_EQ(check.recordCount(), 1);
    {
        // The same deletion with a commit is kept, so the earlier result came from the missing
        // commit.
        Transaction tx(db);
        im.first();
        im.deleteRecord();
        tx.commit();
    }
    EXPECT_EQ(im.recordCount(), 0);
}

TEST_F(TableTest, UserVersionAndRestructureKeepRowsAndAutoinc)
{
    auto db = Database::forFolder(dir);
    EXPECT_EQ(db->userVersion("SOGGETTI").major, 0);
    Table s(dir, "SOGGETTI");
    s.open();
    addSoggetto(s, "A", "1");
    addSoggetto(s, "B", "2");
    s.last();
    // Removing the highest number means the counter cannot be worked out from the rows left; it
    // must survive the restructuring for the last check to give 3.
    s.deleteRecord();
    s.close();
    db->setUserVersion("SOGGETTI", 10, 1);
    // The definition is edited and handed back. The other fields must be in it too, so it starts
    // from the current one.
    TableDef def = db->tableDef("SOGGETTI");
    def.fields.push_back({"IBAN", FieldType::String, 30, 0});
    db->restructure("SOGGETTI", def);
    // The version belongs to the table and is not reset when its structure changes.
    EXPECT_EQ(db->userVersion("SOGGETTI").major, 10);
    EXPECT_EQ(db->userVersion("SOGGETTI").minor, 1);
    EXPECT_EQ(db->tableDef("SOGGETTI").field("IBAN")->size, 30);
    s.open();
    EXPECT_EQ(s.recordCount(), 1);
    EXPECT_EQ(addSoggetto(s, "C", "3"), 3);
}

TEST_F(TableTest, MemoryDatabaseAndErrors)
{
    auto mem = Database::forFolder("MEMORY");
    // The drop comes first so that creation starts from nothing, whether or not the table was
    // there.
    mem->dropTable("PROVENIENZA");
    mem->createTable(TableBuilder("PROVENIENZA").autoinc("IDUNICO").integer("IDIMMOBILE").decimal("QUOTA", 2).primary({"IDIMMOBILE"}));
    Table p("MEMORY", "PROVENIENZA");
    p.open();
    p.append();
    p["QUOTA"] = 50;
    p.post();
    EXPECT_EQ(p.recordCount(), 1);
    p.close();
    mem->dropTable("PROVENIENZA");

    Table missing(dir, "NONCE");
    try {
        missing.open();
        FAIL();
    } catch (const vx::ErroreDatabase& e) {
        EXPECT_TRUE(e.messaggio().contains("NONCE"));
    }
    // A failed opening leaves the cursor closed, not half open.
    EXPECT_FALSE(missing.active());

    const QString corrupt = tmp.sub("ROTTO");
    // A file full of the same letter is put where the folder's archive belongs, so opening must
    // recognise it as damaged instead of treating it as empty.
    QFile f(corrupt + "/TABELLE.VXDB");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Table bad(corrupt, "SOGGETTI");
    try {
        bad.open();
        FAIL();
    } catch (const vx::ErroreDatabase& e) {
        EXPECT_TRUE(e.messaggio().contains("danneggiata"));
    }
}

TEST_F(TableTest, EncryptedTableRoundTripAndWrongPassword)
{
    auto db = Database::forFolder(dir);
    db->createTable(TableBuilder("ALIQUOTE").autoinc("IDUNICO").integer("IDCOMUNE").string("DESCRIZIONE", 100).real("ALIQUOTA").primary({"IDCOMUNE"}));
    {
        // The block closes this cursor before the table is encrypted.
        Table a(dir, "ALIQUOTE");
        a.open();
        a.append();
        a["IDCOMUNE"] = 7;
        a["DESCRIZIONE"] = "ALTRI FABBRICATI";
        a["ALIQUOTA"] = 1.06;
        a.post();
    }
    db->setUserVersion("ALIQUOTE", 0, 0);
    Database::encryptTable(dir, "ALIQUOTE", "abc123def45");
    // Encryption moves the table out of the archive into a file of its own, where its texts are no
    // longer readable as plain bytes.
    EXPECT_FALSE(db->tableExists("ALIQUOTE"));
    QFile raw(dir + "/ALIQUOTE.VXE");
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("ALTRI FABBRICATI"));
    raw.close();

    // Connections and passwords are dropped so that the next opening must really go through the
    // encrypted file and cannot rely on what is in memory.
    Database::closeAll();
    Database::removeAllPasswords();
    Table a(dir, "ALIQUOTE");
    EXPECT_THROW(a.open(), vx::ErroreDatabase) << "no password";
    Database::addPassword("sbagliata00");
    try {
        a.open();
        FAIL();
    } catch (const vx::ErroreDatabase& e) {
        EXPECT_TRUE(e.messaggio().contains("Password"));
    }
    // The wrong password is still registered; the right one must be found among several. The same
    // cursor opens now although it failed twice.
    Database::addPassword("abc123def45");
    a.open();
    ASSERT_EQ(a.recordCount(), 1);
    EXPECT_DOUBLE_EQ(a["ALIQUOTA"].asFloat(), 1.06);
    a.append();
    a["IDCOMUNE"] = 8;
    a.post();
    a.close();
    // Closing everything forces the next cursor to read the file again, which proves that the
    // second row was written. The password stays registered.
    Database::closeAll();
    Table b(dir, "ALIQUOTE");
    b.open();
    EXPECT_EQ(b.recordCount(), 2) << "changes are written back to the encrypted file";
    EXPECT_EQ(b.userVersion().minor, 0);
    Database::removeAllPasswords();
}

} // namespace

namespace {

TEST(TableReadOnly, ReadOnlyFolderReadsAndRefusesWritesClearly)
{
    // Permissions do not bind root: there the read-only open is simulated.
    const bool root = geteuid() == 0;
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dir = tmp.sub("RO");
    Database::forFolder(dir)->createTable(TableBuilder("GRUPPI").autoinc("IDUNICO").string("DESCRIZIONE", 60).primary({"IDUNICO"}));
    {
        Table g(dir, "GRUPPI");
        g.open();
        g.append();
        g["DESCRIZIONE"] = "STUDIO";
        g.post();
    }
    Database::closeAll();
    // The file and then its folder lose write permission, so neither can the archive be changed
    // nor a new file be created beside it.
    QFile::setPermissions(dir + "/TABELLE.VXDB", QFileDevice::ReadOwner);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (root)
        Database::simulaAccesso(dir, Database::Accesso::SoloLettura);
    Table g(dir, "GRUPPI");
    g.open();
    EXPECT_EQ(g["DESCRIZIONE"].asString(), "STUDIO");
    // Appending and assigning work in memory; the refusal comes with post, which is where storage
    // is touched.
    g.append();
    g["DESCRIZIONE"] = "ALTRO";
    try {
        g.post();
        FAIL();
    } catch (const vx::ErroreDatabase& e) {
        EXPECT_TRUE(e.messaggio().contains("sola lettura")) << e.messaggio().toStdString();
    }
    // The failed post leaves the new record pending, so it is dropped before closing.
    g.cancel();
    g.close();
    Database::closeAll();
    if (root)
        Database::simulaAccesso(dir, Database::Accesso::Normale);
    // The folder becomes writable again so that its contents can be deleted at the end.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

namespace {

TEST(TableRecordAt, ReadsAnyRowWithoutMovingOrScrolling)
{
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dir = tmp.sub("D");
    Database::forFolder(dir)->createTable(TableBuilder("GRUPPI").autoinc("IDUNICO").string("DESCRIZIONE", 60).primary({"IDUNICO"}));
    Table g(dir, "GRUPPI");
    g.open();
    for (int i = 0; i < 700; ++i) { // more than one block, past the small-view cache
        g.append();
        g["DESCRIZIONE"] = QString("G%1").arg(i);
        g.post();
    }
    // Moves to the second row, which is position 1 counted from zero. The scroll handler is
    // attached afterwards, so its count starts clean.
    g.first();
    g.next();
    int scroll = 0;
    const Connection c = g.on(TableEvent::AfterScroll, [&](Table&) { ++scroll; });
    const auto descrizione = [&](int pos) {
        // The text stays if readRow does not call the function, which is how a position past the
        // end shows up.
        QString d = "(fuori)";
        g.readRow(g.rowIdAt(pos), [&](Table& t) { d = t["DESCRIZIONE"].asString(); });
        return d;
    };
    EXPECT_EQ(descrizione(650), "G650");
    EXPECT_EQ(descrizione(0), "G0");
    EXPECT_EQ(descrizione(700), "(fuori)") << "no row there";
    g.edit();
    g["DESCRIZIONE"] = "IN MODIFICA";
    EXPECT_EQ(descrizione(1), "IN MODIFICA") << "the pending edit of the current row";
    EXPECT_EQ(descrizione(2), "G2") << "another row while the current one is edited";
    EXPECT_EQ(g.state(), TableState::Edit);
    // Reading other rows has not disturbed the edit: the state and the unsaved value are still
    // there.
    EXPECT_EQ(g["DESCRIZIONE"].asString(), "IN MODIFICA");
    g.cancel();
    EXPECT_EQ(g["DESCRIZIONE"].asString(), "G1");
    // recNo counts from 1 and positions count from 0, so the same row is 2 here and 1 above.
    EXPECT_EQ(g.recNo(), 2);
    EXPECT_EQ(scroll, 0);
    // positionOfRow is the inverse of rowIdAt.
    EXPECT_EQ(g.positionOfRow(g.rowIdAt(650)), 650);
    Database::closeAll();
}

} // namespace

namespace {

TEST(TableFieldAssign, NumbersLiteralsAndFieldsAssignValues)
{
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dir = tmp.sub("D");
    Database::forFolder(dir)->createTable(
        TableBuilder("T").autoinc("IDUNICO").integer("N").string("S", 10).decimal("V", 2).primary({"IDUNICO"}));
    Table t(dir, "T");
    t.open();
    t.append();
    // The literal 0 is also a null pointer constant in C++, so it must be made to choose the
    // number and not a text.
    t["N"] = 0;
    t["S"] = "testo";
    t["V"] = 0.0;
    t.post();
    EXPECT_FALSE(t["N"].isNull()) << "0 is a number, not an empty text";
    EXPECT_EQ(t["N"].asInteger(), 0);
    EXPECT_FALSE(t["V"].isNull());
    t.edit();
    // The value is taken out explicitly because assigning one field to another is ruled out below.
    // A number put into a text field becomes its digits.
    t["S"] = t["N"].value();
    t.post();
    EXPECT_EQ(t["S"].asString(), "0");
    // a handle copies, an assignment of one field to another does not compile
    static_assert(std::is_copy_constructible_v<Field> && !std::is_copy_assignable_v<Field>);
    Database::closeAll();
}

} // namespace

namespace {

// Counts the resets and ignores the other notices, which is enough to tell whether a table still
// reaches it.
struct ContaOsservazioni : TableObserver {
    int reset = 0;
    void tableReset(Table&) override { ++reset; }
    void currentChanged(Table&) override {}
    void recordChanged(Table&) override {}
};

TEST(TableObserverLifetime, EitherSideMayGoFirst)
{
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dir = tmp.sub("D");
    Database::forFolder(dir)->createTable(TableBuilder("GRUPPI").autoinc("IDUNICO").string("DESCRIZIONE", 60).primary({"IDUNICO"}));
    {
        ContaOsservazioni o; // outlives the table, as a grid deleted after its dialog's table
        {
            // The table ends before the observer here, so the observer's own destructor must not
            // go back to it.
            Table t(dir, "GRUPPI");
            t.addObserver(&o);
            EXPECT_TRUE(o.observes(t));
            t.open();
            EXPECT_GT(o.reset, 0);
        }
    }
    Table t(dir, "GRUPPI");
    {
        ContaOsservazioni o;
        t.addObserver(&o);
    } // the observer goes first: the table must not call it afterwards
    // Opening and refreshing both notify observers, so a pointer kept to the destroyed one would
    // be used here.
    t.open();
    t.refresh();
    Database::closeAll();
}

} // namespace

namespace {

// A walk keeps the values of the fields it reads: rows changed through another cursor or
// this one, rows deleted, fields read for the first time and rows past the first ones read
// with the view must all show what is stored.
TEST(TableStoredValues, WalksShowWhatIsStored)
{
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dir = tmp.sub("D");
    Database::forFolder(dir)->createTable(
        TableBuilder("T").autoinc("IDUNICO").integer("N").string("S", 10).decimal("V", 2).primary({"IDUNICO"}));
    // Two cursors on the same table: changes made through b must be seen by a, which has already
    // read some rows.
    Table a(dir, "T"), b(dir, "T");
    a.open();
    b.open();
    // One transaction around the 700 rows stores them together.
    Transaction tx(a.database());
    for (int i = 0; i < 700; ++i) {
        a.append();
        a["N"] = i;
        a["S"] = QString("S%1").arg(i);
        a["V"] = i / 2.0;
        a.post();
    }
    tx.commit();
    // Takes positions from zero, while setRecNo counts from 1. The walk ends one row past the last
    // one read, so three rows from the start leave the cursor on record 4.
    auto walkN = [&](int da, int a_) {
        QList<qint64> n;
        a.setRecNo(da + 1);
        for (int i = da; i < a_; ++i, a.next())
            n << a["N"].asLargeInt();
        return n;
    };
    a.refresh();
    EXPECT_EQ(walkN(0, 3), (QList<qint64>{0, 1, 2}));

    // The row with N equal to 1 is record 2, which the walk above has just read through the other
    // cursor.
    ASSERT_TRUE(b.locate("N", 1));
    b.edit();
    b["N"] = 1001;
    b["S"] = "ALTRO";
    b.post();
    a.setRecNo(2);
    EXPECT_EQ(a["N"].asLargeInt(), 1001) << "changed through another cursor";
    EXPECT_EQ(a["S"].asString(), "ALTRO") << "a field read for the first time";
    a.setRecNo(3);
    EXPECT_EQ(a["S"].asString(), "S2");

    a.setRecNo(600); // past the rows read with the view
    // Record 600 was added with counter 599, and 599 halved is 299.5.
    EXPECT_EQ(a["V"].asFloat(), 299.5);
    EXPECT_EQ(a["N"].asLargeInt(), 599);
    a.edit();
    a["N"] = 5990;
    a.post();
    // Leaving the row and coming back makes the cursor look the value up again.
    a.next();
    a.prior();
    EXPECT_EQ(a["N"].asLargeInt(), 5990) << "posted through this cursor";

    a.setRecNo(1);
    // The row with N equal to 0 goes, so the changed row 1001 becomes record 1 and the old record
    // 600 becomes 599.
    a.deleteRecord();
    EXPECT_EQ(walkN(0, 3), (QList<qint64>{1001, 2, 3})) << "the rows after a deleted one move up";
    EXPECT_EQ(a.recNo(), 4);
    a.setRecNo(599);
    EXPECT_EQ(a["N"].asLargeInt(), 5990);
    Database::closeAll();
}

// A range's statement is chosen by its shape: equal bounds, null bounds and spans of one
// or two fields follow each other on the same cursor.
TEST(TableStoredValues, RangesOfEveryShapeOnOneCursor)
{
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dir = tmp.sub("D");
    Database::forFolder(dir)->createTable(TableBuilder("T")
                                              .autoinc("IDUNICO")
                                              .integer("A")
                                              .string("B", 10)
                                              .primary({"A", "B"}));
    Table t(dir, "T");
    t.open();
    // Two rows have A equal to 1, two have 2, one of them with a null B, one has 3 and one has a
    // null A.
    const QList<QPair<QVariant, QString>> righe = {{1, "x"}, {1, "y"}, {2, "x"}, {2, {}}, {3, "z"}, {{}, "x"}};
    for (const auto& [va, vb] : righe) {
        t.append();
        t["A"] = va;
        t["B"] = vb;
        t.post();
    }
    struct Caso {
        QVariantList da, a;
        int righe;
    };
    // A null bound selects the null itself: 2 with null finds one row, and null alone finds the
    // row without A. Bounds on A alone take both rows of 2. The first case returns at the end, to
    // show that the shapes in between left nothing behind on the cursor.
    const QList<Caso> casi = {
        {{1}, {1}, 2},           {{2}, {2}, 2},      {{1}, {2}, 4},         {{2, "x"}, {2, "x"}, 1},
        {{2, {}}, {2, {}}, 1},   {{{}}, {{}}, 1},    {{1, "y"}, {2, "x"}, 2}, {{1}, {1}, 2},
    };
    for (const Caso& c : casi) {
        // A failure shows how many fields each bound had, which tells the shape that went wrong.
        SCOPED_TRACE(QString("%1..%2").arg(c.da.size()).arg(c.a.size()).toStdString());
        t.setRange(c.da, c.a);
        EXPECT_EQ(t.recordCount(), c.righe);
    }
    Database::closeAll();
}

} // namespace

namespace {

// A catalog whose index names a field the catalog lacks is an error naming the table and
// the field, never a crash.
TEST(TableDamagedCatalog, IndexOnAMissingFieldIsAnError)
{
    Database::closeAll();
    vx::test::TempDir tmp;
    const QString dir = tmp.sub("D");
    auto db = Database::forFolder(dir);
    db->createTable(TableBuilder("T").autoinc("IDUNICO").integer("A").primary({"A"}));
    // The catalog is changed directly, so the index now names a field the table does not have.
    // Closing the databases afterwards makes the next opening read the altered catalog.
    db->exec("UPDATE vx_indici SET campi = 'MANCANTE' WHERE tabella = 'T'");
    Database::closeAll();
    Table t(dir, "T");
    // The error may come from opening or from the range, the first step that needs the index's
    // fields; either is accepted as long as it is a database error.
    try {
        t.open();
        t.setRange({1}, {1});
        FAIL() << "no error";
    } catch (const vx::ErroreDatabase& e) {
        EXPECT_TRUE(e.messaggio().contains("MANCANTE") && e.messaggio().contains("T")) << e.messaggio().toStdString();
    }
    Database::closeAll();
}

} // namespace

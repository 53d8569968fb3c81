/*
 * Gives row-by-row access to one SQLite table: a cursor over an ordered, optionally ranged and
 * filtered list of rowids, with an edit buffer that is written back on post. The list is read on
 * first use, and field values come from small row stores, then from a block read, then from a full
 * read of the row. Fields read so far decide which columns the view statements select. Writes pass
 * through the buffer to SQL, then to the other cursors through the Database, then to this cursor's
 * own event handlers and observers. Moves, searches and changes of range or filter first post or
 * cancel an edit in progress, so the current row and the buffer do not drift apart.
 */
#include "platform/Table.h"
#include "platform/Arrotonda.h"
#include "platform/Errors.h"

#include <QLocale>
#include <algorithm>

namespace vx::db {

namespace {

// These types get NOCASE in ordering and searching, and locate treats their null and empty values
// alike.
bool isText(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo;
}

// Plain text of a floating value: up to 15 significant digits, "," as separator.
QString floatText(double v)
{
    // Ten decimals are written and the trailing zeros cut: 12.5 goes from "12.5000000000" to
    // "12.5" and ends as "12,5", while 3 loses its point too and ends as "3".
    QString s = QString::number(v, 'f', 10);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    // A tiny negative such as -0.00000000001 prints as "-0.0000000000" and is cut down to "-0";
    // the sign is dropped here.
    if (s == "-0")
        s = "0";
    s.replace('.', ',');
    return s;
}

// The cursor whose post is being told to the others.
thread_local const Table* t_origine = nullptr;

} // namespace

namespace detail {

// Handlers of one table, shared with the connections and detach guards so that they may
// outlive the table.
struct Handlers {
    struct Entry {
        quint64 id;
        TableEvent event;
        std::shared_ptr<const Table::Event> fn;
    };
    struct FieldEntry {
        quint64 id = 0;
        std::shared_ptr<const Table::FieldEvent> fn;
    };
    // Event and field handlers draw ids from this one counter, so an id names at most one handler.
    // Counting starts at 1, which leaves 0 for a Connection that holds nothing.
    quint64 nextId = 1;
    std::vector<Entry> events;
    // Indexed by the integer value of TableEvent. These are counters rather than flags, so nested
    // detach guards add up and the event is live again when the last guard goes.
    int suspended[4] = {0, 0, 0, 0};
    std::unordered_map<int, FieldEntry> onChange; // by field index
    std::unordered_map<int, int> fieldSuspended;

    bool has(quint64 id) const
    {
        for (const auto& e : events)
            if (e.id == id)
                return true;
        for (const auto& [_, f] : onChange)
            if (f.id == id)
                return true;
        return false;
    }
    void remove(quint64 id)
    {
        events.erase(std::remove_if(events.begin(), events.end(), [id](const Entry& e) { return e.id == id; }), events.end());
        for (auto it = onChange.begin(); it != onChange.end(); ++it)
            if (it->second.id == id) {
                // The erase invalidates the iterator, so the loop must stop here; an id occurs
                // once, so nothing is left to find.
                onChange.erase(it);
                break;
            }
    }
};

} // namespace detail

// ---- Connection ----

Connection::Connection(Connection&& o) noexcept : m_h(std::move(o.m_h)), m_id(o.m_id)
{
    o.m_id = 0;
}

// The handler held until now is detached before the other one is taken over. Without the self
// check, assigning a connection to itself would detach its own handler.
Connection& Connection::operator=(Connection&& o) noexcept
{
    if (this != &o) {
        disconnect();
        m_h = std::move(o.m_h);
        m_id = o.m_id;
        o.m_id = 0;
    }
    return *this;
}

// The table may already be gone, in which case the lock fails and there is nothing to remove.
// Calling it twice is harmless, because the first call leaves the connection empty.
void Connection::disconnect()
{
    if (auto h = m_h.lock())
        h->remove(m_id);
    m_h.reset();
    m_id = 0;
}

// Turns false when the table is gone, after a disconnect, and also when a later onChange for the
// same field has replaced this handler.
bool Connection::connected() const
{
    auto h = m_h.lock();
    return h && h->has(m_id);
}

// ---- Field ----

const QString& Field::name() const { return m_t->m_def.fields[m_i].name; }
FieldType Field::type() const { return m_t->m_def.fields[m_i].type; }
int Field::size() const { return m_t->m_def.fields[m_i].size; }
int Field::scale() const { return m_t->m_def.fields[m_i].scale; }
// Hands out a copy, which stays valid when the cursor moves; the typed readers below use fieldRef,
// whose reference does not.
QVariant Field::value() const { return m_t->fieldValue(m_i); }
bool Field::isNull() const { return m_t->fieldRef(m_i).isNull(); }

// The typed readers look at the held value in place (no copy of it).
QString Field::asString() const
{
    const QVariant& v = m_t->fieldRef(m_i);
    if (v.isNull())
        return {};
    switch (type()) {
    case FieldType::Date:
        return v.toDate().toString("dd/MM/yyyy");
    case FieldType::DateTime:
        return v.toDateTime().toString("dd/MM/yyyy HH:mm:ss");
    case FieldType::Float:
    case FieldType::Decimal:
        return floatText(v.toDouble());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// The conversion follows the type the value is held in, not the type of the field. A double is cut
// towards zero (7.9 gives 7), and text that is not a whole number gives 0, as null does.
qint64 Field::asLargeInt() const
{
    const QVariant& v = m_t->fieldRef(m_i);
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(v.constData());
    case QMetaType::Double:
        return qint64(*static_cast<const double*>(v.constData()));
    default:
        return v.toString().trimmed().toLongLong();
    }
}

int Field::asInteger() const { return int(asLargeInt()); }

double Field::asFloat() const
{
    const QVariant& v = m_t->fieldRef(m_i);
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::Double)
        return *static_cast<const double*>(v.constData());
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        // Text with a decimal comma is accepted: "12,5" is read as 12.5. Text that does not parse
        // gives 0.
        s.replace(',', '.');
        return s.toDouble();
    }
    return v.toDouble();
}

bool Field::asBoolean() const
{
    const QVariant& v = m_t->fieldRef(m_i);
    return !v.isNull() && v.toBool();
}

// A null value gives an invalid QDate, so callers test isValid rather than compare with some fixed
// date.
QDate Field::asDate() const
{
    const QVariant& v = m_t->fieldRef(m_i);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant& v = m_t->fieldRef(m_i);
    // A plain date becomes midnight of that day.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QByteArray Field::asBytes() const { return value().toByteArray(); }

void Field::setValue(const QVariant& v) { m_t->setFieldValue(m_i, v); }

// The field's text handler, when set, replaces the standard text. Its flag is true for display and
// false in editText, so one handler can serve both.
QString Field::displayText() const
{
    if (auto fn = m_t->onGetText(m_i))
        return fn(*this, true);
    return asString();
}

QString Field::editText() const
{
    if (auto fn = m_t->onGetText(m_i))
        return fn(*this, false);
    return asString();
}

// ---- Table ----

Table::Table() : m_handlers(std::make_shared<detail::Handlers>()) {}

Table::Table(const QString& cartella, const QString& nome, const QString& indice)
    : m_folder(cartella), m_name(nome), m_indexName(indice), m_handlers(std::make_shared<detail::Handlers>())
{
}

// Closing notifies the observers while they are still registered, and the links are cut
// afterwards. An exception must not leave a destructor, so a failure while closing is swallowed.
Table::~Table()
{
    try {
        close();
    } catch (...) {
    }
    // The link is kept on both sides; without this an observer that outlives the table would later
    // call removeObserver on a dead pointer.
    for (auto* o : m_observers)
        o->m_observed.erase(std::remove(o->m_observed.begin(), o->m_observed.end(), this), o->m_observed.end());
}

// An observer that does not handle single rows still stays correct, because an insertion or
// removal reaches it as a full reset.
void TableObserver::rowInserted(Table& t, int) { tableReset(t); }
void TableObserver::rowRemoved(Table& t, int) { tableReset(t); }
void TableObserver::rowChanged(Table&, int) {}

TableObserver::~TableObserver()
{
    // Iterates over a copy, since removeObserver erases from m_observed.
    for (Table* t : std::vector<Table*>(m_observed))
        t->removeObserver(this);
}

bool TableObserver::observes(const Table& t) const
{
    return std::find(m_observed.begin(), m_observed.end(), &t) != m_observed.end();
}

// The folder picks the database at open, so it can change only while the table is closed; the name
// and the read-only mode follow the same rule.
void Table::setDatabaseName(const QString& cartella)
{
    if (active())
        throw ErroreDatabase(QStringLiteral("Impossibile cambiare la cartella di una tabella aperta"));
    m_folder = cartella;
}

void Table::setReadOnly(bool solaLettura)
{
    if (active())
        throw ErroreDatabase(QStringLiteral("Impossibile cambiare l'accesso di una tabella aperta"));
    m_readOnly = solaLettura;
}

void Table::setTableName(const QString& nome)
{
    if (active())
        throw ErroreDatabase(QStringLiteral("Impossibile cambiare il nome di una tabella aperta"));
    m_name = nome;
}

// Works on a closed table too. Like open, it takes the connection by folder alone when read-only,
// and by folder and table name otherwise.
bool Table::exists()
{
    auto db = m_readOnly ? Database::forFolderReadOnly(m_folder) : Database::forTable(m_folder, m_name);
    return db->tableExists(m_name);
}

void Table::requireActive() const
{
    if (!active())
        throw ErroreDatabase(QStringLiteral("La tabella %1 non è aperta").arg(m_name));
}

// Reads the definition, picks the index and prepares the state, but runs no query for the rows.
// Calling it on an open table does nothing. The definition is fetched into a local first, so a
// failure there leaves the members as they were.
void Table::open()
{
    if (active())
        return;
    if (m_name.trimmed().isEmpty())
        throw ErroreDatabase(QStringLiteral("Nome della tabella non specificato"));
    auto db = m_readOnly ? Database::forFolderReadOnly(m_folder) : Database::forTable(m_folder, m_name);
    TableDef def = db->tableDef(m_name);
    const IndexDef* ix = def.indexes.isEmpty() ? nullptr : &def.indexes[0];
    m_db = db;
    m_def = std::move(def);
    m_index = nullptr;
    if (!m_indexName.isEmpty()) {
        m_index = m_def.index(m_indexName);
        if (!m_index) {
            const QString n = m_indexName;
            m_db.reset();
            throw ErroreDatabase(QStringLiteral("Indice %1 non trovato nella tabella %2").arg(n, m_name));
        }
    } else if (ix) {
        // Taken again from m_def: the definition has been moved there, and m_index must point into
        // the list the table keeps.
        m_index = &m_def.indexes[0];
    }
    m_autoIncField = -1;
    QStringList cols;
    m_fieldNames.clear();
    for (int i = 0; i < m_def.fields.size(); ++i) {
        // Only the exact spelling of the schema goes in this map; indexOfField falls back to the
        // definition for other spellings.
        m_fieldNames.insert(m_def.fields[i].name, i);
        if (m_def.fields[i].type == FieldType::AutoInc)
            m_autoIncField = i;
        cols << quoteId(m_def.fields[i].name);
    }
    m_colsSql = cols.join(", ");
    m_quoted = cols;
    // No field counts as read yet, so the first view statement may select nothing but the rowid.
    // fieldRef marks a field when it is first read, and updateColumns then widens the selection.
    m_used.assign(size_t(m_def.fields.size()), 0);
    m_usedGrew = true;
    m_colset.reset();
    forgetViewStatements();
    m_blockStmt.reset();
    m_head.clear();
    m_block.clear();
    // The filter's values are prepared even when filtering is off, so that setFiltered can turn it
    // on without computing them.
    m_filterParams.clear();
    if (!m_filter.isEmpty())
        m_filter.toSql(m_def, m_filterParams);
    // Reads a whole record by rowid, for loadRecord. Its columns are in definition order, so
    // column i is field i.
    m_selRow = std::make_unique<Statement>(m_db->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(m_colsSql, quoteId(m_def.name)));
    m_db->registerTable(this);
    m_state = TableState::Browse;
    // A current rowid of 0 means no row is known. With no anchor and position 0, the first requery
    // lands on the first row of the view.
    m_recRow = 0;
    m_recLoaded = false;
    m_viewValid = false;
    m_pos = -1;
    // The view is read on first use: opening a large table costs nothing until then.
    m_pos = 0;
    m_eof = false;
    fire(TableEvent::AfterScroll);
    notifyReset();
}

// The statements of the view are built again on their next use (index, filter, fields
// read or structure changed).
void Table::forgetViewStatements()
{
    m_viewStmts.clear();
    m_viewFieldsStale = true;
    m_indexDefs.clear();
}

// An edit in progress is dropped, not posted. The range is forgotten as well, while the index name
// and the filter stay and apply again at the next open.
void Table::close()
{
    if (!active())
        return;
    m_state = TableState::Inactive;
    if (m_db)
        m_db->unregisterTable(this);
    // The prepared statements belong to the connection, so they are released before m_db lets go
    // of it.
    m_selRow.reset();
    m_stmts.clear();
    forgetViewStatements();
    m_blockStmt.reset();
    m_head.clear();
    m_block.clear();
    m_db.reset();
    m_rows.clear();
    m_posOf.clear();
    m_rec.clear();
    m_buf.clear();
    m_recRow = 0;
    m_recLoaded = false;
    m_viewValid = false;
    m_modified = false;
    m_hasRange = false;
    notifyReset();
}

QStringList Table::indexFields() const
{
    return m_index ? m_index->fields : QStringList();
}

// On a closed table the name is just stored and is checked by open. On an open one an unknown name
// throws with the old index still in force, and an empty name selects the first index, or plain
// rowid order when the table has none.
void Table::setIndexName(const QString& nome)
{
    if (!active()) {
        m_indexName = nome;
        return;
    }
    checkBrowseMode();
    const IndexDef* ix = nome.isEmpty() ? (m_def.indexes.isEmpty() ? nullptr : &m_def.indexes[0]) : m_def.index(nome);
    if (!ix && !nome.isEmpty())
        throw ErroreDatabase(QStringLiteral("Indice %1 non trovato nella tabella %2").arg(nome, m_name));
    m_indexName = nome;
    m_index = ix;
    forgetViewStatements();
    // The range values belong to the fields of the previous index and would mean nothing for the
    // new one.
    m_hasRange = false;
    // The current row stays current in the new order if the new view contains it.
    m_anchorRow = m_recRow;
    requery();
    notifyReset();
}

int Table::indexOfField(const QString& nome) const
{
    // names as the schema spells them are found at once, others by a case-blind scan
    if (auto it = m_fieldNames.constFind(nome); it != m_fieldNames.constEnd())
        return *it;
    return m_def.fieldIndex(nome);
}

Field Table::fieldByName(const QString& nome)
{
    const int i = indexOfField(nome);
    if (i < 0)
        throw ErroreDatabase(QStringLiteral("Campo %1 non trovato nella tabella %2").arg(nome, m_name));
    return Field(this, i);
}

std::optional<Field> Table::findField(const QString& nome)
{
    const int i = indexOfField(nome);
    if (i < 0)
        return std::nullopt;
    return Field(this, i);
}

// The rowid comes last, so rows with equal keys still have one fixed order, and a table without an
// index is read in rowid order. A case-insensitive index on "COGNOME-RAGSOC" gives
// "COGNOME-RAGSOC" COLLATE NOCASE, rowid.
QString Table::orderSql() const
{
    QStringList parti;
    if (m_index) {
        for (const auto& c : m_index->fields) {
            const FieldDef* fd = m_def.field(c);
            QString p = quoteId(fd ? fd->name : c);
            if (m_index->caseInsensitive && fd && isText(fd->type))
                p += " COLLATE NOCASE";
            parti << p;
        }
    }
    parti << "rowid";
    return parti.join(", ");
}

// Builds the WHERE clause for the range and the filter, or an empty string when neither applies.
// Values are appended in the order of their placeholders: range first, filter last. viewStatement
// lists its values separately and must keep the same order.
QString Table::whereSql(QVariantList& params) const
{
    QStringList cond;
    if (m_hasRange && m_index) {
        // The shortest list counts: bounds of two values on a three-field index limit the first
        // two fields and leave the third free.
        const int k = std::min<int>({int(m_rangeFrom.size()), int(m_rangeTo.size()), int(m_index->fields.size())});
        bool uguali = true;
        for (int i = 0; i < k; ++i)
            uguali = uguali && m_rangeFrom[i] == m_rangeTo[i];
        QStringList cols;
        QVector<const FieldDef*> fds;
        for (int i = 0; i < k; ++i) {
            const FieldDef* fd = m_def.field(m_index->fields[i]);
            if (!fd)
                throw ErroreDatabase(QStringLiteral("Campo %1 dell'indice non trovato nella tabella %2").arg(m_index->fields[i], m_name));
            QString c = quoteId(fd->name);
            // The comparison needs the same collation as orderSql, otherwise the range would not
            // be a contiguous stretch of the view.
            if (m_index->caseInsensitive && isText(fd->type))
                c += " COLLATE NOCASE";
            cols << c;
            fds << fd;
        }
        // Equal bounds become one condition per field. This also allows a null bound, written as
        // IS NULL, since "= NULL" matches no row in SQL.
        if (uguali) {
            for (int i = 0; i < k; ++i) {
                const QVariant v = toStorage(fds[i]->type, m_rangeFrom[i]);
                if (v.isNull())
                    cond << quoteId(fds[i]->name) + " IS NULL";
                else {
                    cond << cols[i] + " = ?";
                    params << v;
                }
            }
        } else if (k == 1) {
            cond << cols[0] + " >= ?" << cols[0] + " <= ?";
            params << toStorage(fds[0]->type, m_rangeFrom[0]) << toStorage(fds[0]->type, m_rangeTo[0]);
        } else if (k > 1) {
            // Row values compare like a composite key, the first difference deciding. From (1, 5)
            // to (2, 3) the range holds (1, 9) and (2, 1) but not (2, 4); separate conditions on
            // the two fields would lose (1, 9).
            const QString q = '(' + QStringList(k, "?").join(", ") + ')';
            cond << '(' + cols.join(", ") + ") >= " + q << '(' + cols.join(", ") + ") <= " + q;
            for (int i = 0; i < k; ++i)
                params << toStorage(fds[i]->type, m_rangeFrom[i]);
            for (int i = 0; i < k; ++i)
                params << toStorage(fds[i]->type, m_rangeTo[i]);
        }
    }
    if (m_filtered && !m_filter.isEmpty())
        cond << m_filter.toSql(m_def, params);
    return cond.isEmpty() ? QString() : " WHERE " + cond.join(" AND ");
}

// Statements are kept by their SQL text, so posting the same set of fields again reuses the
// prepared one. The reference stays good until close or invalidate empties the map.
Statement& Table::cached(const QString& sql)
{
    const std::string k = sql.toStdString();
    auto it = m_stmts.find(k);
    if (it == m_stmts.end())
        it = m_stmts.emplace(k, std::make_unique<Statement>(m_db->handle(), sql)).first;
    it->second->reset();
    return *it->second;
}

// Positions are those of the view. Null means the store cannot answer: the position lies outside
// it, the row was marked stale, or the column was not selected when it was filled.
const QVariant* Table::Store::find(int pos, int field) const
{
    if (!cs || pos < first || pos >= first + count || !ok[size_t(pos - first)])
        return nullptr;
    const int c = cs->slot[size_t(field)];
    // Values lie row after row. With first 64 and three columns, position 66 and slot 1 give
    // element 2 * 3 + 1 = 7.
    return c < 0 ? nullptr : &vals[size_t(pos - first) * cs->cols.size() + size_t(c)];
}

// Follows the removal of one row from m_rows. A row before the store shifts it by one (first 64
// becomes 63), a row after it changes nothing, and a row inside takes its values along.
void Table::Store::erase(int pos)
{
    if (!cs)
        return;
    if (pos < first) {
        --first;
        return;
    }
    if (pos >= first + count)
        return;
    const size_t k = cs->cols.size();
    const auto at = vals.begin() + std::ptrdiff_t(size_t(pos - first) * k);
    vals.erase(at, at + std::ptrdiff_t(k));
    ok.erase(ok.begin() + (pos - first));
    --count;
}

void Table::Store::clear()
{
    cs.reset();
    first = count = 0;
    vals.clear();
    ok.clear();
}

// Builds a new column set when a field has been read for the first time since the last one. The
// set is replaced, not altered, because stores filled earlier still hold the old one and their
// values are laid out by it.
void Table::updateColumns()
{
    if (m_colset && !m_usedGrew)
        return;
    auto cs = std::make_shared<ColumnSet>();
    cs->slot.assign(size_t(m_def.fields.size()), -1);
    for (int i = 0; i < m_def.fields.size(); ++i)
        if (m_used[size_t(i)]) {
            // cols maps a slot to its field and slot maps back, -1 meaning not selected. With
            // fields 0 and 3 of four in use, cols is {0, 3} and slot is {0, -1, -1, 1}.
            cs->slot[size_t(i)] = int(cs->cols.size());
            cs->cols.push_back(i);
            // The leading comma lets the text follow "SELECT rowid" directly, also when no field
            // is in use.
            cs->sql += ", " + m_quoted[i];
        }
    m_colset = std::move(cs);
    m_usedGrew = false;
    forgetViewStatements();
    m_blockStmt.reset();
}

Statement& Table::viewStatement()
{
    // The shape of the range (number of fields, equality, null bounds) and the filter pick
    // the statement; only the bound values change from one range to the next.
    QVariantList& params = m_viewParams;
    params.clear();
    quint32 key = 0;
    if (m_hasRange && m_index) {
        const int k = std::min<int>({int(m_rangeFrom.size()), int(m_rangeTo.size()), int(m_index->fields.size()), 15});
        bool uguali = true;
        for (int i = 0; i < k && uguali; ++i)
            uguali = m_rangeFrom[i] == m_rangeTo[i];
        // The low four bits hold the number of fields, 0x10 marks equal bounds, 0x20 shifted by i
        // marks a null in field i, and the top bit marks the filter. Equal bounds on two fields
        // with the second null give 0x02 + 0x10 + 0x40 = 0x52.
        key = quint32(k) | (uguali ? 0x10u : 0u);
        if (m_indexDefs.size() != size_t(m_index->fields.size())) {
            m_indexDefs.clear();
            for (const QString& c : m_index->fields)
                m_indexDefs.push_back(m_def.field(c));
        }
        for (int i = 0; i < k; ++i) {
            const FieldDef* fd = m_indexDefs[size_t(i)];
            if (!fd)
                throw ErroreDatabase(QStringLiteral("Campo %1 dell'indice non trovato nella tabella %2").arg(m_index->fields[i], m_name));
            if (uguali) {
                QVariant v = toStorage(fd->type, m_rangeFrom[i]);
                // A null bound takes no parameter because its condition is IS NULL. It must
                // therefore show in the key, or a statement with another number of placeholders
                // would be reused.
                if (v.isNull())
                    key |= 0x20u << i;
                else
                    params << std::move(v);
            }
        }
        if (!uguali && k >= 1) {
            // The lower bounds go first, then the upper ones, as the two row comparisons of
            // whereSql expect them.
            for (int i = 0; i < k; ++i)
                params << toStorage(m_indexDefs[size_t(i)]->type, m_rangeFrom[i]);
            for (int i = 0; i < k; ++i)
                params << toStorage(m_indexDefs[size_t(i)]->type, m_rangeTo[i]);
        }
    }
    const bool filtro = m_filtered && !m_filter.isEmpty();
    if (filtro) {
        key |= 0x80000000u;
        params += m_filterParams;
    }
    auto& st = m_viewStmts[key];
    if (!st) {
        QVariantList ignorati;
        // The values whereSql collects are thrown away: params already holds them in the same
        // order, and on later calls with this key only the binding below runs.
        st = std::make_unique<Statement>(m_db->handle(), QStringLiteral("SELECT rowid%1 FROM %2%3 ORDER BY %4")
                                                             .arg(m_colset->sql, quoteId(m_def.name), whereSql(ignorati), orderSql()));
    }
    st->reset();
    st->bindAll(params);
    return *st;
}

// Reads the rowids of the whole view into m_rows and, along the way, the fields in use of the
// first kCacheMax rows into m_head. Then it finds the current row again. It sends no notices; that
// is left to the callers, who know what changed.
void Table::requery()
{
    updateColumns();
    Statement& st = viewStatement();
    m_rows.clear();
    m_posOf.clear();
    m_block.clear();
    Store& h = m_head;
    h.clear();
    h.cs = m_colset;
    const std::vector<int>& cols = m_colset->cols;
    const int k = int(cols.size());
    while (st.step()) {
        m_rows.push_back(st.columnInt(0));
        if (size_t(h.count) < kCacheMax) {
            // Column 0 is the rowid, so the selected fields start at column 1.
            for (int c = 0; c < k; ++c)
                h.vals.push_back(decode(st, c + 1, cols[size_t(c)]));
            h.ok.push_back(1);
            ++h.count;
        }
    }
    st.reset();
    m_viewValid = true;
    if (m_viewFieldsStale) {
        // fields whose change can move a row in or out of the view
        m_viewFields.assign(size_t(m_def.fields.size()), false);
        if (m_index)
            for (const auto& c : m_index->fields)
                if (int i = m_def.fieldIndex(c); i >= 0)
                    m_viewFields[size_t(i)] = true;
        if (m_filtered)
            for (const auto& c : m_filter.fields())
                if (int i = m_def.fieldIndex(c); i >= 0)
                    m_viewFields[size_t(i)] = true;
        m_viewFieldsStale = false;
    }
    // The cursor goes back to the anchor row. If that row has left the view, the old position is
    // kept within bounds: position 7 in a view that now has 5 rows becomes 4.
    const qint64 anchor = m_anchorRow ? m_anchorRow : m_recRow;
    m_anchorRow = 0;
    int pos = anchor ? positionOf(anchor) : -1;
    if (pos < 0 && !m_rows.empty())
        pos = std::clamp(m_pos, 0, int(m_rows.size()) - 1);
    if (m_rows.empty())
        pos = -1;
    m_pos = pos;
    const qint64 row = pos >= 0 ? m_rows[size_t(pos)] : 0;
    // When the row is still the same, a record already loaded stays loaded. Callers that need
    // fresh values clear m_recLoaded first, as refresh does.
    if (row != m_recRow) {
        m_recRow = row;
        m_recLoaded = false;
    }
    if (m_rows.empty()) {
        m_eof = true;
    }
}

// Reads the view if it was never read or has been marked stale, with the current row as anchor.
// Methods that use m_rows or m_pos go through here first.
void Table::ensureView()
{
    requireActive();
    if (!m_viewValid) {
        m_anchorRow = m_recRow;
        requery();
    }
}

// Up to 64 rows are scanned; for longer views a map is built on the first search. Code that
// changes m_rows must clear m_posOf, or the map would return old positions.
int Table::positionOf(qint64 rowid)
{
    if (m_rows.size() <= 64) {
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == rowid)
                return int(i);
        return -1;
    }
    if (m_posOf.empty()) {
        m_posOf.reserve(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_posOf.emplace(m_rows[i], int(i));
    }
    auto it = m_posOf.find(rowid);
    return it == m_posOf.end() ? -1 : it->second;
}

// Does not read the view, so it gives 0 after open until something else has.
qint64 Table::currentRow()
{
    if (!active())
        return 0;
    return m_recRow;
}

// Reads all fields of the current row. With no current row, or one that has been deleted, the
// record has the right size and holds nulls, so callers may index it without checks.
void Table::loadRecord()
{
    if (m_recLoaded)
        return;
    m_rec = QVector<QVariant>(m_def.fields.size());
    if (m_recRow != 0) {
        m_selRow->reset();
        m_selRow->bind(1, m_recRow);
        if (m_selRow->step())
            for (int i = 0; i < m_def.fields.size(); ++i)
                m_rec[i] = decode(*m_selRow, i, i);
        m_selRow->reset();
    }
    m_recLoaded = true;
}

void Table::readBlock(int primo)
{
    // the selected fields of a block of rows from this position, in one statement
    constexpr int kBlocco = 64;
    // Must come before the statement is used: it takes in a field that fieldRef has just marked
    // and drops a statement that lacks it.
    updateColumns();
    if (!m_blockStmt) {
        const QString segnaposti = QStringList(kBlocco, "?").join(", ");
        m_blockStmt = std::make_unique<Statement>(
            m_db->handle(), QStringLiteral("SELECT rowid%1 FROM %2 WHERE rowid IN (%3)").arg(m_colset->sql, quoteId(m_def.name), segnaposti));
    }
    Statement& st = *m_blockStmt;
    st.reset();
    const int n = std::min<int>(kBlocco, int(m_rows.size()) - primo);
    std::unordered_map<qint64, int> posizione;
    // The statement has 64 placeholders whatever the number of rows left, so one prepared text
    // serves every block. The slots beyond the last row are bound to 0.
    for (int i = 0; i < kBlocco; ++i) {
        const qint64 r = i < n ? m_rows[size_t(primo + i)] : qint64(0);
        st.bind(i + 1, r);
        if (i < n)
            posizione.emplace(r, i);
    }
    Store& b = m_block;
    b.clear();
    b.cs = m_colset;
    const size_t k = m_colset->cols.size();
    b.first = primo;
    b.count = std::max(n, 0);
    b.vals.assign(size_t(b.count) * k, QVariant());
    b.ok.assign(size_t(b.count), 0);
    // An IN list does not fix the order of the results, so each row is put in its place by its
    // rowid. Rows that no longer exist keep ok at 0, and find then reports them as not held.
    while (st.step()) {
        auto it = posizione.find(st.columnInt(0));
        if (it == posizione.end())
            continue;
        for (size_t c = 0; c < k; ++c)
            b.vals[size_t(it->second) * k + c] = decode(st, int(c) + 1, m_colset->cols[c]);
        b.ok[size_t(it->second)] = 1;
    }
    st.reset();
}

// Looks in the head, then in the last block, then reads a new block starting at the current row,
// so a forward scan finds the next 63 rows in memory. The pointer leads into a store and is good
// until that store is refilled or changed.
const QVariant* Table::storedValue(int field)
{
    // The stores are addressed by position, so they can be used only while the position and the
    // current rowid agree. Otherwise null is returned and fieldRef reads the record by rowid.
    if (!m_viewValid || m_pos < 0 || m_pos >= int(m_rows.size()) || m_rows[size_t(m_pos)] != m_recRow)
        return nullptr;
    if (const QVariant* v = m_head.find(m_pos, field))
        return v;
    if (const QVariant* v = m_block.find(m_pos, field))
        return v;
    // a field read for the first time, a row changed since, a row past the head
    readBlock(m_pos);
    return m_block.find(m_pos, field);
}

// Called by post after an update, once m_rec holds the new values. It also marks the row as valid
// again if a change elsewhere had made it stale.
void Table::storeCurrent()
{
    // the posted values of the current row into the stores holding it
    for (Store* st : {&m_head, &m_block}) {
        if (!st->cs || m_pos < st->first || m_pos >= st->first + st->count)
            continue;
        const size_t r = size_t(m_pos - st->first);
        const auto& cols = st->cs->cols;
        for (size_t c = 0; c < cols.size(); ++c)
            st->vals[r * cols.size() + c] = m_rec[cols[c]];
        st->ok[r] = 1;
    }
}

// Runs fn with the given row as current, without events or notices, and returns false if the row
// is not in the view. The old position is put back unchecked afterwards, so fn must leave the row
// list as it is.
bool Table::readRow(qint64 rowid, const std::function<void(Table&)>& fn)
{
    ensureView();
    const int pos = positionOf(rowid);
    if (pos < 0)
        return false;
    // No switch is needed here, and during an edit fn sees the values of the edit buffer.
    if (rowid == m_recRow) {
        fn(*this);
        return true;
    }
    // the row made current for reading only: position, record and state are put back
    struct Stato {
        Table& t;
        int pos;
        qint64 row;
        bool loaded;
        QVector<QVariant> rec;
        TableState state;
        // Restoring in the destructor also covers an exception thrown by fn.
        ~Stato()
        {
            t.m_pos = pos;
            t.m_recRow = row;
            t.m_recLoaded = loaded;
            t.m_rec = std::move(rec);
            t.m_state = state;
        }
    } stato{*this, m_pos, m_recRow, m_recLoaded, std::move(m_rec), m_state};
    m_pos = pos;
    m_recRow = rowid;
    m_recLoaded = false;
    m_rec = {};
    // In Browse state fieldRef reads the row itself; in Edit or Insert it would return the buffer
    // of the other row.
    m_state = TableState::Browse;
    fn(*this);
    return true;
}

// SQLite lets a column hold a value of another storage class than its declared type. When the two
// agree the value is read directly; otherwise, and for dates and blobs, it goes through
// fromStorage and is converted.
QVariant Table::decode(const Statement& st, int col, int field) const
{
    sqlite3_stmt* h = st.handle();
    const int tipo = sqlite3_column_type(h, col);
    if (tipo == SQLITE_NULL)
        return {};
    switch (m_def.fields[field].type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        if (tipo == SQLITE_INTEGER)
            return qlonglong(sqlite3_column_int64(h, col));
        break;
    case FieldType::Boolean:
        if (tipo == SQLITE_INTEGER)
            return sqlite3_column_int64(h, col) != 0;
        break;
    case FieldType::Float:
    case FieldType::Decimal:
        if (tipo == SQLITE_FLOAT || tipo == SQLITE_INTEGER)
            return sqlite3_column_double(h, col);
        break;
    case FieldType::String:
    case FieldType::Memo:
        if (tipo == SQLITE_TEXT)
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(h, col)), sqlite3_column_bytes(h, col));
        break;
    default:
        break;
    }
    return fromStorage(field, st.column(col));
}

QVariant Table::fromStorage(int i, const QVariant& raw) const
{
    if (raw.isNull())
        return {};
    switch (m_def.fields[i].type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        return raw.toLongLong();
    case FieldType::Boolean:
        return raw.toLongLong() != 0;
    case FieldType::Date:
        return QDate::fromString(raw.toString(), Qt::ISODate);
    case FieldType::DateTime:
        return QDateTime::fromString(raw.toString(), Qt::ISODateWithMs);
    case FieldType::Float:
    case FieldType::Decimal:
        return raw.toDouble();
    case FieldType::Blob:
        return raw.toByteArray();
    default:
        return raw.toString();
    }
}

// Turns an assigned value into the type the field holds, so the readers and toStorage find a
// uniform buffer. Empty text becomes null for numeric and text fields. Text that is not a number
// throws, before setFieldValue has touched the buffer.
QVariant Table::normalize(int i, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    const FieldDef& fd = m_def.fields[i];
    switch (fd.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) {
                if (v.toString().trimmed().isEmpty())
                    return {};
                throw ErroreConversione(QStringLiteral("'%1' non è un valore intero valido per il campo %2").arg(v.toString(), fd.name));
            }
            return n;
        }
        // The decimals are cut, not rounded: 3.9 becomes 3.
        if (v.typeId() == QMetaType::Double)
            return qlonglong(v.toDouble());
        return v.toLongLong();
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Date: {
        const QVariant s = toStorage(FieldType::Date, v);
        return s.isNull() ? QVariant() : QVariant(QDate::fromString(s.toString(), Qt::ISODate));
    }
    case FieldType::DateTime: {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Float:
    case FieldType::Decimal: {
        double d;
        if (v.typeId() == QMetaType::QString) {
            QString s = v.toString().trimmed();
            if (s.isEmpty())
                return {};
            // Text is read with dots as thousands separators and a comma for decimals: "1.234,56"
            // becomes "1234.56". A number passed as a double skips this step.
            s.remove('.');
            s.replace(',', '.');
            bool ok = false;
            d = s.toDouble(&ok);
            if (!ok)
                throw ErroreConversione(QStringLiteral("'%1' non è un numero valido per il campo %2").arg(v.toString(), fd.name));
        } else {
            d = v.toDouble();
        }
        // Decimal values are rounded to the field's scale already on assignment, so what is read
        // back before posting matches what will be written.
        return fd.type == FieldType::Decimal ? ArrotondaDecimali(d, fd.scale) : d;
    }
    case FieldType::Blob:
        return v.toByteArray();
    default: {
        const QString s = v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    }
}

// The single way to a field's value: the edit buffer while editing, then the loaded record, then
// the stores, then a read of the whole record. The reference may become invalid at the next move,
// read or write, so it is not to be kept.
const QVariant& Table::fieldRef(int i)
{
    // A lasting null, since the method returns a reference even when there is no row.
    static const QVariant nullo;
    requireActive();
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return m_buf.at(i);
    // The view is read only when no row is known. If it is merely stale, the current row is read
    // by its rowid and no query of the whole view is needed.
    if (!m_viewValid && m_recRow == 0)
        ensureView();
    if (m_recRow == 0)
        return nullo;
    // Marked before storedValue runs, so that a block read there already includes this field.
    if (!m_used[size_t(i)]) {
        m_used[size_t(i)] = 1;
        m_usedGrew = true;
    }
    if (m_recLoaded)
        return m_rec.at(i);
    if (const QVariant* v = storedValue(i))
        return *v;
    loadRecord();
    return m_rec.at(i);
}

QVariant Table::fieldValue(int i)
{
    return fieldRef(i);
}

void Table::setFieldValue(int i, const QVariant& v)
{
    requireActive();
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        throw ErroreDatabase(QStringLiteral("La tabella %1 non è in modifica").arg(m_name));
    m_buf[i] = normalize(i, v);
    // Marks the field for the UPDATE, which writes the assigned fields and no others.
    m_changed[size_t(i)] = true;
    m_modified = true;
    // The handler runs after the value is stored, so it reads the new one and may set further
    // fields. One that sets its own field comes back in here unless a FieldEventDetach suspends
    // it.
    if (auto it = m_handlers->onChange.find(i); it != m_handlers->onChange.end() && !m_handlers->fieldSuspended[i]) {
        const auto fn = it->second.fn; // the handler may replace itself
        (*fn)(Field(this, i));
    }
    notifyRecord();
}

// A position outside the rows, such as -1, leaves no current row. Callers that must settle m_eof
// before the handlers run pass scroll as false and fire the event themselves.
void Table::setCurrentIndex(int pos, bool scroll)
{
    m_pos = pos;
    const qint64 row = pos >= 0 && pos < int(m_rows.size()) ? m_rows[size_t(pos)] : 0;
    if (row != m_recRow) {
        m_recRow = row;
        m_recLoaded = false;
    }
    if (scroll) {
        fire(TableEvent::AfterScroll);
        notifyCurrent();
    }
}

// Works on a copy of the matching handlers, so a handler may add or remove others during the call;
// those added wait for the next event.
void Table::fire(TableEvent e)
{
    const int k = int(e);
    if (m_handlers->suspended[k] > 0 || m_handlers->events.empty())
        return;
    const auto h = m_handlers; // a handler may destroy the table's last connection
    std::vector<std::pair<quint64, std::shared_ptr<const Event>>> fns;
    for (const auto& en : h->events)
        if (en.event == e)
            fns.emplace_back(en.id, en.fn);
    for (const auto& [id, fn] : fns)
        if (fns.size() == 1 || h->has(id)) // detached by an earlier handler: skipped
            (*fn)(*this);
}

Connection Table::on(TableEvent e, Event fn)
{
    if (!fn)
        return {};
    const quint64 id = m_handlers->nextId++;
    m_handlers->events.push_back({id, e, std::make_shared<const Event>(std::move(fn))});
    return Connection(m_handlers, id);
}

bool Table::hasHandler(TableEvent e) const
{
    if (m_handlers->suspended[int(e)] > 0)
        return false;
    return std::any_of(m_handlers->events.begin(), m_handlers->events.end(), [e](const auto& en) { return en.event == e; });
}

void Table::first()
{
    checkBrowseMode();
    ensureView();
    setCurrentIndex(m_rows.empty() ? -1 : 0, true);
    m_eof = m_rows.empty();
}

void Table::last()
{
    checkBrowseMode();
    ensureView();
    setCurrentIndex(int(m_rows.size()) - 1, true);
    m_eof = true;
}

// On the last row the cursor stays there and m_eof is set. A loop of first, eof and next over
// three rows thus runs three times: two moves succeed and the third call ends it.
bool Table::next()
{
    checkBrowseMode();
    ensureView();
    if (m_pos + 1 < int(m_rows.size())) {
        m_eof = false;
        setCurrentIndex(m_pos + 1, true);
        return true;
    }
    m_eof = true;
    return false;
}

bool Table::prior()
{
    checkBrowseMode();
    ensureView();
    if (m_pos > 0) {
        m_eof = false;
        setCurrentIndex(m_pos - 1, true);
        return true;
    }
    if (!m_rows.empty())
        m_eof = false;
    return false;
}

bool Table::eof()
{
    ensureView();
    return m_rows.empty() || m_eof;
}

// A record being inserted counts, even though it is not in the view yet.
bool Table::isEmpty()
{
    if (m_state == TableState::Insert)
        return false;
    ensureView();
    return m_rows.empty();
}

// Counts the rows of the view, so within the range and the filter in force.
int Table::recordCount()
{
    ensureView();
    return int(m_rows.size());
}

// Counted from 1; an empty view gives 0.
int Table::recNo()
{
    ensureView();
    return m_pos + 1;
}

void Table::setRecNo(int n)
{
    checkBrowseMode();
    ensureView();
    if (n >= 1 && n <= int(m_rows.size())) {
        m_eof = false;
        setCurrentIndex(n - 1, true);
    }
}

void Table::refresh()
{
    checkBrowseMode();
    requireActive();
    // Without this, requery would keep the loaded record when the row stays the same, and its old
    // values with it.
    m_recLoaded = false;
    m_anchorRow = m_recRow;
    requery();
    notifyReset();
}

void Table::invalidate()
{
    // the current row may be gone: the re-query keeps it as anchor or takes the nearest
    m_viewValid = false;
    m_recLoaded = false;
    m_head.clear();
    m_block.clear();
    m_stmts.clear();
    forgetViewStatements();
    m_blockStmt.reset();
    notifyReset();
}

// Takes in a change made through another cursor on the same table. A plain update costs a stale
// mark and a notice; a change that may add, remove or move rows makes the view be read again.
void Table::externalChange(qint64 rowid, Change kind)
{
    if (m_viewValid) {
        const int pos = positionOf(rowid);
        // The row is only marked as not held, and its values are read again when somebody asks for
        // them.
        for (Store* st : {&m_head, &m_block})
            if (st->cs && pos >= st->first && pos < st->first + st->count)
                st->ok[size_t(pos - st->first)] = 0;
    }
    if (rowid == m_recRow && m_state == TableState::Browse)
        m_recLoaded = false;
    // The cursor that wrote judged by its own index and filter. Here its changed fields are
    // checked against this cursor's, by name, as the two definitions are separate. Outside a post
    // t_origine is null and the kind stays as given.
    if (kind == Change::Update && t_origine && t_origine->m_def.fields.size() == int(t_origine->m_changed.size()))
        for (int i = 0; i < t_origine->m_def.fields.size(); ++i)
            if (t_origine->m_changed[size_t(i)] && viewDependsOn(m_def.fieldIndex(t_origine->m_def.fields[i].name)))
                kind = Change::UpdateView;
    if (kind == Change::Update) {
        if (rowid == m_recRow)
            notifyRecord();
        if (const int pos = m_viewValid ? positionOf(rowid) : -1; pos >= 0)
            notifyRow(pos);
        return;
    }
    m_anchorRow = m_recRow;
    followView();
}

bool Table::observed() const
{
    return !m_observers.empty() && m_disabled == 0;
}

// Compares the row lists before and after a requery and reports the smallest change it recognises:
// one row in, one row out, one row moved, or else a reset.
void Table::followView()
{
    // Observers learn of the rows that came, went or moved; a cursor nobody observes reads
    // its view again on first use, as does one in edit or insert state once it is back.
    if (!observed()) {
        m_viewValid = false;
        m_viewPending = false;
        notifyReset();
        return;
    }
    if (m_state != TableState::Browse) {
        m_viewPending = true;
        return;
    }
    m_viewPending = false;
    // the rows the observers have: those of the last view read
    const std::vector<qint64> prima = m_rows;
    requery();
    const std::vector<qint64>& dopo = m_rows;
    if (prima == dopo)
        return;
    // The common start and the common end are stripped, leaving the part that differs. From 1 2 3
    // 4 to 1 2 9 3 4 nothing is left of the old list and one row of the new one, so row 2 is
    // reported as inserted.
    size_t p = 0;
    while (p < prima.size() && p < dopo.size() && prima[p] == dopo[p])
        ++p;
    size_t fp = prima.size(), fd = dopo.size();
    while (fp > p && fd > p && prima[fp - 1] == dopo[fd - 1]) {
        --fp;
        --fd;
    }
    const size_t np = fp - p, nd = fd - p;
    if (np == 0 && nd == 1) {
        notifyInserted(int(p));
    } else if (np == 1 && nd == 0) {
        notifyRemoved(int(p));
    } else if (np == nd && np >= 1 && prima[p] == dopo[fd - 1]
               && std::equal(prima.begin() + std::ptrdiff_t(p) + 1, prima.begin() + std::ptrdiff_t(fp), dopo.begin() + std::ptrdiff_t(p))) {
        // From 1 2 3 4 to 1 3 4 2 this reports position 1 as removed and position 3 as inserted.
        // The second position counts in the list after the removal.
        notifyRemoved(int(p)); // a row moved down
        notifyInserted(int(fd - 1));
    } else if (np == nd && np >= 1 && prima[fp - 1] == dopo[p]
               && std::equal(prima.begin() + std::ptrdiff_t(p), prima.begin() + std::ptrdiff_t(fp) - 1, dopo.begin() + std::ptrdiff_t(p) + 1)) {
        // From 1 2 3 4 to 1 4 2 3 this reports position 3 as removed and position 1 as inserted.
        notifyRemoved(int(fp - 1)); // a row moved up
        notifyInserted(int(p));
    } else {
        notifyReset();
    }
}

// Ends an edit before the cursor moves or the view changes: a changed record is saved, an
// untouched one dropped. Moving off a row can therefore write, and can fail as post does.
void Table::checkBrowseMode()
{
    if (m_state == TableState::Edit || m_state == TableState::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void Table::edit()
{
    requireActive();
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return;
    ensureView();
    // With no row to edit, a new record is started instead.
    if (m_recRow == 0) {
        insert();
        return;
    }
    // The buffer needs every field, while the stores hold just those read so far.
    loadRecord();
    m_buf = m_rec;
    m_changed.assign(m_def.fields.size(), false);
    m_modified = false;
    m_state = TableState::Edit;
}

void Table::startInsert(bool copia)
{
    requireActive();
    checkBrowseMode();
    if (copia) {
        ensureView();
        if (m_recRow != 0)
            loadRecord();
        m_buf = m_recRow != 0 ? m_rec : QVector<QVariant>(m_def.fields.size());
        // The copy must get a number of its own, so the field is left null and post leaves it out
        // of the INSERT.
        if (m_autoIncField >= 0)
            m_buf[m_autoIncField] = QVariant();
        m_changed.assign(m_def.fields.size(), false);
        for (int i = 0; i < m_buf.size(); ++i)
            m_changed[size_t(i)] = !m_buf[i].isNull();
        // A copy counts as modified at once, so checkBrowseMode posts it, whereas a blank insert
        // nobody touched is cancelled.
        m_modified = true;
    } else {
        m_buf = QVector<QVariant>(m_def.fields.size());
        m_changed.assign(m_def.fields.size(), false);
        m_modified = false;
    }
    // m_recRow still names the row that was current before, and cancel goes back to it.
    m_state = TableState::Insert;
    notifyRecord();
}

void Table::insert() { startInsert(false); }
void Table::append() { startInsert(false); }
void Table::insertCopy() { startInsert(true); }

// Writes the buffer, then tells the other cursors, then brings this view up to date, and fires
// AfterPost last. If the write throws, the state and the buffer are unchanged and the edit can go
// on.
void Table::post()
{
    requireActive();
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    bool cambiaVista = false;
    if (m_state == TableState::Insert) {
        QStringList cols, qs;
        QVariantList vals;
        for (int i = 0; i < m_def.fields.size(); ++i) {
            // Null fields are left out, so the defaults of the columns apply. With nothing filled
            // in, DEFAULT VALUES is used, as an empty column list is not valid SQL.
            if (m_buf[i].isNull())
                continue;
            cols << m_quoted[i];
            qs << "?";
            vals << toStorage(m_def.fields[i].type, m_buf[i]);
        }
        const QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteId(m_def.name))
                                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteId(m_def.name), cols.join(", "), qs.join(", "));
        Statement& st = cached(sql);
        st.bindAll(vals);
        st.exec();
        // Read straight after the insert: another insert on the same connection, perhaps made by a
        // handler, would change it.
        const qint64 row = sqlite3_last_insert_rowid(m_db->handle());
        if (m_autoIncField >= 0) {
            m_buf[m_autoIncField] = row;
            m_lastAutoInc = row;
        }
        m_recRow = row;
        cambiaVista = true;
    } else {
        QStringList set;
        QVariantList vals;
        for (int i = 0; i < m_def.fields.size(); ++i) {
            // Fields not assigned are left alone, so a change made to them elsewhere since edit is
            // not overwritten. When nothing was assigned, no UPDATE runs.
            if (!m_changed[size_t(i)])
                continue;
            set << m_quoted[i] + " = ?";
            vals << toStorage(m_def.fields[i].type, m_buf[i]);
            cambiaVista = cambiaVista || viewDependsOn(i);
        }
        if (!set.isEmpty()) {
            vals << m_recRow;
            Statement& st = cached(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteId(m_def.name), set.join(", ")));
            st.bindAll(vals);
            st.exec();
        }
    }
    const bool inserito = m_state == TableState::Insert;
    m_rec = m_buf;
    m_recLoaded = true;
    // Not after an insert: m_pos is still that of the previous row, and its stored values would be
    // overwritten.
    if (!inserito)
        storeCurrent();
    m_buf.clear();
    m_modified = false;
    m_state = TableState::Browse;
    {
        // the other cursors look at the fields changed: their order or filter may differ
        const Table* prima = t_origine;
        t_origine = this;
        try {
            m_db->notifyChange(m_def.name, m_recRow, int(inserito ? Change::Insert : (cambiaVista ? Change::UpdateView : Change::Update)), this);
        } catch (...) {
            t_origine = prima;
            throw;
        }
        t_origine = prima;
    }
    // A change that arrived from another cursor during the edit was put off by followView and is
    // caught up here.
    const bool segue = cambiaVista || m_viewPending;
    if (segue) {
        m_anchorRow = m_recRow;
        followView();
    }
    m_db->writeDone();
    fire(TableEvent::AfterPost);
    notifyRecord();
    if (segue)
        notifyCurrent();
}

// m_rec was not touched by the edit, so dropping the buffer is enough to return to the old values.
void Table::cancel()
{
    requireActive();
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    m_buf.clear();
    m_modified = false;
    m_state = TableState::Browse;
    if (m_viewPending) {
        m_anchorRow = m_recRow;
        followView();
    }
    notifyRecord();
}

// During an insert there is nothing to delete, so the new record is just dropped. Otherwise the
// row is taken out of the lists by hand, which spares a query of the whole view.
void Table::deleteRecord()
{
    requireActive();
    if (m_state == TableState::Insert) {
        cancel();
        return;
    }
    if (m_state == TableState::Edit)
        cancel();
    ensureView();
    if (m_recRow == 0)
        throw ErroreDatabase(QStringLiteral("Nessun record da eliminare nella tabella %1").arg(m_name));
    // Fired while the row still exists and is current; a handler that throws prevents the
    // deletion.
    fire(TableEvent::BeforeDelete);
    Statement& st = cached(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteId(m_def.name)));
    st.bind(1, m_recRow);
    st.exec();
    m_db->notifyChange(m_def.name, m_recRow, int(Change::Delete), this);
    int pos = positionOf(m_recRow);
    const int tolta = pos;
    if (pos >= 0) {
        m_rows.erase(m_rows.begin() + pos);
        m_posOf.clear();
        m_head.erase(pos);
        m_block.erase(pos);
    } else {
        pos = m_pos;
    }
    // The cursor goes to the row that followed, or to the new last one: deleting position 4 of
    // five rows leaves position 3 current.
    if (m_rows.empty())
        pos = -1;
    else
        pos = std::clamp(pos, 0, int(m_rows.size()) - 1);
    m_pos = pos;
    m_recRow = pos >= 0 ? m_rows[size_t(pos)] : 0;
    m_recLoaded = false;
    m_eof = m_rows.empty();
    m_db->writeDone();
    fire(TableEvent::AfterDelete);
    fire(TableEvent::AfterScroll);
    if (tolta >= 0 && m_viewValid) {
        notifyRemoved(tolta);
        notifyCurrent();
    } else {
        notifyReset();
    }
}

// Limits the view to index keys from da to a, both included, and goes to the first row. Either
// list may be shorter than the index.
void Table::setRange(const QVariantList& da, const QVariantList& a)
{
    requireActive();
    checkBrowseMode();
    if (!m_index || m_index->fields.isEmpty())
        throw ErroreDatabase(QStringLiteral("La tabella %1 non ha un indice per l'intervallo").arg(m_name));
    m_hasRange = true;
    m_rangeFrom = da;
    m_rangeTo = a;
    // Without a known row requery has no anchor, so the cursor does not cling to the row it was on
    // before.
    m_recRow = 0;
    m_pos = 0;
    requery();
    setCurrentIndex(m_rows.empty() ? -1 : 0, false);
    m_eof = m_rows.empty();
    fire(TableEvent::AfterScroll);
    notifyReset();
}

// The current row is kept and becomes the anchor when the view is next read.
void Table::cancelRange()
{
    requireActive();
    checkBrowseMode();
    if (!m_hasRange)
        return;
    m_hasRange = false;
    m_viewValid = false; // read again on first use
    m_eof = false;
    fire(TableEvent::AfterScroll);
    notifyReset();
}

// Finds the first match in view order, within the range and the filter in force. When there is
// none, false is returned and the cursor stays where it was.
bool Table::locate(const QStringList& campi, const QVariantList& valori, LocateOptions opt)
{
    requireActive();
    checkBrowseMode();
    ensureView();
    if (campi.size() != valori.size())
        throw ErroreDatabase(QStringLiteral("Ricerca con un numero di valori diverso dai campi"));
    QVariantList params;
    QString where = whereSql(params);
    QStringList cond;
    for (int i = 0; i < campi.size(); ++i) {
        const FieldDef* fd = m_def.field(campi[i]);
        if (!fd)
            throw ErroreDatabase(QStringLiteral("Campo %1 non trovato nella tabella %2").arg(campi[i], m_name));
        const QString c = quoteId(fd->name);
        const QVariant v = toStorage(fd->type, valori[i]);
        const QString coll = opt.caseInsensitive && isText(fd->type) ? QStringLiteral(" COLLATE NOCASE") : QString();
        if (v.isNull()) {
            // Searching for an empty text finds both null and '' in the column.
            cond << (isText(fd->type) ? "COALESCE(" + c + ", '') = ''" : c + " IS NULL");
        } else if (opt.partialKey && isText(fd->type)) {
            // The value is bound twice, for its length and for the comparison: "ROS" finds "ROSSI"
            // because the first three characters are equal.
            cond << "substr(" + c + ", 1, length(?)) = ?" + coll;
            params << v << v;
        } else {
            cond << c + " = ?" + coll;
            params << v;
        }
    }
    where += (where.isEmpty() ? " WHERE " : " AND ") + cond.join(" AND ");
    Statement& st = cached(QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3 LIMIT 1").arg(quoteId(m_def.name), where, orderSql()));
    st.bindAll(params);
    int trovato = -1;
    // The match must also be in the row list held here; a row that is not there cannot be made
    // current.
    while (trovato < 0 && st.step())
        trovato = positionOf(st.columnInt(0));
    st.reset();
    if (trovato < 0)
        return false;
    m_eof = false;
    setCurrentIndex(trovato, true);
    return true;
}

// Fewer values than index fields search on the leading fields, and surplus values are ignored.
// Case counts as it does in the index.
bool Table::findKey(const QVariantList& valori)
{
    requireActive();
    if (!m_index)
        throw ErroreDatabase(QStringLiteral("La tabella %1 non ha un indice per la ricerca").arg(m_name));
    const int k = std::min<int>(int(valori.size()), int(m_index->fields.size()));
    LocateOptions opt;
    opt.caseInsensitive = m_index->caseInsensitive;
    return locate(m_index->fields.mid(0, k), valori.mid(0, k), opt);
}

// A bookmark is the rowid, so it survives a change of order; it can be reached as long as the row
// is in the view.
qint64 Table::bookmark() const
{
    return m_recRow;
}

bool Table::bookmarkValid(qint64 b)
{
    ensureView();
    return b != 0 && positionOf(b) >= 0;
}

void Table::gotoBookmark(qint64 b)
{
    checkBrowseMode();
    ensureView();
    const int pos = positionOf(b);
    if (pos < 0)
        throw ErroreDatabase(QStringLiteral("Record non trovato nella tabella %1").arg(m_name));
    m_eof = false;
    setCurrentIndex(pos, true);
}

void Table::setFilter(const Filter& f)
{
    m_filter = f;
    // The statement key records that a filter is on, not which one, so the old statements must go.
    forgetViewStatements();
    m_filterParams.clear();
    // Needs the field definitions; on a closed table open does this instead.
    if (active() && !m_filter.isEmpty())
        m_filter.toSql(m_def, m_filterParams);
    if (active() && m_filtered) {
        checkBrowseMode();
        requery();
        setCurrentIndex(m_rows.empty() ? -1 : 0, false);
        m_eof = m_rows.empty();
        fire(TableEvent::AfterScroll);
        notifyReset();
    }
}

void Table::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    // The statements can stay, as the filter has its own bit in their key, but the fields the view
    // depends on must be worked out again.
    m_viewFieldsStale = true;
    if (active()) {
        checkBrowseMode();
        requery();
        setCurrentIndex(m_rows.empty() ? -1 : 0, false);
        m_eof = m_rows.empty();
        fire(TableEvent::AfterScroll);
        notifyReset();
    }
}

int Table::fieldIndexOrThrow(const QString& campo) const
{
    const int i = m_def.fieldIndex(campo);
    if (i < 0)
        throw ErroreDatabase(QStringLiteral("Campo %1 non trovato nella tabella %2").arg(campo, m_name));
    return i;
}

// A field has one handler: a new one takes the place of the old, whose Connection then reports
// itself as not connected. An empty function removes the handler.
Connection Table::onChange(const QString& campo, FieldEvent fn)
{
    const int i = fieldIndexOrThrow(campo);
    if (!fn) {
        m_handlers->onChange.erase(i);
        return {};
    }
    const quint64 id = m_handlers->nextId++;
    m_handlers->onChange[i] = {id, std::make_shared<const FieldEvent>(std::move(fn))};
    return Connection(m_handlers, id);
}

bool Table::hasOnChange(const QString& campo) const
{
    const int i = m_def.fieldIndex(campo);
    if (i < 0 || !m_handlers->onChange.count(i))
        return false;
    auto it = m_handlers->fieldSuspended.find(i);
    return it == m_handlers->fieldSuspended.end() || it->second == 0;
}

// Handlers are kept by field index, and the name is looked up in the definition that open reads.
void Table::setOnGetText(const QString& campo, GetTextFn fn)
{
    const int i = m_def.fieldIndex(campo);
    if (i < 0)
        throw ErroreDatabase(QStringLiteral("Campo %1 non trovato nella tabella %2").arg(campo, m_name));
    if (fn)
        m_onGetText.insert(i, std::move(fn));
    else
        m_onGetText.remove(i);
}

Table::GetTextFn Table::onGetText(int campo) const
{
    return m_onGetText.value(campo);
}

void Table::disableControls()
{
    ++m_disabled;
}

// Only the call that matches the outermost disableControls sends the reset, which stands for the
// notices held back meanwhile. Surplus calls do nothing.
void Table::enableControls()
{
    if (m_disabled > 0 && --m_disabled == 0) {
        for (auto* o : std::vector<TableObserver*>(m_observers))
            o->tableReset(*this);
    }
}

// Adding the same observer twice has no effect, so it gets each notice once. The link is entered
// on both sides so that whichever dies first can remove it.
void Table::addObserver(TableObserver* o)
{
    if (std::find(m_observers.begin(), m_observers.end(), o) == m_observers.end()) {
        m_observers.push_back(o);
        o->m_observed.push_back(this);
    }
}

void Table::removeObserver(TableObserver* o)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), o), m_observers.end());
    o->m_observed.erase(std::remove(o->m_observed.begin(), o->m_observed.end(), this), o->m_observed.end());
}

template <typename Notice>
void Table::notifyEach(Notice notice)
{
    // while suspended nothing is sent: enableControls resets the observers anyway
    if (m_disabled > 0)
        return;
    // Runs over a copy because a notice may change the list, and looks up each observer again
    // before calling it.
    for (auto* o : std::vector<TableObserver*>(m_observers))
        if (observerAlive(o))
            notice(*o);
}

void Table::notifyReset()
{
    notifyEach([&](TableObserver& o) { o.tableReset(*this); });
}

void Table::notifyInserted(int pos)
{
    notifyEach([&](TableObserver& o) { o.rowInserted(*this, pos); });
}

void Table::notifyRemoved(int pos)
{
    notifyEach([&](TableObserver& o) { o.rowRemoved(*this, pos); });
}

void Table::notifyRow(int pos)
{
    notifyEach([&](TableObserver& o) { o.rowChanged(*this, pos); });
}

bool Table::observerAlive(TableObserver* o) const
{
    // an observer may leave (or be destroyed by) the notice of one before it
    return std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end();
}

void Table::notifyCurrent()
{
    notifyEach([&](TableObserver& o) { o.currentChanged(*this); });
}

void Table::notifyRecord()
{
    notifyEach([&](TableObserver& o) { o.recordChanged(*this); });
}

// True for fields of the index and of an active filter, as found by the last requery; a negative
// index gives false.
bool Table::viewDependsOn(int campo) const
{
    return campo >= 0 && size_t(campo) < m_viewFields.size() && m_viewFields[size_t(campo)];
}

Database::Version Table::userVersion()
{
    return Database::forTable(m_folder, m_name)->userVersion(m_name);
}

void Table::emptyTable()
{
    auto db = m_db ? m_db : Database::forTable(m_folder, m_name);
    db->emptyTable(m_name);
}

// Holds the handlers, not the table, so the count can still be lowered if the table is destroyed
// before the guard.
EventDetach::EventDetach(Table& t, TableEvent e) : m_h(t.m_handlers), m_e(e)
{
    ++m_h->suspended[int(e)];
}

EventDetach::~EventDetach()
{
    --m_h->suspended[int(m_e)];
}

FieldEventDetach::FieldEventDetach(Table& t, const QStringList& campi) : m_h(t.m_handlers)
{
    // The names are resolved before a counter is raised. An unknown one throws from the
    // constructor, the destructor does not run then, and counters already raised would stay so.
    for (const auto& c : campi)
        m_fields.push_back(t.fieldIndexOrThrow(c));
    for (int i : m_fields)
        ++m_h->fieldSuspended[i];
}

FieldEventDetach::~FieldEventDetach()
{
    for (int i : m_fields)
        --m_h->fieldSuspended[i];
}

} // namespace vx::db

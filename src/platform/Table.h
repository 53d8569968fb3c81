#pragma once
#include "platform/Database.h"
#include "platform/Filter.h"
#include "platform/Schema.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <type_traits>
#include <vector>

namespace vx::db {

class Table;

enum class TableState { Inactive, Browse, Edit, Insert };

// A handle on one field of the current record of a table.
class Field {
public:
    Field(Table* t, int i) : m_t(t), m_i(i) {}
    const QString& name() const;
    FieldType type() const;
    int size() const;
    int scale() const;
    int index() const { return m_i; }
    Table& table() const { return *m_t; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }
    Field& operator=(const QVariant& v)
    {
        setValue(v);
        return *this;
    }
    Field& operator=(const QString& s)
    {
        setValue(s);
        return *this;
    }
    Field& operator=(const char* s)
    {
        setValue(s ? QVariant(QString::fromUtf8(s)) : QVariant());
        return *this;
    }
    // Numbers and Booleans by value: a plain 0 is a number, not a null text pointer.
    template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
    Field& operator=(T v)
    {
        setValue(QVariant::fromValue(v));
        return *this;
    }
    // A Field is a handle: copying one copies the handle, and assigning one field to
    // another is refused (write t["A"] = t["B"].value() to copy a value).
    Field(const Field&) = default;
    Field& operator=(const Field&) = delete;

    // Text for display (through the table's display handler, when set) or for editing.
    QString displayText() const;
    QString editText() const;

private:
    Table* m_t;
    int m_i;
};

enum class TableEvent { AfterPost, BeforeDelete, AfterDelete, AfterScroll };

namespace detail {
struct Handlers;
}

// The attachment of one handler to a table: the handler is detached when the connection is
// destroyed or told to (disconnect). It outlives its table harmlessly.
class Connection {
public:
    Connection() = default;
    ~Connection() { disconnect(); }
    Connection(Connection&& o) noexcept;
    Connection& operator=(Connection&& o) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void disconnect();
    bool connected() const;

private:
    friend class Table;
    Connection(std::weak_ptr<detail::Handlers> h, quint64 id) : m_h(std::move(h)), m_id(id) {}
    std::weak_ptr<detail::Handlers> m_h;
    quint64 m_id = 0;
};

// Grids and other views follow a table through this interface.
// An observer leaves every table it observes when it is destroyed, and a table leaves
// its observers when it is destroyed, whichever goes first.
class TableObserver {
public:
    TableObserver() = default;
    TableObserver(const TableObserver&) = delete;
    TableObserver& operator=(const TableObserver&) = delete;
    virtual ~TableObserver();
    // True while the table exists and this observer is attached to it.
    bool observes(const Table& t) const;
    virtual void tableReset(Table& t) = 0;     // rows, order or range changed
    virtual void currentChanged(Table& t) = 0; // another record became current
    virtual void recordChanged(Table& t) = 0;  // the current record's values changed
    // One row came into the view at this position, or left it (a row that moves leaves
    // and comes back); another cursor changed the values of the row at this position.
    // Observers that only follow whole views reset on the first two.
    virtual void rowInserted(Table& t, int pos);
    virtual void rowRemoved(Table& t, int pos);
    virtual void rowChanged(Table& t, int pos);

private:
    friend class Table;
    std::vector<Table*> m_observed;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// Cursor on one table of a folder database: index order, ranges, locate,
// edit/insert/post, events.
class Table {
public:
    using Event = std::function<void(Table&)>;
    using FieldEvent = std::function<void(Field)>;
    using GetTextFn = std::function<QString(const Field&, bool display)>;

    Table();
    Table(const QString& cartella, const QString& nome, const QString& indice = {});
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    void setDatabaseName(const QString& cartella);
    const QString& databaseName() const { return m_folder; }
    // Opened (and looked for by exists) through the folder's read-only database
    // (Database::forFolderReadOnly); set before open.
    void setReadOnly(bool solaLettura);
    bool readOnly() const { return m_readOnly; }
    void setTableName(const QString& nome);
    const QString& tableName() const { return m_name; }
    bool exists();

    void open();
    void close();
    bool active() const { return m_state != TableState::Inactive; }
    TableState state() const { return m_state; }
    void setIndexName(const QString& nome);
    QStringList indexFields() const;

    const TableDef& definition() const { return m_def; }
    std::shared_ptr<Database> database() const { return m_db; }
    int fieldCount() const { return m_def.fields.size(); }
    Field field(int i) { return Field(this, i); }
    Field fieldByName(const QString& nome);
    std::optional<Field> findField(const QString& nome);
    bool hasField(const QString& nome) const { return indexOfField(nome) >= 0; }
    Field operator[](const QString& nome) { return fieldByName(nome); }

    // Navigation.
    void first();
    void last();
    bool next();
    bool prior();
    bool eof();
    bool isEmpty();
    int recordCount();
    int recNo(); // 1-based, 0 when empty
    void setRecNo(int n);
    void refresh();

    // Editing. Navigation and range changes post a pending edit first.
    void edit();
    void append();
    void insertCopy(); // new record holding a copy of the current one (autoinc excluded)
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();

    // Ranges on the leading fields of the current index, bounds included.
    void setRange(const QVariantList& da, const QVariantList& a);
    void cancelRange();
    bool hasRange() const { return m_hasRange; }

    bool locate(const QStringList& campi, const QVariantList& valori, LocateOptions opt = {});
    bool locate(const QString& campo, const QVariant& valore, LocateOptions opt = {})
    {
        return locate(QStringList{campo}, QVariantList{valore}, opt);
    }
    bool findKey(const QVariantList& valori);

    qint64 bookmark() const;
    bool bookmarkValid(qint64 b);
    void gotoBookmark(qint64 b);

    void setFilter(const Filter& f);
    void setFiltered(bool on);

    // Events: handlers run in the order they were attached, while their connection lasts.
    [[nodiscard]] Connection on(TableEvent e, Event fn);
    // A field has one change handler: a new one replaces the one before.
    [[nodiscard]] Connection onChange(const QString& campo, FieldEvent fn);
    // True when a handler is attached and not suspended.
    bool hasHandler(TableEvent e) const;
    bool hasOnChange(const QString& campo) const;
    // Runs the handlers of an event (e.g. after-scroll, after a stretch with it detached).
    void fire(TableEvent e);
    void setOnGetText(const QString& campo, GetTextFn fn);

    bool controlsDisabled() const { return m_disabled > 0; }
    void addObserver(TableObserver* o);
    void removeObserver(TableObserver* o);

    // Value of the autoinc field assigned by the last insert posted through this cursor.
    qint64 lastAutoInc() const { return m_lastAutoInc; }
    Database::Version userVersion();
    void emptyTable();
    qint64 rowIdAt(int pos)
    {
        ensureView();
        return pos >= 0 && pos < int(m_rows.size()) ? m_rows[size_t(pos)] : 0;
    }
    int positionOfRow(qint64 rowid)
    {
        ensureView();
        return positionOf(rowid);
    }
    // Runs fn with the row of this id current, for reading its fields only: no event or
    // notice, and position, record and state are as before afterwards (a pending edit of
    // the current row is what fn reads of it). False when the row is not in the view.
    bool readRow(qint64 rowid, const std::function<void(Table&)>& fn);

    enum class Change { Insert, Update, UpdateView, Delete };

private:
    friend class Field;
    friend class Database;
    friend class EventDetach;
    friend class FieldEventDetach;
    friend class ControlsDisabled;

    // Called by the database after a rollback or a structure change.
    void invalidate();
    // Called by the database when another cursor changed a row of the same table.
    void externalChange(qint64 rowid, Change kind);
    QVariant fieldValue(int i);
    // The value held for a field of the current record, valid until the cursor's next use.
    const QVariant& fieldRef(int i);
    void setFieldValue(int i, const QVariant& v);
    GetTextFn onGetText(int campo) const;
    void disableControls();
    void enableControls();
    void insert();

    // Fields selected by the view's statements, with each field's slot among them.
    struct ColumnSet {
        std::vector<int> cols;
        std::vector<int> slot; // per field: position in cols, -1 when not selected
        QString sql;           // ", " and the quoted names, "" when none
    };
    // Values of the selected fields for consecutive rows of the view.
    struct Store {
        std::shared_ptr<const ColumnSet> cs;
        int first = 0;
        int count = 0;
        std::vector<QVariant> vals; // count rows of cs->cols.size() values
        std::vector<char> ok;       // row still valid
        const QVariant* find(int pos, int field) const;
        void erase(int pos);
        void clear();
    };

    void requireActive() const;
    void ensureView();
    void requery();
    qint64 currentRow();
    void loadRecord();
    void readBlock(int primo);
    void updateColumns();
    Statement& viewStatement();
    const QVariant* storedValue(int field);
    void storeCurrent();
    QString whereSql(QVariantList& params) const;
    QString orderSql() const;
    QVariant fromStorage(int i, const QVariant& raw) const;
    QVariant decode(const Statement& st, int col, int field) const;
    QVariant normalize(int i, const QVariant& v) const;
    int positionOf(qint64 rowid);
    void setCurrentIndex(int pos, bool scroll);
    void forgetViewStatements();
    void notifyReset();
    void notifyCurrent();
    void notifyRecord();
    template <typename Notice>
    void notifyEach(Notice notice);
    void notifyInserted(int pos);
    void notifyRemoved(int pos);
    void notifyRow(int pos);
    bool observerAlive(TableObserver* o) const;
    bool observed() const;
    void followView();
    bool viewDependsOn(int campo) const;
    void startInsert(bool copia);
    int fieldIndexOrThrow(const QString& campo) const;
    int indexOfField(const QString& nome) const;

    QString m_folder;
    QString m_name;
    QString m_indexName;
    bool m_readOnly = false;
    std::shared_ptr<Database> m_db;
    TableDef m_def;
    const IndexDef* m_index = nullptr;
    int m_autoIncField = -1;
    TableState m_state = TableState::Inactive;

    bool m_hasRange = false;
    QVariantList m_rangeFrom, m_rangeTo;
    Filter m_filter;
    bool m_filtered = false;

    std::vector<qint64> m_rows;
    std::unordered_map<qint64, int> m_posOf;
    bool m_viewValid = false;
    bool m_viewPending = false; // observers wait for the view of a cursor back in browse state
    int m_pos = -1;
    bool m_eof = true;
    qint64 m_anchorRow = 0; // row to keep current across a re-query

    QVector<QVariant> m_rec; // every field of the current row, when m_recLoaded
    qint64 m_recRow = 0;
    bool m_recLoaded = false;
    QVector<QVariant> m_buf;
    std::vector<bool> m_changed;
    bool m_modified = false;
    qint64 m_lastAutoInc = 0;

    std::unique_ptr<Statement> m_selRow;
    QString m_colsSql;
    QStringList m_quoted; // quoted field names, in field order
    QHash<QString, int> m_fieldNames;
    Statement& cached(const QString& sql);
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_stmts;
    // A walk decodes only the fields read through this cursor: the view's statements select
    // them (the set grows when another field is read; its rows are read whole meanwhile).
    std::vector<char> m_used;
    bool m_usedGrew = false;
    std::shared_ptr<const ColumnSet> m_colset;
    // View statements by range shape, built once per shape and column set.
    std::unordered_map<quint32, std::unique_ptr<Statement>> m_viewStmts;
    QVariantList m_viewParams;
    std::unique_ptr<Statement> m_blockStmt;
    QVariantList m_filterParams;
    Store m_head;  // the first rows of the view, read with it
    Store m_block; // rows read later, a block at a time
    static constexpr size_t kCacheMax = 512;
    std::shared_ptr<detail::Handlers> m_handlers;
    QHash<int, GetTextFn> m_onGetText;
    int m_disabled = 0;
    std::vector<TableObserver*> m_observers;
    std::vector<bool> m_viewFields;
    bool m_viewFieldsStale = true;
    std::vector<const FieldDef*> m_indexDefs; // of the current index's fields
};

// Suspends the handlers of an event for the length of a scope.
class EventDetach {
public:
    EventDetach(Table& t, TableEvent e);
    ~EventDetach();
    EventDetach(const EventDetach&) = delete;
    EventDetach& operator=(const EventDetach&) = delete;

private:
    std::shared_ptr<detail::Handlers> m_h;
    TableEvent m_e;
};

// Suspends the change handlers of some fields for the length of a scope.
class FieldEventDetach {
public:
    FieldEventDetach(Table& t, const QStringList& campi);
    ~FieldEventDetach();
    FieldEventDetach(const FieldEventDetach&) = delete;
    FieldEventDetach& operator=(const FieldEventDetach&) = delete;

private:
    std::shared_ptr<detail::Handlers> m_h;
    std::vector<int> m_fields;
};

// Suspends the observers (grids) of a table for the length of a scope.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Table& t) : m_t(t) { m_t.disableControls(); }
    ~ControlsDisabled() { m_t.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Table& m_t;
};

} // namespace vx::db

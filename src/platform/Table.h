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
    // t["A"] = t["B"] copies the value, as with the original engine's fields.
    Field& operator=(const Field& o)
    {
        setValue(o.value());
        return *this;
    }
    Field(const Field&) = default;

    // Text for display (through the table's display handler, when set) or for editing.
    QString displayText() const;
    QString editText() const;

private:
    Table* m_t;
    int m_i;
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

private:
    friend class Table;
    std::vector<Table*> m_observed;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// Cursor on one table of a folder database, with the semantics of the original
// desktop database engine: index order, ranges, locate, edit/insert/post, events.
class Table {
public:
    using Event = std::function<void(Table&)>;
    using FieldEvent = std::function<void(Field)>;
    using GetTextFn = std::function<QString(const Field&, bool display)>;
    using RecordFilter = std::function<bool(Table&)>;

    Table() = default;
    Table(const QString& cartella, const QString& nome, const QString& indice = {});
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    void setDatabaseName(const QString& cartella);
    const QString& databaseName() const { return m_folder; }
    void setTableName(const QString& nome);
    const QString& tableName() const { return m_name; }
    bool exists();

    void open();
    void close();
    bool active() const { return m_state != TableState::Inactive; }
    TableState state() const { return m_state; }
    void setIndexName(const QString& nome);
    const QString& indexName() const { return m_indexName; }
    QStringList indexFields() const;

    const TableDef& definition() const { return m_def; }
    std::shared_ptr<Database> database() const { return m_db; }
    int fieldCount() const { return m_def.fields.size(); }
    Field field(int i) { return Field(this, i); }
    Field fieldByName(const QString& nome);
    std::optional<Field> findField(const QString& nome);
    bool hasField(const QString& nome) const { return m_def.fieldIndex(nome) >= 0; }
    Field operator[](const QString& nome) { return fieldByName(nome); }

    // Navigation.
    void first();
    void last();
    bool next();
    bool prior();
    int moveBy(int n);
    bool eof();
    bool bof();
    bool isEmpty();
    int recordCount();
    int recNo(); // 1-based, 0 when empty
    void setRecNo(int n);
    void refresh();

    // Editing. Navigation and range changes post a pending edit first.
    void edit();
    void insert();
    void append();
    void insertCopy(); // new record holding a copy of the current one (autoinc excluded)
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();
    bool modified() const { return m_modified; }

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
    void findNearest(const QVariantList& valori);

    qint64 bookmark() const;
    bool bookmarkValid(qint64 b);
    void gotoBookmark(qint64 b);

    void setFilter(const Filter& f);
    const Filter& filter() const { return m_filter; }
    void setRecordFilter(RecordFilter fn); // evaluated in C++ on each record
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    Event beforePost, afterPost, beforeDelete, afterDelete, afterScroll, afterOpen;
    void setOnChange(const QString& campo, FieldEvent fn);
    FieldEvent onChange(const QString& campo) const;
    void setOnGetText(const QString& campo, GetTextFn fn);
    GetTextFn onGetText(const QString& campo) const;

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }
    void addObserver(TableObserver* o);
    void removeObserver(TableObserver* o);

    // Value of the autoinc field assigned by the last insert posted through this cursor.
    qint64 lastAutoInc() const { return m_lastAutoInc; }
    Database::Version userVersion();
    void emptyTable();
    qint64 currentRowId() { return currentRow(); }
    // Values of the record at a position of the view (0-based), for grids: the cursor
    // does not move and no event fires. Null values when the position is outside the view.
    QVector<QVariant> recordAt(int pos);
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

    // Called by the database after a rollback or a structure change.
    void invalidate();
    enum class Change { Insert, Update, UpdateView, Delete };
    // Called by the database when another cursor changed a row of the same table.
    void externalChange(qint64 rowid, Change kind);

    // Internal, used by Field.
    QVariant fieldValue(int i);
    void setFieldValue(int i, const QVariant& v);

private:
    friend class Field;
    void requireActive() const;
    void ensureView();
    void requery();
    qint64 currentRow();
    void loadRecord();
    void readBlock(int primo);
    QString whereSql(QVariantList& params) const;
    QString orderSql() const;
    QVariant fromStorage(int i, const QVariant& raw) const;
    QVariant normalize(int i, const QVariant& v) const;
    bool passesRecordFilter(qint64 rowid);
    int positionOf(qint64 rowid);
    void setCurrentIndex(int pos, bool scroll);
    void fireScroll();
    void notifyReset();
    void notifyCurrent();
    void notifyRecord();
    bool viewDependsOn(int campo) const;
    void startInsert(bool copia);

    QString m_folder;
    QString m_name;
    QString m_indexName;
    std::shared_ptr<Database> m_db;
    TableDef m_def;
    const IndexDef* m_index = nullptr;
    int m_autoIncField = -1;
    TableState m_state = TableState::Inactive;

    bool m_hasRange = false;
    QVariantList m_rangeFrom, m_rangeTo;
    Filter m_filter;
    RecordFilter m_recordFilter;
    bool m_filtered = false;

    std::vector<qint64> m_rows;
    std::unordered_map<qint64, int> m_posOf;
    bool m_viewValid = false;
    int m_pos = -1;
    bool m_bof = true, m_eof = true;
    qint64 m_anchorRow = 0; // row to keep current across a re-query

    QVector<QVariant> m_rec;
    qint64 m_recRow = 0;
    bool m_recLoaded = false;
    QVector<QVariant> m_buf;
    std::vector<bool> m_changed;
    bool m_modified = false;
    qint64 m_lastAutoInc = 0;

    std::unique_ptr<Statement> m_selRow;
    QString m_colsSql;
    QStringList m_quoted; // quoted field names, in field order
    Statement& cached(const QString& sql);
    std::unordered_map<std::string, std::unique_ptr<Statement>> m_stmts;
    // Records of a small view, read together with it.
    std::unordered_map<qint64, QVector<QVariant>> m_cache;
    static constexpr size_t kCacheMax = 512;
    QHash<int, FieldEvent> m_onChange;
    QHash<int, GetTextFn> m_onGetText;
    int m_disabled = 0;
    std::vector<TableObserver*> m_observers;
    std::vector<bool> m_viewFields;
};

// Detaches an event for the length of a scope and attaches it again afterwards.
class EventDetach {
public:
    explicit EventDetach(Table::Event& ev) : m_ev(ev), m_saved(std::move(ev)) { m_ev = nullptr; }
    ~EventDetach() { m_ev = std::move(m_saved); }
    EventDetach(const EventDetach&) = delete;
    EventDetach& operator=(const EventDetach&) = delete;

private:
    Table::Event& m_ev;
    Table::Event m_saved;
};

class FieldEventDetach {
public:
    FieldEventDetach(Table& t, const QStringList& campi);
    ~FieldEventDetach();
    FieldEventDetach(const FieldEventDetach&) = delete;
    FieldEventDetach& operator=(const FieldEventDetach&) = delete;

private:
    Table& m_t;
    QList<QPair<QString, Table::FieldEvent>> m_saved;
};

// Suspends the observers (grids) of a table for the length of a scope.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Table& t) : m_t(t) { m_t.disableControls(); }
    ~ControlsDisabled() { m_t.enableControls(); }

private:
    Table& m_t;
};

} // namespace vx::db

#pragma once
#include "platform/Table.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

namespace vx {

// What a grid column shows: the field's display text (read-only), or a value of a kind shown
// and typed in the Italian formats (editable in place).
enum class TipoColonna { Testo, Numero, Data, Intero, Elenco };

// A column of a grid: a field of the table or a text computed from the current record.
struct ColonnaGriglia {
    QString campo;  // field name; empty for a computed column
    QString titolo; // caption
    std::function<QString(db::Table& tabella)> testo; // computed text (the table is on the row)
    int larghezza = 0; // preferred width in pixels, 0 = by content
    TipoColonna tipo = TipoColonna::Testo;
};

// An editable column of a period grid.
struct ColonnaPeriodo {
    using Tipo = TipoColonna;
    QString campo;
    QString titolo;
    Tipo tipo = Tipo::Numero;
    operator ColonnaGriglia() const { return {campo, titolo, {}, 0, tipo}; }
};

// Rows of a db::Table for a grid, in the table's order within its range and filter. The
// model follows the table as one of its observers and reads only the rows that are shown,
// by row id, when they are asked for (the table's cursor does not move and no event runs).
// Rows that come, go or change are signalled one by one, so that the grid keeps its
// selection and scroll position; a change of range, filter or order resets it. The columns
// of a kind other than Testo are edited in place: the typed text is read in its kind's
// format and posted to the table's row (edit, value, post).
class ModelloTabella : public QAbstractTableModel, public db::TableObserver {
    Q_OBJECT
public:
    ModelloTabella(db::Table& tabella, QList<ColonnaGriglia> colonne, QObject* parent = nullptr);
    ModelloTabella(db::Table& tabella, const QList<ColonnaPeriodo>& colonne, QObject* parent = nullptr);
    ~ModelloTabella() override;

    db::Table& tabella() const { return m_tabella; }
    const QList<ColonnaGriglia>& colonne() const { return m_colonne; }
    int colonna(const QString& campo) const;

    // Items of the list columns (Elenco); only they are accepted.
    QStringList voci;
    // Extra rule: the cell can be edited (row, column); none = every editable cell.
    std::function<bool(int riga, int colonna)> modificabile;
    // Background of cells that cannot be edited by the rule.
    QColor sfondoBloccato;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valore, int ruolo = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

    // Bookmark (row id) of a row, 0 when out of range; row of a bookmark, -1 when not shown.
    qint64 segnalibro(int riga) const;
    int riga(qint64 segnalibro) const;
    // Row of the table's current record; -1 without one.
    int rigaCorrente() const;
    // True while rows come or go: a grid's current row that moves meanwhile is not a move
    // of the user, and the table is not made to follow it.
    bool aggiornando() const { return m_aggiornando; }
    // Value of a column's field on a row.
    QVariant valore(int riga, const QString& campo) const;

    // Takes the table's rows again (their values are read when shown).
    void ricarica();

    // Text of a value of a kind, and the value of a typed text (false when it is not one).
    static QString Testo(TipoColonna tipo, const QVariant& v);
    static bool Leggi(TipoColonna tipo, const QString& testo, QVariant& valore);

    // db::TableObserver
    void tableReset(db::Table& t) override;
    void currentChanged(db::Table& t) override;
    void recordChanged(db::Table& t) override;
    void rowInserted(db::Table& t, int pos) override;
    void rowRemoved(db::Table& t, int pos) override;
    void rowChanged(db::Table& t, int pos) override;

signals:
    // The table's current record moved to this row (-1: none).
    void rigaCorrenteCambiata(int riga);

private:
    struct Riga {
        QStringList testi;
        QVector<signed char> spunte; // -1 not a Boolean column, else 0/1
        QVector<QVariant> valori;
    };
    const Riga& leggi(int riga) const;
    void dimentica(int riga);

    db::Table& m_tabella;
    QList<ColonnaGriglia> m_colonne;
    std::vector<qint64> m_ids;
    mutable QHash<qint64, Riga> m_lette;
    bool m_aggiornando = false;
};

} // namespace vx

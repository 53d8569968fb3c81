#pragma once
#include "platform/Table.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>

namespace vx {

// A column of a grid: a field of the table (its display text) or a text computed from the
// current record.
struct ColonnaGriglia {
    QString campo;  // field name; empty for a computed column
    QString titolo; // caption
    std::function<QString(db::Table& tabella)> testo; // computed text (the table is on the row)
    int larghezza = 0; // preferred width in pixels, 0 = by content
};

// Rows of a db::Table for a grid, in the table's order within its range and filter. The
// model follows the table as one of its observers: a reset reads the rows again, a change
// of the current record's values updates that row, a move of the current record is
// signalled so that the grid can follow. The table's own cursor is used to read the rows,
// with its after-scroll handler detached and its observers suspended, and is put back
// where it was; while the table is in edit or insert state the rows are read again only
// once it is back in browse state.
class ModelloTabella : public QAbstractTableModel, public db::TableObserver {
    Q_OBJECT
public:
    ModelloTabella(db::Table& tabella, QList<ColonnaGriglia> colonne, QObject* parent = nullptr);
    ~ModelloTabella() override;

    db::Table& tabella() const { return m_tabella; }
    const QList<ColonnaGriglia>& colonne() const { return m_colonne; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

    // Bookmark (row id) of a row, 0 when out of range; row of a bookmark, -1 when not shown.
    qint64 segnalibro(int riga) const;
    int riga(qint64 segnalibro) const;
    // Row of the table's current record; -1 without one.
    int rigaCorrente() const;

    // Reads the rows again.
    void ricarica();

    // db::TableObserver
    void tableReset(db::Table& t) override;
    void currentChanged(db::Table& t) override;
    void recordChanged(db::Table& t) override;

signals:
    // The table's current record moved to this row (-1: none).
    void rigaCorrenteCambiata(int riga);

private:
    struct Riga {
        qint64 id = 0;
        QStringList testi;
        QVector<signed char> spunte; // -1 not a Boolean column, else 0/1
    };
    Riga leggiRiga();
    void indicizza();

    db::Table& m_tabella;
    QList<ColonnaGriglia> m_colonne;
    QVector<Riga> m_righe;
    QHash<qint64, int> m_indice;
    bool m_daRicaricare = false;
};

} // namespace vx

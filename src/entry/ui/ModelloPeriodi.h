#pragma once
#include "platform/Table.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QVector>
#include <functional>

namespace vx {

// A column of a period grid.
struct ColonnaPeriodo {
    enum class Tipo { Numero, Data, Intero, Elenco };
    QString campo;
    QString titolo;
    Tipo tipo = Tipo::Numero;
};

// Editable rows of a small table (the in-memory period copies) for a grid: every row is
// read at each reset; an edit goes to the table's row (edit, value, post). Numbers and dates
// are shown and typed in the Italian formats; an empty text clears the field.
class ModelloPeriodi : public QAbstractTableModel, public db::TableObserver {
    Q_OBJECT
public:
    ModelloPeriodi(db::Table& tabella, QList<ColonnaPeriodo> colonne, QObject* parent = nullptr);
    ~ModelloPeriodi() override;

    db::Table& tabella() const { return m_tabella; }
    const QList<ColonnaPeriodo>& colonne() const { return m_colonne; }
    int colonna(const QString& campo) const;

    // Items of the list columns (Tipo::Elenco); only they are accepted.
    QStringList voci;
    // Extra rule: the cell can be edited (row, column); none = every cell.
    std::function<bool(int riga, int colonna)> modificabile;
    // Background of cells that cannot be edited by the rule.
    QColor sfondoBloccato;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valore, int ruolo = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

    qint64 segnalibro(int riga) const;
    int riga(qint64 segnalibro) const;
    // Value of a field on a row, as read.
    QVariant valore(int riga, const QString& campo) const;
    void ricarica();

    // Text of a value in a column, and the value of a typed text (false when it is not one).
    static QString Testo(ColonnaPeriodo::Tipo tipo, const QVariant& v);
    static bool Leggi(ColonnaPeriodo::Tipo tipo, const QString& testo, QVariant& valore);

    void tableReset(db::Table& t) override;
    void currentChanged(db::Table& t) override;
    void recordChanged(db::Table& t) override;

signals:
    void rigaCorrenteCambiata(int riga);

private:
    struct Riga {
        qint64 id = 0;
        QVector<QVariant> valori;
    };

    db::Table& m_tabella;
    QList<ColonnaPeriodo> m_colonne;
    QVector<Riga> m_righe;
    bool m_inLettura = false;
};

} // namespace vx

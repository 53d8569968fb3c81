/*
 * Feeds Qt views from a db::Table through an ordered list of row identities, so that a view row is
 * a position in that list. Cell contents are read from the table only when a row is first asked
 * for, then kept under the row's identity until it changes or the store fills up. Edits go the
 * other way: typed text is parsed, the table is moved to the row and the field is posted. The
 * table's notifications keep the list in step with its view and tell the attached views what to
 * redraw.
 */
#include "core/ui/ModelloTabella.h"

#include "core/Routines.h"
#include "platform/Formati.h"

#include <QBrush>

namespace vx {

namespace {

// Decides alignment for Testo columns, whose column type says nothing about the field behind them;
// data() asks it with the field's own type.
bool Destra(db::FieldType t)
{
    return t == db::FieldType::Integer || t == db::FieldType::Float || t == db::FieldType::Decimal
           || t == db::FieldType::AutoInc;
}

// Rows whose values are kept; beyond, the ones read before are forgotten.
constexpr int kRigheLette = 2000;

} // namespace

ModelloTabella::ModelloTabella(db::Table& tabella, QList<ColonnaGriglia> colonne, QObject* parent)
    : QAbstractTableModel(parent), m_tabella(tabella), m_colonne(std::move(colonne))
{
    // The table is held by reference, so it must stay alive as long as the model is in use.
    m_tabella.addObserver(this);
    ricarica();
}

ModelloTabella::ModelloTabella(db::Table& tabella, const QList<ColonnaPeriodo>& colonne, QObject* parent)
    : ModelloTabella(tabella, QList<ColonnaGriglia>(colonne.begin(), colonne.end()), parent)
{
}

ModelloTabella::~ModelloTabella() = default; // the observer base leaves the table

// Exact, case-sensitive match; with duplicate field names the first column wins, and -1 means
// none.
int ModelloTabella::colonna(const QString& campo) const
{
    for (int i = 0; i < m_colonne.size(); ++i)
        if (m_colonne[i].campo == campo)
            return i;
    return -1;
}

int ModelloTabella::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children, hence 0 rows and 0
    // columns below them.
    return parent.isValid() ? 0 : int(m_ids.size());
}

int ModelloTabella::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_colonne.size());
}

QString ModelloTabella::Testo(TipoColonna tipo, const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (tipo) {
    case TipoColonna::Numero:
        return Formati::formatta(v.toDouble(), FormatoNumero::Generale, 15, 0);
    case TipoColonna::Data:
        return Formati::data(v.toDate());
    case TipoColonna::Intero:
        return QString::number(v.toLongLong());
    case TipoColonna::Testo:
    case TipoColonna::Elenco:
        return v.toString();
    }
    return {};
}

// Turns typed text into a field value. On false, valore is left untouched; blank text succeeds
// with a null value, which is how a cell gets cleared.
bool ModelloTabella::Leggi(TipoColonna tipo, const QString& testo, QVariant& valore)
{
    const QString t = testo.trimmed();
    if (t.isEmpty()) {
        valore = QVariant();
        return true;
    }
    switch (tipo) {
    case TipoColonna::Numero: {
        QString s = t;
        // A dot is taken as the decimal sign whatever the separator in use: with a comma
        // separator, "12.5" is read as "12,5". A dot therefore can't group thousands here; "1.234"
        // becomes "1,234".
        s.replace(u'.', Formati::SeparatoreDecimale);
        const auto n = Formati::leggiNumero(s);
        if (!n)
            return false;
        valore = *n;
        return true;
    }
    case TipoColonna::Data: {
        QDate d;
        // True with an invalid date rejects the entry outright; only text that CompletaData
        // doesn't take goes on to the ordinary date parsing.
        if (CompletaData(t, d)) {
            if (!d.isValid())
                return false;
            valore = d;
            return true;
        }
        const auto letta = Formati::leggiData(t);
        if (!letta)
            return false;
        valore = *letta;
        return true;
    }
    case TipoColonna::Intero: {
        const auto n = Formati::leggiIntero(t);
        if (!n)
            return false;
        valore = *n;
        return true;
    }
    case TipoColonna::Testo:
    case TipoColonna::Elenco:
        valore = t;
        return true;
    }
    return false;
}

// Returns the row's contents, reading them on first use. The reference points into the store, so
// use it before the next call, which may empty or rearrange that store.
const ModelloTabella::Riga& ModelloTabella::leggi(int riga) const
{
    const qint64 id = m_ids[size_t(riga)];
    if (auto it = m_lette.constFind(id); it != m_lette.constEnd())
        return *it;
    // The whole store is dropped instead of single rows: with 2000 rows kept, reading one more
    // empties it and leaves just the new one.
    if (m_lette.size() >= kRigheLette)
        m_lette.clear();
    Riga r;
    r.testi.reserve(m_colonne.size());
    r.spunte.reserve(m_colonne.size());
    r.valori.reserve(m_colonne.size());
    // Appends exactly one entry per column to each of the three lists, so a column number indexes
    // them all. A spunta of -1 means no check box, 0 unchecked, 1 checked.
    const auto leggiCampi = [&](db::Table& t) {
        for (const ColonnaGriglia& c : m_colonne) {
            signed char spunta = -1;
            QString testo;
            QVariant valore;
            // A column with its own text function has no raw value: its entry in valori stays
            // null.
            if (c.testo) {
                testo = c.testo(t);
            } else if (auto campo = t.findField(c.campo)) {
                valore = campo->value();
                if (c.tipo != TipoColonna::Testo)
                    testo = Testo(c.tipo, valore);
                else if (campo->type() == db::FieldType::Boolean)
                    spunta = campo->asBoolean() ? 1 : 0;
                else
                    testo = campo->displayText();
            }
            r.testi << testo;
            r.spunte << spunta;
            r.valori << valore;
        }
    };
    bool letta = false;
    if (m_tabella.active()) {
        try {
            letta = m_tabella.readRow(id, leggiCampi);
        } catch (const std::exception& e) {
            qWarning("Riga della griglia di %s non letta: %s", qPrintable(m_tabella.tableName()), e.what());
        }
    }
    // A failure halfway can leave the lists short, so the row is rebuilt blank at full width. The
    // blank row is kept too, which avoids a new failing read at every repaint until the row is
    // forgotten.
    if (!letta || r.testi.size() != m_colonne.size()) {
        r = Riga();
        r.testi = QStringList(QList<QString>(m_colonne.size()));
        r.spunte = QVector<signed char>(m_colonne.size(), -1);
        r.valori = QVector<QVariant>(m_colonne.size());
    }
    return *m_lette.insert(id, std::move(r));
}

QVariant ModelloTabella::data(const QModelIndex& indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= int(m_ids.size()) || indice.column() >= m_colonne.size())
        return {};
    const int c = indice.column();
    const ColonnaGriglia& col = m_colonne[c];
    switch (ruolo) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::EditRole: {
        const Riga& r = leggi(indice.row());
        // A cell with a check box gives no text, so the Boolean shows only through CheckStateRole.
        return r.spunte[c] >= 0 ? QVariant() : QVariant(r.testi[c]);
    }
    case Qt::CheckStateRole: {
        const Riga& r = leggi(indice.row());
        return r.spunte[c] >= 0 ? QVariant(r.spunte[c] ? Qt::Checked : Qt::Unchecked) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        bool destra = col.tipo == TipoColonna::Numero || col.tipo == TipoColonna::Intero;
        if (col.tipo == TipoColonna::Testo) {
            const db::FieldDef* f = m_tabella.active() ? m_tabella.definition().field(col.campo) : nullptr;
            destra = f && Destra(f->type);
        }
        return QVariant::fromValue(Qt::AlignVCenter | (destra ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::BackgroundRole:
        // The locked colour needs both the modificabile callback and a valid sfondoBloccato; Testo
        // columns never get it.
        if (col.tipo != TipoColonna::Testo && modificabile && sfondoBloccato.isValid()
            && !modificabile(indice.row(), indice.column()))
            return QBrush(sfondoBloccato);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags ModelloTabella::flags(const QModelIndex& indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    // Without a modificabile callback, every column other than Testo can be edited.
    if (indice.isValid() && indice.column() < m_colonne.size() && m_colonne[indice.column()].tipo != TipoColonna::Testo
        && (!modificabile || modificabile(indice.row(), indice.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModelloTabella::setData(const QModelIndex& indice, const QVariant& valore, int ruolo)
{
    if (ruolo != Qt::EditRole || !indice.isValid() || indice.row() >= int(m_ids.size()) || indice.column() >= m_colonne.size())
        return false;
    const ColonnaGriglia& c = m_colonne[indice.column()];
    if (c.tipo == TipoColonna::Testo)
        return false;
    QVariant v;
    if (!Leggi(c.tipo, valore.toString(), v))
        return false;
    // An Elenco entry must match one of voci exactly, but blank is accepted and stores null.
    if (c.tipo == TipoColonna::Elenco && !v.isNull() && !voci.contains(v.toString()))
        return false;
    const qint64 id = m_ids[size_t(indice.row())];
    if (!m_tabella.bookmarkValid(id))
        return false;
    // The write goes to the table's current record, so the move must come first; it also leaves
    // the table on the edited row. No dataChanged is emitted here: recordChanged and rowChanged do
    // that when the table notifies.
    m_tabella.gotoBookmark(id);
    m_tabella.edit();
    m_tabella[c.campo] = v;
    m_tabella.post(); // no-op when a change handler posted already
    return true;
}

QVariant ModelloTabella::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < m_colonne.size())
        return m_colonne[sezione].titolo;
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
}

qint64 ModelloTabella::segnalibro(int riga) const
{
    return riga >= 0 && riga < int(m_ids.size()) ? m_ids[size_t(riga)] : 0;
}

// Finds the view row of an identity, -1 when it isn't listed; 0 stands for no row, as in
// segnalibro().
int ModelloTabella::riga(qint64 segnalibro) const
{
    if (segnalibro == 0)
        return -1;
    if (m_tabella.active()) {
        // the table's own lookup, when its view is the one shown
        const int p = m_tabella.positionOfRow(segnalibro);
        // The table's position counts only if this list holds the same identity there, since the
        // two can differ while a change is being notified. Otherwise the list is searched from the
        // start.
        if (p >= 0 && p < int(m_ids.size()) && m_ids[size_t(p)] == segnalibro)
            return p;
    }
    const auto it = std::find(m_ids.begin(), m_ids.end(), segnalibro);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

int ModelloTabella::rigaCorrente() const
{
    if (!m_tabella.active())
        return -1;
    return riga(m_tabella.bookmark());
}

// Gives the raw field value, not the displayed text; null for an unknown column, a row out of
// range or a row that couldn't be read.
QVariant ModelloTabella::valore(int riga, const QString& campo) const
{
    const int c = colonna(campo);
    if (riga < 0 || riga >= int(m_ids.size()) || c < 0)
        return {};
    return leggi(riga).valori[c];
}

// Drops only the stored contents; the row stays listed and is read again at the next request.
void ModelloTabella::dimentica(int riga)
{
    if (riga >= 0 && riga < int(m_ids.size()))
        m_lette.remove(m_ids[size_t(riga)]);
}

void ModelloTabella::ricarica()
{
    // The identities are collected before the reset begins, so an error from the table leaves the
    // old list whole and no reset half open. A closed table gives an empty list.
    std::vector<qint64> ids;
    if (m_tabella.active()) {
        const int n = m_tabella.recordCount();
        ids.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            ids.push_back(m_tabella.rowIdAt(i));
    }
    m_aggiornando = true;
    beginResetModel();
    m_ids = std::move(ids);
    m_lette.clear();
    endResetModel();
    m_aggiornando = false;
    // Views lose their current index in a reset, so the current row is announced again, as -1 if
    // there is none.
    emit rigaCorrenteCambiata(rigaCorrente());
}

void ModelloTabella::tableReset(db::Table&)
{
    // an observer must not fail the table operation that notified it
    try {
        ricarica();
    } catch (const std::exception& e) {
        qWarning("Griglia di %s non aggiornata: %s", qPrintable(m_tabella.tableName()), e.what());
        // After a failed reload the grid is emptied, since the old identities may no longer match
        // the table.
        beginResetModel();
        m_ids.clear();
        m_lette.clear();
        endResetModel();
    }
}

void ModelloTabella::currentChanged(db::Table&)
{
    emit rigaCorrenteCambiata(rigaCorrente());
}

void ModelloTabella::recordChanged(db::Table& t)
{
    if (!t.active())
        return;
    // This notification carries no position, so the current row is taken; a record not in the list
    // yet is ignored.
    const int r = rigaCorrente();
    if (r < 0)
        return;
    dimentica(r);
    emit dataChanged(index(r, 0), index(r, int(m_colonne.size()) - 1));
}

void ModelloTabella::rowInserted(db::Table& t, int pos)
{
    const qint64 id = t.rowIdAt(pos);
    // A position equal to the row count is an append: with 5 rows, 5 is accepted and 6 causes a
    // full reload, as does a missing identity.
    if (pos < 0 || pos > int(m_ids.size()) || id == 0) {
        tableReset(t);
        return;
    }
    m_aggiornando = true;
    beginInsertRows({}, pos, pos);
    m_ids.insert(m_ids.begin() + pos, id);
    // Drops contents that may have been stored earlier under the same identity.
    m_lette.remove(id);
    endInsertRows();
    m_aggiornando = false;
}

void ModelloTabella::rowRemoved(db::Table& t, int pos)
{
    if (pos < 0 || pos >= int(m_ids.size())) {
        tableReset(t);
        return;
    }
    m_aggiornando = true;
    beginRemoveRows({}, pos, pos);
    // Must precede the erase, after which this position holds the next row's identity or none.
    m_lette.remove(m_ids[size_t(pos)]);
    m_ids.erase(m_ids.begin() + pos);
    endRemoveRows();
    m_aggiornando = false;
}

void ModelloTabella::rowChanged(db::Table&, int pos)
{
    // Unlike an insertion or removal, an unknown position needs no reload, because the list of
    // rows hasn't changed.
    if (pos < 0 || pos >= int(m_ids.size()))
        return;
    dimentica(pos);
    emit dataChanged(index(pos, 0), index(pos, int(m_colonne.size()) - 1));
}

} // namespace vx

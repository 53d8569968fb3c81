/*
 * Keeps a snapshot of the table's rows in m_righe and serves a grid from it, so painting never
 * moves the table's cursor. Edits take the opposite path: the typed text is parsed, written to the
 * table through the row's bookmark, and the snapshot is rebuilt. Table notifications also lead to
 * a rebuild or to a new current row, except while the model itself is scanning, which m_inLettura
 * marks. Row numbers hold only until the next rebuild; bookmarks tie a row to its record.
 */
#include "entry/ui/ModelloPeriodi.h"

#include "core/Routines.h"
#include "entry/AzioniGriglia.h"
#include "platform/Errors.h"
#include "platform/Formati.h"

#include <QBrush>

namespace vx {

using db::Table;
using Tipo = ColonnaPeriodo::Tipo;

ModelloPeriodi::ModelloPeriodi(Table& tabella, QList<ColonnaPeriodo> colonne, QObject* parent)
    : QAbstractTableModel(parent), m_tabella(tabella), m_colonne(std::move(colonne))
{
    // The model holds only a reference, so the table must outlive it. Registering comes before the
    // first read.
    m_tabella.addObserver(this);
    ricarica();
}

ModelloPeriodi::~ModelloPeriodi() = default; // the observer base leaves the table

int ModelloPeriodi::colonna(const QString& campo) const
{
    for (int i = 0; i < m_colonne.size(); ++i)
        if (m_colonne[i].campo == campo)
            return i;
    return -1;
}

int ModelloPeriodi::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_righe.size()); }
int ModelloPeriodi::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_colonne.size()); }

QString ModelloPeriodi::Testo(Tipo tipo, const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (tipo) {
    case Tipo::Numero:
        return Formati::formatta(v.toDouble(), FormatoNumero::Generale, 15, 0);
    case Tipo::Data:
        return Formati::data(v.toDate());
    case Tipo::Intero:
        return QString::number(v.toLongLong());
    case Tipo::Elenco:
        return v.toString();
    }
    return {};
}

bool ModelloPeriodi::Leggi(Tipo tipo, const QString& testo, QVariant& valore)
{
    const QString t = testo.trimmed();
    if (t.isEmpty()) {
        valore = QVariant();
        return true;
    }
    switch (tipo) {
    case Tipo::Numero: {
        QString s = t;
        // A typed point counts as the decimal separator: with a comma as separator, "33.5" is read
        // as "33,5". A point is therefore not accepted as a thousands mark.
        s.replace(u'.', Formati::SeparatoreDecimale);
        const auto n = Formati::leggiNumero(s);
        if (!n)
            return false;
        valore = *n;
        return true;
    }
    case Tipo::Data: {
        QDate d;
        // A true result means CompletaData has dealt with the text, so an invalid date is refused
        // here and not tried again by the full parser below.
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
    case Tipo::Intero: {
        const auto n = Formati::leggiIntero(t);
        if (!n)
            return false;
        valore = *n;
        return true;
    }
    case Tipo::Elenco:
        // Any text passes at this stage, since this static method has no access to voci; setData
        // checks membership.
        valore = t;
        return true;
    }
    return false;
}

QVariant ModelloPeriodi::data(const QModelIndex& indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= m_righe.size() || indice.column() >= m_colonne.size())
        return {};
    const QVariant& v = m_righe[indice.row()].valori[indice.column()];
    const Tipo tipo = m_colonne[indice.column()].tipo;
    switch (ruolo) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Testo(tipo, v);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter
                                   | (tipo == Tipo::Numero || tipo == Tipo::Intero ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
        // Both the rule and a valid colour are needed; without either the cell keeps the view's
        // normal background.
        if (modificabile && sfondoBloccato.isValid() && !modificabile(indice.row(), indice.column()))
            return QBrush(sfondoBloccato);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags ModelloPeriodi::flags(const QModelIndex& indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    // The editing rule takes effect here, through the flag a view looks at before it opens an
    // editor.
    if (indice.isValid() && (!modificabile || modificabile(indice.row(), indice.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModelloPeriodi::setData(const QModelIndex& indice, const QVariant& valore, int ruolo)
{
    if (ruolo != Qt::EditRole || !indice.isValid() || indice.row() >= m_righe.size())
        return false;
    const ColonnaPeriodo& c = m_colonne[indice.column()];
    QVariant v;
    if (!Leggi(c.tipo, valore.toString(), v))
        return false;
    // A null value skips the list check, so a list cell can be cleared even when voci has no empty
    // item.
    if (c.tipo == Tipo::Elenco && !v.isNull() && !voci.contains(v.toString()))
        return false;
    const qint64 id = m_righe[indice.row()].id;
    // The snapshot may name a row that has since left the table; the edit is then refused before
    // the cursor moves.
    if (!m_tabella.bookmarkValid(id))
        return false;
    m_tabella.gotoBookmark(id);
    m_tabella.edit();
    m_tabella[c.campo] = v;
    m_tabella.post(); // no-op when a change handler posted already
    // While the row is in edit, recordChanged ignores its notifications, so the new values,
    // including those set by change handlers, are picked up here.
    ricarica();
    return true;
}

QVariant ModelloPeriodi::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < m_colonne.size())
        return m_colonne[sezione].titolo;
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
}

qint64 ModelloPeriodi::segnalibro(int riga) const { return riga >= 0 && riga < m_righe.size() ? m_righe[riga].id : 0; }

int ModelloPeriodi::riga(qint64 segnalibro) const
{
    for (int i = 0; i < m_righe.size(); ++i)
        if (m_righe[i].id == segnalibro)
            return i;
    return -1;
}

QVariant ModelloPeriodi::valore(int riga, const QString& campo) const
{
    const int c = colonna(campo);
    if (riga < 0 || riga >= m_righe.size() || c < 0)
        return {};
    return m_righe[riga].valori[c];
}

void ModelloPeriodi::ricarica()
{
    // Stops a nested call from starting a second reset inside the one in progress.
    if (m_inLettura)
        return;
    beginResetModel();
    m_righe.clear();
    // The rows are already cleared, so a table that is closed or not in Browse state gives an
    // empty model.
    if (m_tabella.active() && m_tabella.state() == db::TableState::Browse) {
        m_inLettura = true;
        try {
            // Declared inside the try block so that it is destroyed while m_inLettura is still
            // true: the notifications caused by putting the cursor back are ignored like those of
            // the scan.
            PosizioneMantenuta pos(m_tabella);
            for (m_tabella.first(); !m_tabella.eof(); m_tabella.next()) {
                Riga r;
                r.id = m_tabella.bookmark();
                for (const auto& c : m_colonne)
                    r.valori << m_tabella[c.campo].value();
                m_righe << r;
            }
        } catch (...) {
            m_inLettura = false;
            // The reset must be closed on failure too, or attached views would wait for its end;
            // rows read so far remain.
            endResetModel();
            throw;
        }
        m_inLettura = false;
    }
    endResetModel();
    // Sent after the reset, when row numbers are valid again; -1 means no current row in the
    // snapshot.
    emit rigaCorrenteCambiata(m_tabella.active() ? riga(m_tabella.bookmark()) : -1);
}

void ModelloPeriodi::tableReset(Table&)
{
    // With controls disabled a bulk operation would otherwise cause a full read at each step.
    if (!m_inLettura && !m_tabella.controlsDisabled())
        ricarica();
}

void ModelloPeriodi::currentChanged(Table&)
{
    if (!m_inLettura && m_tabella.active())
        emit rigaCorrenteCambiata(riga(m_tabella.bookmark()));
}

void ModelloPeriodi::recordChanged(Table&)
{
    if (!m_inLettura && !m_tabella.controlsDisabled() && m_tabella.active()
        && m_tabella.state() == db::TableState::Browse)
        ricarica();
}

} // namespace vx

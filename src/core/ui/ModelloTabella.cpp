#include "core/ui/ModelloTabella.h"

#include <QSet>

namespace vx {

namespace {

// Tables whose rows are being read right now: the notices that the reading itself causes
// (resuming the observers) are not taken as changes.
QSet<const db::Table*>& InLettura()
{
    static QSet<const db::Table*> tabelle;
    return tabelle;
}

bool Destra(db::FieldType t)
{
    return t == db::FieldType::Integer || t == db::FieldType::Float || t == db::FieldType::Decimal
           || t == db::FieldType::AutoInc;
}

} // namespace

ModelloTabella::ModelloTabella(db::Table& tabella, QList<ColonnaGriglia> colonne, QObject* parent)
    : QAbstractTableModel(parent), m_tabella(tabella), m_colonne(std::move(colonne))
{
    m_tabella.addObserver(this);
    ricarica();
}

ModelloTabella::~ModelloTabella() = default; // the observer base leaves the table

int ModelloTabella::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_righe.size());
}

int ModelloTabella::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_colonne.size());
}

QVariant ModelloTabella::data(const QModelIndex& indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= m_righe.size() || indice.column() >= m_colonne.size())
        return {};
    const Riga& r = m_righe[indice.row()];
    const int c = indice.column();
    switch (ruolo) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return r.spunte[c] >= 0 ? QVariant() : QVariant(r.testi[c]);
    case Qt::CheckStateRole:
        return r.spunte[c] >= 0 ? QVariant(r.spunte[c] ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole: {
        const db::FieldDef* f = m_tabella.active() ? m_tabella.definition().field(m_colonne[c].campo) : nullptr;
        return QVariant::fromValue(Qt::AlignVCenter | (f && Destra(f->type) ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant ModelloTabella::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < m_colonne.size())
        return m_colonne[sezione].titolo;
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
}

qint64 ModelloTabella::segnalibro(int riga) const
{
    return riga >= 0 && riga < m_righe.size() ? m_righe[riga].id : 0;
}

int ModelloTabella::riga(qint64 segnalibro) const
{
    return m_indice.value(segnalibro, -1);
}

int ModelloTabella::rigaCorrente() const
{
    if (!m_tabella.active())
        return -1;
    return riga(m_tabella.bookmark());
}

ModelloTabella::Riga ModelloTabella::leggiRiga()
{
    Riga r;
    r.id = m_tabella.bookmark();
    r.testi.reserve(m_colonne.size());
    r.spunte.reserve(m_colonne.size());
    for (const ColonnaGriglia& c : m_colonne) {
        signed char spunta = -1;
        QString testo;
        if (c.testo) {
            testo = c.testo(m_tabella);
        } else if (auto campo = m_tabella.findField(c.campo)) {
            if (campo->type() == db::FieldType::Boolean)
                spunta = campo->asBoolean() ? 1 : 0;
            else
                testo = campo->displayText();
        }
        r.testi << testo;
        r.spunte << spunta;
    }
    return r;
}

void ModelloTabella::indicizza()
{
    m_indice.clear();
    m_indice.reserve(m_righe.size());
    for (int i = 0; i < m_righe.size(); ++i)
        m_indice.insert(m_righe[i].id, i);
}

void ModelloTabella::ricarica()
{
    db::Table& t = m_tabella;
    if (InLettura().contains(&t))
        return;
    if (t.active() && t.state() != db::TableState::Browse) {
        m_daRicaricare = true;
        return;
    }
    m_daRicaricare = false;
    QVector<Riga> righe;
    if (t.active()) {
        InLettura().insert(&t);
        try {
            db::EventDetach scorrimento(t, db::TableEvent::AfterScroll);
            const int posizione = t.recNo();
            const qint64 segno = t.bookmark();
            const bool eof = t.eof();
            const bool bof = t.bof();
            db::ControlsDisabled sospesi(t);
            for (t.first(); !t.eof(); t.next())
                righe.push_back(leggiRiga());
            if (segno && t.bookmarkValid(segno))
                t.gotoBookmark(segno);
            else if (posizione > 0)
                t.setRecNo(posizione);
            // the end flags as they were (no move: only at the first or last row)
            if (eof && t.recNo() == t.recordCount())
                t.next();
            if (bof && t.recNo() <= 1)
                t.prior();
        } catch (...) {
            InLettura().remove(&t);
            throw;
        }
        InLettura().remove(&t);
    }
    beginResetModel();
    m_righe = std::move(righe);
    indicizza();
    endResetModel();
    emit rigaCorrenteCambiata(rigaCorrente());
}

void ModelloTabella::tableReset(db::Table&)
{
    // an observer must not fail the table operation that notified it
    try {
        ricarica();
    } catch (const std::exception& e) {
        qWarning("Griglia di %s non aggiornata: %s", qPrintable(m_tabella.tableName()), e.what());
        beginResetModel();
        m_righe.clear();
        m_indice.clear();
        endResetModel();
    }
}

void ModelloTabella::currentChanged(db::Table&)
{
    if (InLettura().contains(&m_tabella))
        return;
    emit rigaCorrenteCambiata(rigaCorrente());
}

void ModelloTabella::recordChanged(db::Table& t)
{
    if (InLettura().contains(&t))
        return;
    if (m_daRicaricare && t.state() == db::TableState::Browse) {
        tableReset(t);
        return;
    }
    if (t.state() == db::TableState::Insert)
        return;
    const int r = rigaCorrente();
    if (r < 0)
        return;
    try {
        m_righe[r] = leggiRiga();
    } catch (const std::exception& e) {
        qWarning("Riga della griglia di %s non aggiornata: %s", qPrintable(m_tabella.tableName()), e.what());
        return;
    }
    emit dataChanged(index(r, 0), index(r, int(m_colonne.size()) - 1));
}

} // namespace vx

/*
 * Adds typing and ticking in place to a table model, driven by sets of field names that are filled
 * through the two registration methods. A cell takes such an edit only when its column's field is
 * registered and the shared rule allows its row and column. flags() offers the edit, setData()
 * tests the same conditions again, and scrivi() posts the value to the table. Whatever is not
 * handled here falls through to ModelloTabella.
 */
#include "core/ui/ModelloModificabile.h"


#include <QBrush>

namespace vx {

void ModelloModificabile::testoModificabile(const QString& campo, bool maiuscolo)
{
    m_testo.insert(campo);
    if (maiuscolo)
        m_maiuscolo.insert(campo);
}

void ModelloModificabile::spuntaModificabile(const QString& campo) { m_spunta.insert(campo); }

bool ModelloModificabile::consentita(const QModelIndex& indice) const
{
    return !modificabile || modificabile(indice.row(), indice.column());
}

QVariant ModelloModificabile::data(const QModelIndex& indice, int ruolo) const
{
    if (ruolo == Qt::ForegroundRole && indice.isValid() && primoPiano) {
        const QColor c = primoPiano(indice.row(), indice.column());
        if (c.isValid())
            return QBrush(c);
    }
    if (ruolo == Qt::BackgroundRole && indice.isValid() && sfondo) {
        const QColor c = sfondo(indice.row(), indice.column());
        if (c.isValid())
            return QBrush(c);
    }
    // Reached only when sfondo gave no valid colour, so a custom background wins over the locked
    // one. Columns not registered here are left to the base class.
    if (ruolo == Qt::BackgroundRole && indice.isValid() && indice.column() < colonne().size()) {
        const QString& campo = colonne()[indice.column()].campo;
        if ((m_testo.contains(campo) || m_spunta.contains(campo)) && sfondoBloccato.isValid() && !consentita(indice))
            return QBrush(sfondoBloccato);
    }
    return ModelloTabella::data(indice, ruolo);
}

Qt::ItemFlags ModelloModificabile::flags(const QModelIndex& indice) const
{
    Qt::ItemFlags f = ModelloTabella::flags(indice);
    if (!indice.isValid() || indice.column() >= colonne().size())
        return f;
    const QString& campo = colonne()[indice.column()].campo;
    if (m_testo.contains(campo) && consentita(indice))
        f |= Qt::ItemIsEditable;
    if (m_spunta.contains(campo) && consentita(indice))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ModelloModificabile::scrivi(int riga, const QString& campo, const QVariant& valore)
{
    // A row out of range gives bookmark 0, and the write ends as false before the table is
    // touched.
    const qint64 id = segnalibro(riga);
    db::Table& t = tabella();
    if (!id || !t.active() || !t.bookmarkValid(id))
        return false;
    // The cursor must be on the row before edit(), which works on the current record.
    t.gotoBookmark(id);
    t.edit();
    t[campo] = valore;
    t.post();
    return true;
}

bool ModelloModificabile::setData(const QModelIndex& indice, const QVariant& valore, int ruolo)
{
    if (!indice.isValid() || indice.column() >= colonne().size())
        return false;
    const QString& campo = colonne()[indice.column()].campo;
    if (ruolo == Qt::EditRole && m_testo.contains(campo)) {
        if (!consentita(indice))
            return false;
        QString testo = valore.toString();
        if (m_maiuscolo.contains(campo))
            testo = testo.toUpper();
        // Cleared text is posted as a null value, not as an empty string; in an upper-cased column
        // "ab1" is posted as "AB1".
        return scrivi(indice.row(), campo, testo.isEmpty() ? QVariant() : QVariant(testo));
    }
    if (ruolo == Qt::CheckStateRole && m_spunta.contains(campo)) {
        if (!consentita(indice))
            return false;
        // Qt::Checked is 2, so 2 posts true, while 0 and 1 (partially checked) post false.
        return scrivi(indice.row(), campo, valore.toInt() == Qt::Checked);
    }
    return ModelloTabella::setData(indice, valore, ruolo);
}

} // namespace vx

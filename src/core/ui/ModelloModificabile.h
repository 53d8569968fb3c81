#pragma once
#include "core/ui/ModelloTabella.h"

#include <QSet>

namespace vx {

// A grid column of a field, of a kind, with a preferred width (0: by content).
inline ColonnaGriglia Colonna(const QString& campo, const QString& titolo, TipoColonna tipo = TipoColonna::Testo, int larghezza = 0)
{
    ColonnaGriglia c;
    c.campo = campo;
    c.titolo = titolo;
    c.tipo = tipo;
    c.larghezza = larghezza;
    return c;
}

// A table model whose text columns may also be typed in place (optionally upper-cased)
// and whose Boolean columns may be ticked in place; each change is posted at once. The
// other columns behave as in ModelloTabella, `modificabile` included.
class ModelloModificabile : public ModelloTabella {
    Q_OBJECT
public:
    using ModelloTabella::ModelloTabella;

    // Text columns (by field) typed in place; upper-cased when `maiuscolo`.
    void testoModificabile(const QString& campo, bool maiuscolo = false);
    // Boolean columns (by field) ticked in place.
    void spuntaModificabile(const QString& campo);
    // Background of a cell (row, column); an invalid colour: the usual one.
    std::function<QColor(int riga, int colonna)> sfondo;
    // Text colour of a cell; an invalid colour: the usual one.
    std::function<QColor(int riga, int colonna)> primoPiano;

    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valore, int ruolo = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

private:
    bool consentita(const QModelIndex& indice) const;
    bool scrivi(int riga, const QString& campo, const QVariant& valore);
    QSet<QString> m_testo, m_maiuscolo, m_spunta;
};

} // namespace vx

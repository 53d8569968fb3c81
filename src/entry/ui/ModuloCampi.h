#pragma once
#include "entry/ui/EditoriDati.h"

#include <QGridLayout>
#include <QString>

class QWidget;

namespace vx {

// Lays out labelled editors bound to the fields of one table, six grid columns a row, and
// keeps them loaded on the table's current record (a LegameTabella owned by `pagina`).
class ModuloCampi {
public:
    ModuloCampi(db::Table& tabella, QWidget* pagina, LegameTabella* legame = nullptr);

    LegameTabella* legame() const { return m_legame; }
    QGridLayout* griglia() const { return m_griglia; }

    DBEdit* edit(const QString& etichetta, const char* campo, int larghezza = 1, const QString& hint = {});
    DBCombo* combo(const QString& etichetta, const char* campo, const QStringList& voci, const QVariantList& valori = {},
                   int larghezza = 1);
    // A municipality lookup: the names of `comuni` (read when the list first opens).
    DBCombo* comune(const QString& etichetta, const char* campo, db::Table& comuni, const QString& hint, int larghezza = 2);
    DBCheck* check(const char* campo, const QString& testo, int larghezza = 2);
    DBMemo* memo(const QString& etichetta, const char* campo, int larghezza = 5);
    // A labelled widget of the caller's.
    void metti(const QString& etichetta, QWidget* w, int larghezza = 1);
    void aCapo();
    // Makes every editor read-only (and the combos and checks disabled).
    void solaLettura(bool attiva);

private:
    void aggiungi(LegameCampo* e, QWidget* w);
    db::Table& m_t;
    QWidget* m_pagina;
    LegameTabella* m_legame;
    QGridLayout* m_griglia;
    QList<QWidget*> m_editori;
    int m_r = 0, m_c = 0;
};

// The names of the municipalities of a table, in its order (its position is kept).
QStringList NomiComuni(db::Table& comuni);

} // namespace vx

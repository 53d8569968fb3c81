#include "entry/ui/ModuloCampi.h"

#include "entry/AzioniGriglia.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vx {

QStringList NomiComuni(db::Table& comuni)
{
    QStringList nomi;
    if (!comuni.active())
        return nomi;
    PosizioneMantenuta pos(comuni);
    for (comuni.first(); !comuni.eof(); comuni.next())
        nomi << comuni[QStringLiteral("COMUNE")].asString();
    return nomi;
}

ModuloCampi::ModuloCampi(db::Table& tabella, QWidget* pagina, LegameTabella* legame)
    : m_t(tabella), m_pagina(pagina), m_legame(legame ? legame : new LegameTabella(tabella, pagina)), m_griglia(new QGridLayout)
{
    auto* v = qobject_cast<QBoxLayout*>(pagina->layout());
    if (!v)
        v = new QVBoxLayout(pagina);
    v->addLayout(m_griglia);
}

void ModuloCampi::metti(const QString& etichetta, QWidget* w, int larghezza)
{
    if (m_c + 1 + larghezza > 6)
        aCapo();
    if (!etichetta.isEmpty()) {
        auto* l = new QLabel(etichetta, m_pagina);
        l->setBuddy(w);
        m_griglia->addWidget(l, m_r, m_c);
    }
    m_griglia->addWidget(w, m_r, m_c + 1, 1, larghezza);
    m_c += 1 + larghezza;
}

void ModuloCampi::aCapo()
{
    if (m_c > 0) {
        ++m_r;
        m_c = 0;
    }
}

void ModuloCampi::aggiungi(LegameCampo* e, QWidget* w)
{
    m_legame->aggiungi(e);
    m_editori << w;
}

DBEdit* ModuloCampi::edit(const QString& etichetta, const char* campo, int larghezza, const QString& hint)
{
    auto* e = new DBEdit(m_t, QString::fromLatin1(campo), m_pagina);
    e->setObjectName(QStringLiteral("cxDBTextEdit") + QString::fromLatin1(campo));
    if (!hint.isEmpty())
        ImpostaHint(e, hint);
    aggiungi(e, e);
    metti(etichetta, e, larghezza);
    return e;
}

DBCombo* ModuloCampi::combo(const QString& etichetta, const char* campo, const QStringList& voci, const QVariantList& valori,
                            int larghezza)
{
    auto* cb = new DBCombo(m_t, QString::fromLatin1(campo), TipoEditore::ComboDB, m_pagina);
    cb->setObjectName(QStringLiteral("cxDBComboBox") + QString::fromLatin1(campo));
    cb->impostaVoci(voci, valori);
    aggiungi(cb, cb);
    metti(etichetta, cb, larghezza);
    return cb;
}

DBCombo* ModuloCampi::comune(const QString& etichetta, const char* campo, db::Table& comuni, const QString& hint, int larghezza)
{
    auto* cb = new DBCombo(m_t, QString::fromLatin1(campo), TipoEditore::LookupDB, m_pagina);
    cb->setObjectName(QStringLiteral("cxDBLookupComboBox") + QString::fromLatin1(campo));
    cb->setEditable(true);
    if (!hint.isEmpty())
        ImpostaHint(cb, hint);
    db::Table* elenco = &comuni;
    cb->primaDiAprire = [cb, elenco] {
        if (cb->count() == 0)
            cb->impostaVoci(NomiComuni(*elenco));
    };
    aggiungi(cb, cb);
    metti(etichetta, cb, larghezza);
    return cb;
}

DBCheck* ModuloCampi::check(const char* campo, const QString& testo, int larghezza)
{
    auto* k = new DBCheck(m_t, QString::fromLatin1(campo), testo, m_pagina);
    k->setObjectName(QStringLiteral("cxDBCheckBox") + QString::fromLatin1(campo));
    aggiungi(k, k);
    if (m_c + larghezza > 6)
        aCapo();
    m_griglia->addWidget(k, m_r, m_c, 1, larghezza);
    m_c += larghezza;
    return k;
}

DBMemo* ModuloCampi::memo(const QString& etichetta, const char* campo, int larghezza)
{
    auto* m = new DBMemo(m_t, QString::fromLatin1(campo), m_pagina);
    m->setObjectName(QStringLiteral("cxDBMemo") + QString::fromLatin1(campo));
    m->setMaximumHeight(70);
    aggiungi(m, m);
    metti(etichetta, m, larghezza);
    return m;
}

void ModuloCampi::solaLettura(bool attiva)
{
    for (QWidget* w : m_editori) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(attiva);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setReadOnly(attiva);
        else
            w->setEnabled(!attiva);
    }
}

} // namespace vx

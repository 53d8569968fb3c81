#pragma once
#include "core/ui/EditoreComando.h"
#include "entry/ui/GrigliaPeriodi.h"
#include "platform/Table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <functional>

namespace vx {

// Editors bound to a field of a table's current record. They show the field's value
// (carica), write what the user typed into the field (aggiornaCampo: the record is put in
// edit state and posted once control is back in the event loop, so that the exit commands
// of the hint can still complete other fields first) and tell the form-wide behaviour what
// they are bound to.
class LegameCampo : public InterfacciaEditoreDati {
public:
    LegameCampo(db::Table& tabella, const QString& campo, TipoEditore tipo) : m_t(tabella), m_campo(campo), m_tipo(tipo) {}
    ~LegameCampo() override = default;

    db::Table& tabella() const { return m_t; }
    const QString& campo() const { return m_campo; }
    virtual void carica() = 0;

    TipoEditore tipoEditore() const override { return m_tipo; }
    db::Table* tabellaEditore() const override { return &m_t; }
    bool campoDecimale() const override;

protected:
    // Writes a value into the field (nothing when it is the same), posting later.
    void scrivi(const QVariant& valore);
    bool caricando() const { return m_caricando; }
    struct Caricamento {
        LegameCampo& l;
        explicit Caricamento(LegameCampo& x) : l(x) { l.m_caricando = true; }
        ~Caricamento() { l.m_caricando = false; }
    };

private:
    db::Table& m_t;
    QString m_campo;
    TipoEditore m_tipo;
    bool m_caricando = false;
};

// Posts the table's pending edit once control is back in the event loop.
void SalvaDopo(db::Table& tabella, QObject* contesto);

// A text, number, integer or date field in a line editor ("." becomes "," for numbers).
class DBEdit : public EditDecimale, public LegameCampo {
    Q_OBJECT
public:
    DBEdit(db::Table& tabella, const QString& campo, QWidget* parent = nullptr);
    void carica() override;
    void aggiornaCampo() override;
    // Asked before a changed value is written; false keeps the stored one.
    std::function<bool(const QVariant& valore)> accetta;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// A field chosen from a list: items with their stored values (display text = value when
// no value is given); editable combos accept any text.
class DBCombo : public QComboBox, public LegameCampo {
    Q_OBJECT
public:
    DBCombo(db::Table& tabella, const QString& campo, TipoEditore tipo, QWidget* parent = nullptr);
    void impostaVoci(const QStringList& testi, const QVariantList& valori = {});
    void carica() override;
    void aggiornaCampo() override;
    // Run before the list opens or the editor gets the focus (lists built on demand).
    std::function<void()> primaDiAprire;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void showPopup() override;
};

class DBCheck : public QCheckBox, public LegameCampo {
    Q_OBJECT
public:
    DBCheck(db::Table& tabella, const QString& campo, const QString& testo, QWidget* parent = nullptr);
    void carica() override;
    void aggiornaCampo() override;
};

class DBMemo : public QPlainTextEdit, public LegameCampo {
    Q_OBJECT
public:
    DBMemo(db::Table& tabella, const QString& campo, QWidget* parent = nullptr);
    void carica() override;
    void aggiornaCampo() override;

protected:
    void focusOutEvent(QFocusEvent* e) override;
};

// Keeps a set of editors on the current record of a table: loaded again whenever the
// current record, its values or the rows change; `dopo` runs after each load.
class LegameTabella : public QObject, public db::TableObserver {
    Q_OBJECT
public:
    LegameTabella(db::Table& tabella, QObject* parent);
    ~LegameTabella() override;
    void aggiungi(LegameCampo* editore) { m_editori << editore; }
    void carica();
    std::function<void()> dopo;

    void tableReset(db::Table& t) override;
    void currentChanged(db::Table& t) override;
    void recordChanged(db::Table& t) override;

private:
    db::Table& m_t;
    QList<LegameCampo*> m_editori;
    bool m_caricando = false;
};

} // namespace vx

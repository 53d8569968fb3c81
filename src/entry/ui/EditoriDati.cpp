/*
 * Connects Qt input widgets to the fields of a table in both directions. From the table,
 * LegameTabella receives the change notifications and calls carica on the editors registered with
 * it. From the user, each editor turns its content into a value and hands it to
 * LegameCampo::scrivi, which edits the row and schedules the post. A Caricamento object marks an
 * editor as loading, so that the signals raised by filling a widget do not write back to the row.
 */
#include "entry/ui/EditoriDati.h"
#include "core/ui/Gestori.h"
#include "platform/Errors.h"

#include "platform/Formati.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace vx {

using db::FieldType;
using db::Table;
using Tipo = ColonnaPeriodo::Tipo;

namespace {

// A closed table, an unknown field and the types not listed, such as text, all give Elenco.
Tipo TipoDelCampo(const Table& t, const QString& campo)
{
    const db::FieldDef* f = t.active() ? t.definition().field(campo) : nullptr;
    if (!f)
        return Tipo::Elenco;
    switch (f->type) {
    case FieldType::Float:
    case FieldType::Decimal:
        return Tipo::Numero;
    case FieldType::Integer:
    case FieldType::AutoInc:
        return Tipo::Intero;
    case FieldType::Date:
        return Tipo::Data;
    default:
        return Tipo::Elenco;
    }
}

// The scale of a Decimal field, or -1 for no fixed number of decimals. A Float field is a number
// for TipoDelCampo but gives -1 here.
int Decimali(const Table& t, const QString& campo)
{
    const db::FieldDef* f = t.active() ? t.definition().field(campo) : nullptr;
    return f && f->type == FieldType::Decimal ? f->scale : -1;
}

bool Uguali(const QVariant& a, const QVariant& b)
{
    // Null equals only null: going from null to 0 or to an empty string counts as a change and is
    // written.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

bool LegameCampo::campoDecimale() const { return TipoDelCampo(m_t, m_campo) == Tipo::Numero; }

// The post waits for the event loop, so the handler that changed the field can finish first. After
// several writes in one event the first timer posts and the others find the table browsing. If
// contesto is destroyed before the timer fires, Qt drops the call and the row stays in edit. The
// table is held by reference and must outlive contesto.
void SalvaDopo(Table& tabella, QObject* contesto)
{
    QTimer::singleShot(0, contesto, [&tabella] {
        EseguiGestore([&] {
            if (tabella.active() && tabella.state() != db::TableState::Browse)
                tabella.post();
        });
    });
}

void LegameCampo::scrivi(const QVariant& valore)
{
    if (m_caricando || !m_t.active())
        return;
    // While browsing, an unchanged value must not put the row in edit, and an empty table has no
    // row to edit.
    if (m_t.state() == db::TableState::Browse && (m_t.isEmpty() || Uguali(m_t[m_campo].value(), valore)))
        return;
    // The empty test is left out here, because a row being inserted in an empty table can be
    // written.
    if (m_t.state() != db::TableState::Browse && Uguali(m_t[m_campo].value(), valore))
        return;
    m_t.edit();
    m_t[m_campo] = valore;
    // This class is not a QObject itself; the cast reaches the widget that also derives from it,
    // which becomes the context of the delayed post.
    if (auto* o = dynamic_cast<QObject*>(this))
        SalvaDopo(m_t, o);
}

// ---- DBEdit ----

DBEdit::DBEdit(Table& tabella, const QString& campo, QWidget* parent)
    : EditDecimale(parent), LegameCampo(tabella, campo, TipoEditore::TestoDB)
{
    setObjectName(QStringLiteral("cxDBTextEdit") + campo);
    // Qt emits this on Enter and when the focus leaves, so the field is not written at each key.
    Collega(this, &QLineEdit::editingFinished, this, [this] { EseguiGestore([this] { aggiornaCampo(); }); });
}

void DBEdit::keyPressEvent(QKeyEvent* e)
{
    // Only Float and Decimal fields use the key handling of EditDecimale; integers, dates and text
    // take the plain one.
    if (campoDecimale())
        EditDecimale::keyPressEvent(e);
    else
        QLineEdit::keyPressEvent(e);
}

void DBEdit::carica()
{
    Caricamento c(*this);
    Table& t = tabella();
    if (!t.active() || (t.isEmpty() && t.state() == db::TableState::Browse)) {
        setText({});
        return;
    }
    const QVariant v = t[campo()].value();
    const int dec = Decimali(t, campo());
    QString testo;
    // The fixed decimals are for display only. With the focus inside, the value is shown in its
    // plain form, so a reload does not reformat what is being edited.
    if (dec >= 0 && !v.isNull() && !hasFocus())
        testo = Formati::numeroVuotoSeZero(v.toDouble(), dec);
    else
        testo = ModelloTabella::Testo(TipoDelCampo(t, campo()), v);
    // Setting the same text again would still move the cursor to the end.
    if (testo != text())
        setText(testo);
}

void DBEdit::aggiornaCampo()
{
    if (isReadOnly())
        return;
    Table& t = tabella();
    const Tipo tipo = TipoDelCampo(t, campo());
    QString testo = text();
    // The displayed form may hold thousands separators, which are removed before the text is
    // parsed.
    if (tipo == Tipo::Numero)
        testo = Formati::senzaMigliaia(testo);
    QVariant v;
    // An unreadable text is replaced by the stored value before the exception leaves, so callers
    // have to run this method inside a handler such as EseguiGestore.
    if (!ModelloTabella::Leggi(tipo, testo, v)) {
        const QString scritto = text(); // the stored value comes back: quote what was typed
        carica();
        throw ErroreConversione(QStringLiteral("'%1' non è un valore valido").arg(scritto));
    }
    // The accetta hook is asked only about a real change on an existing row. A refusal puts the
    // stored value back and ends without an error.
    if (accetta && t.active() && !(t.isEmpty() && t.state() == db::TableState::Browse) && !Uguali(t[campo()].value(), v)
        && !accetta(v)) {
        carica();
        return;
    }
    scrivi(v);
}

// ---- DBCombo ----

DBCombo::DBCombo(Table& tabella, const QString& campo, TipoEditore tipo, QWidget* parent)
    : QComboBox(parent), LegameCampo(tabella, campo, tipo)
{
    setObjectName(QStringLiteral("cxDBComboBox") + campo);
    Collega(this, &QComboBox::activated, this, [this] { EseguiGestore([this] { aggiornaCampo(); }); });
}

void DBCombo::impostaVoci(const QStringList& testi, const QVariantList& valori)
{
    bool uguali = count() == testi.size();
    // An item without its own value uses its text as data: texts A and B with the single value 1
    // give the data 1 and B.
    for (int i = 0; uguali && i < testi.size(); ++i)
        uguali = itemText(i) == testi[i] && itemData(i) == (i < valori.size() ? valori[i] : QVariant(testi[i]));
    if (uguali)
        return; // the list stays as it is, with what is being chosen or typed in it
    Caricamento c(*this);
    const QString corrente = currentText();
    clear();
    for (int i = 0; i < testi.size(); ++i)
        addItem(testi[i], i < valori.size() ? valori[i] : QVariant(testi[i]));
    if (isEditable())
        setEditText(corrente);
    // Clearing the list lost the selection; the stored value is looked up again among the new
    // items.
    carica();
}

void DBCombo::carica()
{
    Caricamento c(*this);
    Table& t = tabella();
    // Without a current row the value is null, which matches an item with empty data if there is
    // one and otherwise selects nothing.
    const QVariant v = t.active() && !(t.isEmpty() && t.state() == db::TableState::Browse) ? t[campo()].value() : QVariant();
    const QString s = v.toString();
    int i = -1;
    // Compared as text, so a stored number 3 finds an item whose data is the string 3. The first
    // match wins.
    for (int k = 0; k < count(); ++k)
        if (itemData(k).toString() == s) {
            i = k;
            break;
        }
    setCurrentIndex(i);
    // A stored value that is not in the list is still shown when the combo can be edited.
    if (isEditable() && i < 0)
        setEditText(s);
}

void DBCombo::aggiornaCampo()
{
    QVariant v;
    // Typed text that differs from the selected item takes precedence over it. It is trimmed, and
    // blanks alone are written as null.
    if (isEditable() && (currentIndex() < 0 || currentText() != itemText(currentIndex())))
        v = currentText().trimmed().isEmpty() ? QVariant() : QVariant(currentText().trimmed());
    else if (currentIndex() >= 0)
        v = itemData(currentIndex()).toString().isEmpty() ? QVariant() : itemData(currentIndex());
    scrivi(v);
}

void DBCombo::focusInEvent(QFocusEvent* e)
{
    // back from its own list: the item being chosen must not be taken away
    if (primaDiAprire && e->reason() != Qt::PopupFocusReason)
        EseguiGestore(primaDiAprire);
    QComboBox::focusInEvent(e);
}

void DBCombo::showPopup()
{
    // With the focus already inside, focusInEvent has run the hook; this covers a list opened
    // without it.
    if (primaDiAprire && !hasFocus())
        EseguiGestore(primaDiAprire);
    QComboBox::showPopup();
}

// ---- DBCheck ----

DBCheck::DBCheck(Table& tabella, const QString& campo, const QString& testo, QWidget* parent)
    : QCheckBox(testo, parent), LegameCampo(tabella, campo, TipoEditore::CheckDB)
{
    setObjectName(QStringLiteral("cxDBCheckBox") + campo);
    Collega(this, &QCheckBox::toggled, this, [this] { EseguiGestore([this] { aggiornaCampo(); }); });
}

void DBCheck::carica()
{
    Caricamento c(*this);
    Table& t = tabella();
    // setChecked emits toggled when the state changes, which would write the field again were it
    // not for the loading mark above.
    setChecked(t.active() && !(t.isEmpty() && t.state() == db::TableState::Browse) && t[campo()].asBoolean());
}

void DBCheck::aggiornaCampo() { scrivi(isChecked()); }

// ---- DBMemo ----

DBMemo::DBMemo(Table& tabella, const QString& campo, QWidget* parent)
    : QPlainTextEdit(parent), LegameCampo(tabella, campo, TipoEditore::Altro)
{
    setObjectName(QStringLiteral("cxDBMemo") + campo);
}

void DBMemo::carica()
{
    Caricamento c(*this);
    Table& t = tabella();
    const QString s = t.active() && !(t.isEmpty() && t.state() == db::TableState::Browse) ? t[campo()].asString() : QString();
    // Setting the text resets the cursor and the undo history, so it is done only when the content
    // differs.
    if (s != toPlainText())
        setPlainText(s);
}

void DBMemo::aggiornaCampo()
{
    const QString s = toPlainText();
    // An emptied memo is stored as null, not as an empty string.
    scrivi(s.isEmpty() ? QVariant() : QVariant(s));
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    // QPlainTextEdit has no editingFinished signal, so the note is written when the focus leaves
    // it.
    EseguiGestore([this] { aggiornaCampo(); });
    QPlainTextEdit::focusOutEvent(e);
}

// ---- LegameTabella ----

LegameTabella::LegameTabella(Table& tabella, QObject* parent) : QObject(parent), m_t(tabella) { m_t.addObserver(this); }

LegameTabella::~LegameTabella() = default; // the observer base leaves the table

void LegameTabella::carica()
{
    // A notification raised while the editors are loading, or by the dopo hook, would start the
    // loop again from inside; it is ignored.
    if (m_caricando)
        return;
    m_caricando = true;
    try {
        for (LegameCampo* e : m_editori)
            e->carica();
        if (dopo)
            dopo();
    } catch (...) {
        // Without this reset one failed load would leave the flag set and stop all later reloads.
        m_caricando = false;
        throw;
    }
    m_caricando = false;
}

// The three notifications all reload every registered editor, whichever field or row changed.
void LegameTabella::tableReset(Table&) { EseguiGestore([this] { carica(); }); }
void LegameTabella::currentChanged(Table&) { EseguiGestore([this] { carica(); }); }
void LegameTabella::recordChanged(Table&) { EseguiGestore([this] { carica(); }); }

} // namespace vx

/*
 * Reads a typed date first as a full date and then by completing a partial one, and rewrites the
 * text in full when editing ends.
 */
#include "tax/ui/EditData.h"
#include "core/ui/Gestori.h"

#include "core/Routines.h"
#include "platform/Formati.h"
#include "tax/Ravvedimento.h"

namespace vx {

EditData::EditData(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    setMaxLength(10);
    Collega(this, &QLineEdit::editingFinished, this, &EditData::completa);
}

void EditData::impostaData(const QDate& data)
{
    setText(DataImpostata(data) ? Formati::data(data) : QString());
    setModified(false);
}

bool EditData::leggiData(QDate& data) const
{
    const QString testo = text().trimmed();
    if (testo.isEmpty()) {
        data = QDate();
        return true;
    }
    if (auto d = Formati::leggiData(testo)) {
        data = *d;
        return true;
    }
    QDate completata;
    // A completed text counts only when it gives a real calendar date; otherwise `data` stays
    // untouched.
    if (CompletaData(testo, completata) && completata.isValid()) {
        data = completata;
        return true;
    }
    return false;
}

QDate EditData::data() const
{
    QDate d;
    return leggiData(d) ? d : QDate();
}

void EditData::completa()
{
    QDate d;
    if (leggiData(d) && d.isValid()) {
        const QString testo = Formati::data(d);
        if (testo != text()) {
            // setText clears the modified flag, but the page saves a date only when that flag is
            // set, so the completed text must keep it.
            const bool modificato = isModified();
            setText(testo);
            setModified(modificato);
        }
    }
}

} // namespace vx

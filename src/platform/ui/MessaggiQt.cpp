/*
 * Shows a message request as a modal dialog and translates the button clicked back into the
 * caller's own Pulsante. Icona and Standard map the request's enums to Qt's; mostra builds the box
 * from them and keeps two maps, button to answer and answer to button, that live as long as the
 * dialog.
 */
#include "platform/ui/MessaggiQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vx {

namespace {

QMessageBox::Icon Icona(TipoMessaggio t)
{
    switch (t) {
    case TipoMessaggio::Conferma: return QMessageBox::Question;
    case TipoMessaggio::Informazione: return QMessageBox::Information;
    case TipoMessaggio::Errore: return QMessageBox::Critical;
    case TipoMessaggio::Attenzione: return QMessageBox::Warning;
    }
    // Reached for a value outside the four cases: the box then has no icon.
    return QMessageBox::NoIcon;
}

// The dialog's own button for each of ours ("Tutto" has none and is added with a role).
QMessageBox::StandardButton Standard(Pulsante p)
{
    switch (p) {
    case Pulsante::Si: return QMessageBox::Yes;
    case Pulsante::No: return QMessageBox::No;
    case Pulsante::Ok: return QMessageBox::Ok;
    case Pulsante::Annulla: return QMessageBox::Cancel;
    case Pulsante::Interrompi: return QMessageBox::Abort;
    case Pulsante::Riprova: return QMessageBox::Retry;
    case Pulsante::Ignora: return QMessageBox::Ignore;
    case Pulsante::NoATutto: return QMessageBox::NoToAll;
    case Pulsante::SiATutto: return QMessageBox::YesToAll;
    case Pulsante::Aiuto: return QMessageBox::Help;
    case Pulsante::Chiudi: return QMessageBox::Close;
    case Pulsante::Tutto:
    case Pulsante::Nessuno: break;
    }
    // NoButton tells mostra to add the button by caption and role.
    return QMessageBox::NoButton;
}

} // namespace

Pulsante MessaggiQt::mostra(const RichiestaMessaggio& r)
{
    QMessageBox box(Icona(r.tipo), r.titolo, r.testo, QMessageBox::NoButton, QApplication::activeWindow());
    // Text such as <b> is shown literally, since Qt would otherwise guess whether it is rich text.
    box.setTextFormat(Qt::PlainText);
    QMap<QAbstractButton*, Pulsante> risposte;
    QMap<Pulsante, QPushButton*> bottoni;
    for (const auto& [p, didascalia] : r.didascalie) {
        QPushButton* b = nullptr;
        const QMessageBox::StandardButton s = Standard(p);
        if (s != QMessageBox::NoButton) {
            b = box.addButton(s);
            // The standard button keeps its role; its caption is replaced by the request's.
            b->setText(didascalia);
        } else {
            b = box.addButton(didascalia, QMessageBox::AcceptRole);
        }
        risposte.insert(b, p);
        bottoni.insert(p, b);
    }
    // A Pulsante that was not added gives a null pointer, and Qt's own choice stands.
    if (QPushButton* b = bottoni.value(r.predefinito))
        box.setDefaultButton(b);
    if (QPushButton* b = bottoni.value(r.esc))
        box.setEscapeButton(b);
    box.exec();
    // A close without a known button counts as the escape answer.
    return risposte.value(box.clickedButton(), r.esc);
}

void MessaggiQt::segnaleAcustico() { QApplication::beep(); }

} // namespace vx

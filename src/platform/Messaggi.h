#pragma once
#include <QFlags>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vx {

// Kind of a message box: icon and standard title.
enum class TipoMessaggio { Conferma, Informazione, Errore, Attenzione };

// Buttons of a message box, in the order the dialog builds them.
enum class Pulsante : unsigned {
    Nessuno = 0,
    Si = 1u << 0,
    No = 1u << 1,
    Ok = 1u << 2,
    Annulla = 1u << 3,
    Interrompi = 1u << 4,
    Riprova = 1u << 5,
    Ignora = 1u << 6,
    Tutto = 1u << 7,
    NoATutto = 1u << 8,
    SiATutto = 1u << 9,
    Aiuto = 1u << 10,
    Chiudi = 1u << 11,
};
Q_DECLARE_FLAGS(Pulsanti, Pulsante)
Q_DECLARE_OPERATORS_FOR_FLAGS(Pulsanti)

// Every button, in dialog order.
const QList<Pulsante>& TuttiIPulsanti();
// Standard Italian caption of a button ("&Si", "&No", "OK", "Annulla"...).
QString DidascaliaStandard(Pulsante p);
// Standard title of a kind ("Conferma", "Informazione", "Errore", "Attenzione").
QString TitoloStandard(TipoMessaggio t);

// A box ready to be shown: everything the dialog needs, already decided.
struct RichiestaMessaggio {
    TipoMessaggio tipo = TipoMessaggio::Informazione;
    QString testo;
    QString titolo;
    Pulsanti pulsanti;
    // Button with the focus, answering Enter; Nessuno when the box has none.
    Pulsante predefinito = Pulsante::Nessuno;
    // Button answering Esc (and closing the window); Nessuno when Esc does nothing.
    Pulsante esc = Pulsante::Nessuno;
    // Caption of every button of the box, in dialog order.
    QList<QPair<Pulsante, QString>> didascalie;

    QString didascalia(Pulsante p) const;
};

// Shows modal message boxes. The program sets the implementation at start-up.
class InterfacciaMessaggi {
public:
    virtual ~InterfacciaMessaggi() = default;
    // Shows the box and returns the button that closed it.
    virtual Pulsante mostra(const RichiestaMessaggio& richiesta) = 0;
    // The system's default beep.
    virtual void segnaleAcustico() = 0;
};

// The implementation in use. Until one is set, a headless one that refuses every box.
InterfacciaMessaggi& MessaggiCorrenti();
// Sets the implementation in use (not owned); nullptr goes back to the headless one.
void ImpostaMessaggi(InterfacciaMessaggi* messaggi);

// Sets an implementation for the length of a scope and puts the previous one back.
class MessaggiImpostati {
public:
    explicit MessaggiImpostati(InterfacciaMessaggi& messaggi);
    ~MessaggiImpostati();
    MessaggiImpostati(const MessaggiImpostati&) = delete;
    MessaggiImpostati& operator=(const MessaggiImpostati&) = delete;

private:
    InterfacciaMessaggi* m_precedente;
};

// OK / Annulla question; True when the user chose OK.
bool ConfermaOkAnnulla(const QString& testo, Pulsante predefinito);
// Si / No question; True when the user chose Si.
bool ChiediConferma(const QString& testo, Pulsante predefinito);
// Si / No / Annulla question; the button chosen.
Pulsante ChiediSiNoAnnulla(const QString& testo, Pulsante predefinito);
void MostraInformazione(const QString& testo);
// Beeps, then shows the error box.
void MostraErrore(const QString& testo);
// A box of the given kind and buttons whose captions are renamed: each button whose
// standard caption (without its first "&", case-insensitive) equals standard[i] reads
// nuove[i]. The text is shown as it is.
Pulsante MessaggioConPulsanti(const QString& testo, TipoMessaggio tipo, Pulsanti pulsanti,
                              const QStringList& standard, const QStringList& nuove,
                              const QString& titolo);

} // namespace vx

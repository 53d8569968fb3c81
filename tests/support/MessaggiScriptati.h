#pragma once
#include "platform/Messaggi.h"

#include <QList>
#include <QQueue>
#include <QString>

namespace vx::test {

// Message boxes for tests: every box is recorded (text after the full-stop rule, title,
// buttons, default) and questions are answered from a queue of scripted answers.
// Boxes with a single button are answered by it and take nothing from the queue.
// A question with no answer left, or an answer the box cannot give, fails the test
// and throws (so the code under test does not go on with an invented answer).
class MessaggiScriptati : public InterfacciaMessaggi {
public:
    struct Registrato : RichiestaMessaggio {
        Pulsante risposta = Pulsante::Nessuno;
        int segnaliPrima = 0; // beeps heard before this box
    };

    ~MessaggiScriptati() override;

    // The next question is answered with this button.
    MessaggiScriptati& rispondi(Pulsante p);
    // The next question is answered as by Enter (its default button) or by Esc.
    MessaggiScriptati& premiInvio();
    MessaggiScriptati& premiEsc();

    const QList<Registrato>& messaggi() const { return m_messaggi; }
    const Registrato& ultimo() const;
    QStringList testi() const;
    int segnaliAcustici() const { return m_segnali; }
    qsizetype risposteRimaste() const { return m_risposte.size(); }
    void azzera();

    Pulsante mostra(const RichiestaMessaggio& richiesta) override;
    void segnaleAcustico() override { ++m_segnali; }

private:
    enum class Modo { Pulsante, Invio, Esc };
    struct Risposta {
        Modo modo;
        vx::Pulsante pulsante;
    };
    [[noreturn]] void fallisci(const QString& motivo, const RichiestaMessaggio& r);

    QQueue<Risposta> m_risposte;
    QList<Registrato> m_messaggi;
    int m_segnali = 0;
};

// The scripted boxes set as the implementation in use for the length of a scope; at the
// end, answers never asked for fail the test.
class ConMessaggiScriptati : public MessaggiScriptati {
public:
    ConMessaggiScriptati();
    ~ConMessaggiScriptati() override;

private:
    MessaggiImpostati m_impostati;
};

} // namespace vx::test

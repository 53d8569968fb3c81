/*
 * Stands in for the user when code under test shows message boxes. A test queues answers in
 * advance, mostra takes them in order and records each box with the answer given, and the test
 * then inspects the record. An unexpected question or an impossible answer fails the test at once,
 * and ConMessaggiScriptati also reports answers left unused when it is destroyed.
 */
#include "support/MessaggiScriptati.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vx::test {

MessaggiScriptati::~MessaggiScriptati() = default;

MessaggiScriptati& MessaggiScriptati::rispondi(vx::Pulsante p)
{
    m_risposte.enqueue({Modo::Pulsante, p});
    return *this;
}

MessaggiScriptati& MessaggiScriptati::premiInvio()
{
    m_risposte.enqueue({Modo::Invio, vx::Pulsante::Nessuno});
    return *this;
}

MessaggiScriptati& MessaggiScriptati::premiEsc()
{
    m_risposte.enqueue({Modo::Esc, vx::Pulsante::Nessuno});
    return *this;
}

const MessaggiScriptati::Registrato& MessaggiScriptati::ultimo() const
{
    if (m_messaggi.isEmpty())
        throw std::logic_error("nessun messaggio mostrato");
    return m_messaggi.back();
}

QStringList MessaggiScriptati::testi() const
{
    QStringList t;
    for (const auto& m : m_messaggi)
        t << m.testo;
    return t;
}

void MessaggiScriptati::azzera()
{
    m_risposte.clear();
    m_messaggi.clear();
    m_segnali = 0;
}

void MessaggiScriptati::fallisci(const QString& motivo, const RichiestaMessaggio& r)
{
    const QString testo = QStringLiteral("%1 (box \"%2\": \"%3\")").arg(motivo, r.titolo, r.testo);
    // The failure is recorded before the throw, so the test still fails if the code under test
    // catches the exception.
    ADD_FAILURE() << testo.toStdString();
    throw std::logic_error(testo.toStdString());
}

vx::Pulsante MessaggiScriptati::mostra(const RichiestaMessaggio& r)
{
    Registrato reg;
    static_cast<RichiestaMessaggio&>(reg) = r;
    reg.segnaliPrima = m_segnali;

    const QList<vx::Pulsante> pulsanti = [&] {
        QList<vx::Pulsante> l;
        for (vx::Pulsante p : TuttiIPulsanti())
            if (r.pulsanti.testFlag(p))
                l << p;
        return l;
    }();
    // A box with one button is answered by itself and uses up no queued answer, so tests script
    // only real choices. A box with no buttons goes the other way and fails.
    if (pulsanti.size() == 1) {
        reg.risposta = pulsanti.front();
    } else {
        if (m_risposte.isEmpty()) {
            // Recorded before failing, so the offending box still appears in testi and ultimo.
            m_messaggi.append(reg);
            fallisci(QStringLiteral("domanda senza risposta prevista"), r);
        }
        const Risposta risposta = m_risposte.dequeue();
        switch (risposta.modo) {
        case Modo::Pulsante: reg.risposta = risposta.pulsante; break;
        case Modo::Invio: reg.risposta = r.predefinito; break;
        case Modo::Esc: reg.risposta = r.esc; break;
        }
        // Enter or Esc may resolve to Nessuno, or to a button the box does not show; neither
        // counts as an answer.
        if (reg.risposta == vx::Pulsante::Nessuno || !r.pulsanti.testFlag(reg.risposta)) {
            m_messaggi.append(reg);
            fallisci(QStringLiteral("la risposta prevista non è un pulsante della domanda"), r);
        }
    }
    m_messaggi.append(reg);
    return reg.risposta;
}

ConMessaggiScriptati::ConMessaggiScriptati() : m_impostati(*this) {}

ConMessaggiScriptati::~ConMessaggiScriptati()
{
    if (risposteRimaste() > 0)
        ADD_FAILURE() << risposteRimaste() << " risposte previste e mai chieste";
}

} // namespace vx::test

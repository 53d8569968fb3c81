/*
 * Builds message box requests and hands them to the interface currently installed. The standard
 * questions and notices go through Standard, which adds the title and the final mark, while
 * MessaggioConPulsanti takes its title and captions from the caller. Both paths fill the request
 * in Richiesta and end in mostra, whose answer is the button chosen. The installed interface is
 * one pointer shared by the whole program; while it is null a fallback throws, so an interface
 * must be set before the first message.
 */
#include "platform/Messaggi.h"

#include "platform/Errors.h"

#include <atomic>

namespace vx {

namespace {

// Without an implementation nobody could answer: refuse instead of guessing an answer.
class MessaggiSenzaInterfaccia : public InterfacciaMessaggi {
public:
    Pulsante mostra(const RichiestaMessaggio& r) override
    {
        throw Errore(QStringLiteral("Nessuna interfaccia per i messaggi impostata: impossibile mostrare \"%1\"")
                         .arg(r.testo));
    }
    // Does nothing rather than throw, so that MostraErrore goes on to mostra, whose exception
    // carries the text of the message.
    void segnaleAcustico() override {}
};

MessaggiSenzaInterfaccia g_senzaInterfaccia;
// Not owned: the interface must outlive the time it is installed. The atomic protects the exchange
// of the pointer, not the object behind it.
std::atomic<InterfacciaMessaggi*> g_corrente{nullptr};

// One "." after a text whose last character is not a final mark.
QString ConPuntoFinale(const QString& testo)
{
    if (testo.isEmpty())
        return testo;
    const QChar ultimo = testo.back();
    if (ultimo == u'.' || ultimo == u'?' || ultimo == u'!')
        return testo;
    return testo + u'.';
}

// Cancel, else No, else OK.
Pulsante PulsanteEsc(Pulsanti pulsanti)
{
    for (Pulsante p : {Pulsante::Annulla, Pulsante::No, Pulsante::Ok})
        if (pulsanti.testFlag(p))
            return p;
    // A set with none of the three, such as Chiudi alone, has no button for Esc.
    return Pulsante::Nessuno;
}

RichiestaMessaggio Richiesta(const QString& testo, TipoMessaggio tipo, Pulsanti pulsanti,
                             Pulsante predefinito, const QString& titolo)
{
    RichiestaMessaggio r;
    r.tipo = tipo;
    r.testo = testo;
    r.titolo = titolo;
    r.pulsanti = pulsanti;
    // A default that is not among the buttons is dropped, so the request never names a button it
    // does not offer.
    r.predefinito = pulsanti.testFlag(predefinito) ? predefinito : Pulsante::Nessuno;
    r.esc = PulsanteEsc(pulsanti);
    // Captions follow the order of TuttiIPulsanti, not the order in which the caller combined the
    // flags.
    for (Pulsante p : TuttiIPulsanti())
        if (pulsanti.testFlag(p))
            r.didascalie.append({p, DidascaliaStandard(p)});
    return r;
}

// The five standard boxes: standard title, full-stop rule.
Pulsante Standard(const QString& testo, TipoMessaggio tipo, Pulsanti pulsanti, Pulsante predefinito)
{
    return MessaggiCorrenti().mostra(
        Richiesta(ConPuntoFinale(testo), tipo, pulsanti, predefinito, TitoloStandard(tipo)));
}

} // namespace

const QList<Pulsante>& TuttiIPulsanti()
{
    // A button missing from this list would get no caption in Richiesta, even with its flag set.
    static const QList<Pulsante> tutti{Pulsante::Si,       Pulsante::No,     Pulsante::Ok,     Pulsante::Annulla,
                                       Pulsante::Interrompi, Pulsante::Riprova, Pulsante::Ignora, Pulsante::Tutto,
                                       Pulsante::NoATutto, Pulsante::SiATutto, Pulsante::Aiuto, Pulsante::Chiudi};
    return tutti;
}

QString DidascaliaStandard(Pulsante p)
{
    // The "&" marks the shortcut letter; MessaggioConPulsanti removes it before comparing
    // captions.
    switch (p) {
    case Pulsante::Si: return QStringLiteral("&Si");
    case Pulsante::No: return QStringLiteral("&No");
    case Pulsante::Ok: return QStringLiteral("OK");
    case Pulsante::Annulla: return QStringLiteral("Annulla");
    case Pulsante::Interrompi: return QStringLiteral("&Interrompi");
    case Pulsante::Riprova: return QStringLiteral("&Riprova");
    case Pulsante::Ignora: return QStringLiteral("&Ignora");
    case Pulsante::Tutto: return QStringLiteral("&Tutto");
    case Pulsante::NoATutto: return QStringLiteral("No a tutto");
    case Pulsante::SiATutto: return QStringLiteral("Si a tutto");
    case Pulsante::Aiuto: return QStringLiteral("Aiuto");
    case Pulsante::Chiudi: return QStringLiteral("&Chiudi");
    case Pulsante::Nessuno: break;
    }
    return {};
}

QString TitoloStandard(TipoMessaggio t)
{
    switch (t) {
    case TipoMessaggio::Conferma: return QStringLiteral("Conferma");
    case TipoMessaggio::Informazione: return QStringLiteral("Informazione");
    case TipoMessaggio::Errore: return QStringLiteral("Errore");
    case TipoMessaggio::Attenzione: return QStringLiteral("Attenzione");
    }
    return {};
}

QString RichiestaMessaggio::didascalia(Pulsante p) const
{
    for (const auto& [pulsante, testoPulsante] : didascalie)
        if (pulsante == p)
            return testoPulsante;
    // Empty text when the request does not contain the button.
    return {};
}

InterfacciaMessaggi& MessaggiCorrenti()
{
    InterfacciaMessaggi* m = g_corrente.load();
    return m ? *m : g_senzaInterfaccia;
}

void ImpostaMessaggi(InterfacciaMessaggi* messaggi) { g_corrente.store(messaggi); }

// Installs the new interface and remembers the old one in a single step. Instances must end in
// reverse order of creation, or an earlier interface comes back too soon.
MessaggiImpostati::MessaggiImpostati(InterfacciaMessaggi& messaggi) : m_precedente(g_corrente.exchange(&messaggi)) {}

// The remembered pointer may be null, which brings back the throwing fallback.
MessaggiImpostati::~MessaggiImpostati() { g_corrente.store(m_precedente); }

bool ConfermaOkAnnulla(const QString& testo, Pulsante predefinito)
{
    // Every answer other than Ok counts as a refusal, including Nessuno.
    return Standard(testo, TipoMessaggio::Conferma, Pulsante::Ok | Pulsante::Annulla, predefinito) == Pulsante::Ok;
}

bool ChiediConferma(const QString& testo, Pulsante predefinito)
{
    return Standard(testo, TipoMessaggio::Conferma, Pulsante::Si | Pulsante::No, predefinito) == Pulsante::Si;
}

Pulsante ChiediSiNoAnnulla(const QString& testo, Pulsante predefinito)
{
    return Standard(testo, TipoMessaggio::Conferma, Pulsante::Si | Pulsante::No | Pulsante::Annulla, predefinito);
}

void MostraInformazione(const QString& testo)
{
    Standard(testo, TipoMessaggio::Informazione, Pulsante::Ok, Pulsante::Ok);
}

void MostraErrore(const QString& testo)
{
    // The sound comes first because mostra returns the answer, so a later sound would follow the
    // closing of the box.
    MessaggiCorrenti().segnaleAcustico();
    Standard(testo, TipoMessaggio::Errore, Pulsante::Ok, Pulsante::Ok);
}

Pulsante MessaggioConPulsanti(const QString& testo, TipoMessaggio tipo, Pulsanti pulsanti,
                              const QStringList& standard, const QStringList& nuove, const QString& titolo)
{
    Pulsante predefinito = Pulsante::Nessuno;
    // The first of these present becomes the default, so Si wins over Riprova; with none of them
    // there is no default.
    for (Pulsante p : {Pulsante::Ok, Pulsante::Si, Pulsante::Riprova})
        if (pulsanti.testFlag(p)) {
            predefinito = p;
            break;
        }
    // The text goes in unchanged: no final "." is added on this path.
    RichiestaMessaggio r = Richiesta(testo, tipo, pulsanti, predefinito, titolo);
    // Each button is matched on its standard caption; a caption given to one button is
    // not matched again against the later entries. Entries without a new caption rename nothing.
    const qsizetype n = std::min(standard.size(), nuove.size());
    for (auto& [pulsante, didascalia] : r.didascalie) {
        // The key is taken from the standard caption before any renaming, without "&" and in upper
        // case. "Si" in standard with "&Salva" in nuove relabels the Si button, and the answer is
        // still Pulsante::Si.
        QString chiave = didascalia;
        const qsizetype amp = chiave.indexOf(u'&');
        if (amp >= 0)
            chiave.remove(amp, 1);
        chiave = chiave.toUpper();
        // The loop does not stop at a match, so if a caption is listed twice the last entry wins.
        for (qsizetype i = 0; i < n; ++i)
            if (standard[i].toUpper() == chiave)
                didascalia = nuove[i];
    }
    return MessaggiCorrenti().mostra(r);
}

} // namespace vx

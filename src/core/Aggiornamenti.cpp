/*
 * Brings an existing archive up to date at start-up, with a one-off widening of a SOGGETTI column
 * and a one-off offer of a local rates update. Both read a table's user version to tell whether
 * work is due, and write a new version after doing it. The rates work is done by a replaceable
 * implementation behind a file-level pointer that is never null.
 */
#include "core/Aggiornamenti.h"
#include "core/Archivio.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Messaggi.h"

namespace vx {

namespace {

class NessunAggiornamento : public InterfacciaAggiornamentoAliquote {
public:
    // The false answer makes the start-up leave the stored time of the last rates update as it
    // was.
    bool EseguiAutoUpdateAliquote(const Archivio&, bool, const QString&, const QDateTime&) override { return false; }
};

NessunAggiornamento g_nessuno;
InterfacciaAggiornamentoAliquote* g_aggiornamento = &g_nessuno;

// Restores the remembered cursor at the end of a scope, also on error.
class CursoreInAttesa {
public:
    explicit CursoreInAttesa(InterfacciaSchermo& s) : m_s(s) { m_s.SpingiCursoreAttesa(); }
    ~CursoreInAttesa() { m_s.RipristinaCursore(); }
    CursoreInAttesa(const CursoreInAttesa&) = delete;
    CursoreInAttesa& operator=(const CursoreInAttesa&) = delete;

private:
    InterfacciaSchermo& m_s;
};

} // namespace

InterfacciaAggiornamentoAliquote& AggiornamentoAliquoteCorrente()
{
    return *g_aggiornamento;
}

void ImpostaAggiornamentoAliquote(InterfacciaAggiornamentoAliquote* agg)
{
    g_aggiornamento = agg ? agg : &g_nessuno;
}

void AggiornaStrutturaSoggetti(const Archivio& archivio)
{
    auto db = archivio.database(Cartella::Dati, QStringLiteral("SOGGETTI"));
    if (db->userVersion("SOGGETTI").major != 0)
        return;
    // ALTER TABLE SOGGETTI REDEFINE IBAN VARCHAR(30)
    db::TableDef def = db->tableDef("SOGGETTI");
    for (auto& f : def.fields)
        if (f.name.compare("IBAN", Qt::CaseInsensitive) == 0) {
            f.type = db::FieldType::String;
            f.size = data::LarghezzaIban;
        }
    db->restructure("SOGGETTI", def);
    db::Table soggetti(archivio.percorso(Cartella::Dati), "SOGGETTI");
    // Written last: if the restructure throws, the version stays at 0 and the next start tries
    // again.
    ImpostaVersioneTabella(soggetti, 10, 1);
}

void InstallaAggiornamentoAliquote(const Archivio& archivio, InterfacciaSchermo& schermo)
{
    CursoreInAttesa cursore(schermo);
    const QString sistema = archivio.percorso(Cartella::Sistema);
    const QString marca = UnisciPercorso(sistema, CartellaMarcaAggiornamentoAliquote);
    if (archivio.database(Cartella::Sistema, QStringLiteral("ALIQUOTE"))->userVersion("ALIQUOTE").minor == 0) {
        schermo.NascondiSplash();
        schermo.Attendi(500);
        // The question is put only when the marker folder exists, since the right side of && is
        // not evaluated otherwise.
        if (CartellaEsiste(marca)
            && ChiediConferma("Attenzione, è disponibile l'aggiornamento 1 per la banca dati aliquote 202x. Verrà ora creato "
                              "l'elenco dei comuni interessati. L'operazione potrebbe impiegare alcuni minuti. Proseguire?",
                              Pulsante::Si)) {
            AggiornamentoAliquoteCorrente().EseguiAutoUpdateAliquote(archivio, true, CartellaLetturaAggiornamentoAliquote,
                                                                     QDateTime::currentDateTime());
            db::Table aliquote(sistema, "ALIQUOTE");
            // With minor version 1 the test above fails at the next start.
            ImpostaVersioneTabella(aliquote, -1, 1);
            CriptaTabella(sistema, "ALIQUOTE", archivio.passwordDatabase());
        }
    }
    // Outside the version test, so the folder goes after a refusal too. The minor version then
    // stays 0, but without the folder the question is not asked again.
    if (CartellaEsiste(marca)) {
        RegistraCartellaEliminabile(marca);
        EliminaCartella(marca);
    }
}

} // namespace vx

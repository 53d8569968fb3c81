#include "core/Aggiornamenti.h"
#include "core/Globali.h"
#include "core/Routines.h"
#include "core/Tabelle.h"
#include "data/Schemi.h"
#include "platform/Messaggi.h"

namespace vx {

namespace {

class NessunAggiornamento : public InterfacciaAggiornamentoAliquote {
public:
    bool EseguiAutoUpdateAliquote(bool, const QString&, const QDateTime&) override { return false; }
};

NessunAggiornamento g_nessuno;
InterfacciaAggiornamentoAliquote* g_aggiornamento = &g_nessuno;

void chiama(const std::function<void()>& f)
{
    if (f)
        f();
}

// Restores the remembered cursor at the end of a scope, also on error.
struct CursoreInAttesa {
    CursoreInAttesa() { chiama(Schermo().cursoreAttesa); }
    ~CursoreInAttesa() { chiama(Schermo().cursorePrecedente); }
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

GanciSchermo& Schermo()
{
    static GanciSchermo ganci;
    return ganci;
}

void AggiornaStrutturaSoggetti()
{
    auto db = db::Database::forTable(DataPath, "SOGGETTI");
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
    db::Table soggetti(DataPath, "SOGGETTI");
    ImpostaVersioneTabella(soggetti, 10, 1);
}

void InstallaAggiornamentoAliquote()
{
    CursoreInAttesa cursore;
    const QString marca = UnisciPercorso(SystemPath, CartellaMarcaAggiornamentoAliquote);
    if (db::Database::forTable(SystemPath, "ALIQUOTE")->userVersion("ALIQUOTE").minor == 0) {
        chiama(Schermo().nascondiSplash);
        if (Schermo().attendi)
            Schermo().attendi(500);
        if (CartellaEsiste(marca)
            && ChiediConferma("Attenzione, è disponibile l'aggiornamento 1 per la banca dati aliquote 202x. Verrà ora creato "
                              "l'elenco dei comuni interessati. L'operazione potrebbe impiegare alcuni minuti. Proseguire?",
                              Pulsante::Si)) {
            AggiornamentoAliquoteCorrente().EseguiAutoUpdateAliquote(true, CartellaLetturaAggiornamentoAliquote,
                                                                     QDateTime::currentDateTime());
            db::Table aliquote(SystemPath, "ALIQUOTE");
            ImpostaVersioneTabella(aliquote, -1, 1);
            CriptaTabella(SystemPath, "ALIQUOTE", PasswordDatabase());
        }
    }
    if (CartellaEsiste(marca)) {
        RegistraCartellaEliminabile(marca);
        EliminaCartella(marca);
    }
}

} // namespace vx

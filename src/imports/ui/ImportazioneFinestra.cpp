#include "imports/ui/ImportazioneFinestra.h"

#include "core/DatiMainForm.h"
#include "core/Navigazione.h"
#include "core/Routines.h"
#include "core/ui/MainForm.h"
#include "entry/ui/InserimentoDati.h"

namespace vx::imports {

PannelloImmobiliSospeso::PannelloImmobiliSospeso(db::Table& immobili) : m_immobili(immobili)
{
    m_scorrimento.emplace(immobili, db::TableEvent::AfterScroll);
    m_campi.emplace(immobili, QStringList{QStringLiteral("COMUNE"), QStringLiteral("SIMPLEINPUT")});
}

PannelloImmobiliSospeso::~PannelloImmobiliSospeso()
{
    m_campi.reset();
    m_scorrimento.reset();
    try {
        if (m_immobili.active())
            m_immobili.fire(db::TableEvent::AfterScroll);
    } catch (...) {
    }
}

void ImportaNellaFinestra(TMainForm& finestra, bool gruppi, const std::function<void()>& importa)
{
    DatiMainForm& d = finestra.dati();
    SalvaModificheTabelle({&d.DBISAMTableSOGGETTI, &d.DBISAMTableIMMOBILI});
    finestra.dxNavBar1LinkClick(Pagina::Soggetti);
    // run last: the groups the import brought, then the cursor
    struct Conclusione {
        TMainForm& f;
        bool gruppi;
        ~Conclusione()
        {
            if (gruppi) {
                try {
                    if (auto* inserimento = f.findChild<InserimentoDati*>(QStringLiteral("InserimentoDati"), Qt::FindDirectChildrenOnly))
                        inserimento->RiempiGruppi();
                } catch (...) {
                }
            }
            f.CursoreNormale();
        }
    } conclusione{finestra, gruppi};
    PannelloImmobiliSospeso pannello(d.DBISAMTableIMMOBILI);
    // the rows were written through tables of their own: both grids re-read and the first
    // taxpayer shown, before the panel comes back
    struct Rilettura {
        TMainForm& f;
        DatiMainForm& d;
        ~Rilettura()
        {
            try {
                db::Table& soggetti = d.DBISAMTableSOGGETTI;
                db::Table& immobili = d.DBISAMTableIMMOBILI;
                if (immobili.active())
                    immobili.refresh();
                if (soggetti.active()) {
                    soggetti.refresh();
                    soggetti.fire(db::TableEvent::AfterScroll);
                    f.DBISAMTableAfterPost(soggetti);
                    soggetti.first();
                }
            } catch (...) {
            }
        }
    } rilettura{finestra, d};
    finestra.CursoreAttesa();
    importa();
}

} // namespace vx::imports

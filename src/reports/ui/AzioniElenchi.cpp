#include "reports/ui/AzioniElenchi.h"

#include "core/ui/Azioni.h"
#include "core/ui/Clessidra.h"
#include "core/ui/MainForm.h"
#include "reports/ElenchiSoggetti.h"
#include "reports/SchedeImmobili.h"
#include "reports/ui/StampaRegistroDocumenti.h"

#include <optional>

namespace vx {

namespace {

// The property panel's handlers off while a report walks the window's properties; the
// after-scroll handler runs once at the end, also after an error.
class PannelloImmobiliFermo {
public:
    explicit PannelloImmobiliFermo(db::Table& immobili)
        : m_immobili(immobili)
    {
        m_scorrimento.emplace(immobili, db::TableEvent::AfterScroll);
        m_campi.emplace(immobili, QStringList{QStringLiteral("COMUNE"), QStringLiteral("SIMPLEINPUT")});
    }
    ~PannelloImmobiliFermo()
    {
        try {
            m_campi.reset();
            m_scorrimento.reset();
            if (m_immobili.active())
                m_immobili.fire(db::TableEvent::AfterScroll);
        } catch (...) {
        }
    }

private:
    db::Table& m_immobili;
    std::optional<db::EventDetach> m_scorrimento;
    std::optional<db::FieldEventDetach> m_campi;
};

} // namespace

namespace {

qint64 SoggettoCorrente(DatiMainForm& d)
{
    db::Table& s = d.DBISAMTableSOGGETTI;
    return s.active() && !s.isEmpty() ? s.fieldByName(QStringLiteral("IDUNICO")).asLargeInt() : 0;
}

void Brogliaccio(TMainForm& finestra)
{
    DatiMainForm& d = finestra.dati();
    Clessidra clessidra;
    PannelloImmobiliFermo fermo(d.DBISAMTableIMMOBILI);
    db::ControlsDisabled comuni(d.DBISAMTableCOMUNI), immobili(d.DBISAMTableIMMOBILI);
    EseguiStampaBrogliaccioImmobili(finestra.avvio().archivio(), d.DBISAMTableSOGGETTI, d.DBISAMTableIMMOBILI, d.DBISAMTableCOMUNI,
                                    d.DBISAMTableDOCUMENTI.active() ? &d.DBISAMTableDOCUMENTI : nullptr);
}

void BrogliaccioFull(TMainForm& finestra)
{
    DatiMainForm& d = finestra.dati();
    db::ControlsDisabled comuni(d.DBISAMTableCOMUNI), immobili(d.DBISAMTableIMMOBILI);
    EseguiStampaBrogliaccioImmobiliFull(finestra.avvio().archivio(), SoggettoCorrente(d));
}

void ElencoImporti(TMainForm& finestra, bool perCodiceFiscale)
{
    DatiMainForm& d = finestra.dati();
    Clessidra clessidra;
    PannelloImmobiliFermo fermo(d.DBISAMTableIMMOBILI);
    db::ControlsDisabled comuni(d.DBISAMTableCOMUNI), immobili(d.DBISAMTableIMMOBILI), riepilogo(d.DBISAMTableRIEPILOGO);
    // the current taxpayer's detail tables ranged again, before the property panel refreshes
    struct Soggetti {
        db::Table& t;
        ~Soggetti()
        {
            try {
                if (t.active())
                    t.fire(db::TableEvent::AfterScroll);
            } catch (...) {
            }
        }
    } soggetti{d.DBISAMTableSOGGETTI};
    EseguiStampaElencoSoggettiImporti(finestra.avvio().archivio(), d.DBISAMTableSOGGETTI, d.DBISAMTableRIEPILOGO, finestra,
                                      perCodiceFiscale);
}

} // namespace

void CollegaStampeElenchi(TMainForm& finestra)
{
    RegistroAzioni& a = finestra.azioni();
    a.ImpostaGestore(QStringLiteral("ActionStampaBrogliaccioImmobili"), [&finestra] { Brogliaccio(finestra); });
    a.ImpostaGestore(QStringLiteral("ActionStampaBrogliaccioImmobiliFull"), [&finestra] { BrogliaccioFull(finestra); });
    a.ImpostaGestore(QStringLiteral("ActionStampaRegistroDocumenti"),
                     [&finestra] { EseguiStampaRegistroDocumenti(finestra.avvio().archivio(), &finestra); });
    a.ImpostaGestore(QStringLiteral("ActionStampaElencoSoggetti"), [&finestra] {
        Clessidra clessidra;
        EseguiStampaElencoSoggetti(finestra.avvio().archivio(), finestra.dati().DBISAMTableSOGGETTI, false);
    });
    a.ImpostaGestore(QStringLiteral("ActionStampaElencoComuniUtilizzati"), [&finestra] {
        Clessidra clessidra;
        EseguiStampaElencoSoggetti(finestra.avvio().archivio(), finestra.dati().DBISAMTableSOGGETTI, true);
    });
    a.ImpostaGestore(QStringLiteral("ActionStampaElencoSoggettiImporti"), [&finestra] { ElencoImporti(finestra, false); });
    a.ImpostaGestore(QStringLiteral("ActionStampaElencoSoggettiImportiCF"), [&finestra] { ElencoImporti(finestra, true); });
}

} // namespace vx

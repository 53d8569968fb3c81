#include "reports/ui/AzioniElenchi.h"

#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "platform/Messaggi.h"
#include "reports/RiepilogoXlsx.h"

#include <QApplication>

#include <optional>

namespace vx {

namespace {

class Clessidra {
public:
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};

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

void EsportaRiepilogoXlsxFinestra(TMainForm& finestra, bool lAcconto)
{
    DatiMainForm& d = finestra.dati();
    PannelloImmobiliFermo fermo(d.DBISAMTableIMMOBILI);
    Clessidra clessidra;
    // fresh summaries: the computation runs first, the first instalment before the balance
    QString anomalie = finestra.CalcolaIMU2021(true);
    if (!lAcconto)
        anomalie = finestra.CalcolaIMU2021(false);
    if (!anomalie.isEmpty()
        && !ChiediConferma(QStringLiteral("Attenzione. Sono state riscontrate le seguenti possibili anomalie:\r\n\r\n") + anomalie
                               + QStringLiteral("\r\n\r\nProseguire?"),
                           Pulsante::No))
        return;
    TabelleRiepilogoXlsx tabelle{d.DBISAMTableSOGGETTI, d.DBISAMTableIMMOBILI, d.DBISAMTableRIEPILOGO,
                                 d.DBISAMTableDETTAGLIORIEPILOGO, d.DBISAMTableCOMUNI};
    db::ControlsDisabled riepilogo(d.DBISAMTableRIEPILOGO), immobili(d.DBISAMTableIMMOBILI);
    EsportaExcelRiepilogo(finestra.avvio().archivio(), tabelle, lAcconto,
                          d.DBISAMTableDOCUMENTI.active() ? &d.DBISAMTableDOCUMENTI : nullptr);
}

void CollegaStampeElenchi(TMainForm& finestra)
{
    RegistroAzioni& a = finestra.azioni();
    a.ImpostaGestore(QStringLiteral("ActionStampaXLSCalcoloAcconto"), [&finestra] { EsportaRiepilogoXlsxFinestra(finestra, true); });
    a.ImpostaGestore(QStringLiteral("ActionStampaXLSCalcoloSaldo"), [&finestra] { EsportaRiepilogoXlsxFinestra(finestra, false); });
}

} // namespace vx

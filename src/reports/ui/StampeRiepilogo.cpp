#include "reports/ui/StampeRiepilogo.h"

#include "core/DatiMainForm.h"
#include "core/ui/Azioni.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaPrincipale.h"
#include "platform/Messaggi.h"
#include "platform/Table.h"
#include "reports/RiepilogoVersamenti.h"
#include "reports/RiepilogoXlsx.h"

namespace vx {

void ActionStampaCalcoloAccontoExecute(TMainForm& finestra, bool lAcconto, int nTipoStampa)
{
    DatiMainForm& d = finestra.dati();
    db::Table& immobili = d.DBISAMTableIMMOBILI;
    // the panel's handlers back and the panel refreshed, also when the summary fails
    struct Ripristina {
        db::Table& t;
        ~Ripristina()
        {
            try {
                t.fire(db::TableEvent::AfterScroll);
            } catch (...) {
            }
        }
    } ripristina{immobili};
    {
        // the property panel stays still while the summary reads the window's tables
        db::EventDetach scorrimento(immobili, db::TableEvent::AfterScroll);
        db::FieldEventDetach campi(immobili, {QStringLiteral("COMUNE"), QStringLiteral("SIMPLEINPUT")});
        finestra.CursoreAttesa();
        struct Cursore {
            TMainForm& f;
            ~Cursore() { f.CursoreNormale(); }
        } cursore{finestra};
        const Pagina p = finestra.paginaCorrente();
        if (p == Pagina::F24 || p == Pagina::RiepilogoImmobile || p == Pagina::RiepilogoComune)
            finestra.cxPageControlMAIN()->setCurrentWidget(finestra.pagina(Pagina::Soggetti));
        QString anomalie;
        const Pagina ora = finestra.paginaCorrente();
        if (ora != Pagina::F24 && ora != Pagina::RiepilogoImmobile && ora != Pagina::RiepilogoComune) {
            anomalie = finestra.CalcolaIMU2021(true);
            if (!lAcconto)
                anomalie = finestra.CalcolaIMU2021(false);
        }
        if (!anomalie.isEmpty()) {
            finestra.CursoreNormale();
            if (!ChiediConferma(QStringLiteral("Attenzione. Sono state riscontrate le seguenti possibili anomalie:\r\n\r\n")
                                    + anomalie + QStringLiteral("\r\n\r\nProseguire?"),
                                Pulsante::No))
                return;
            finestra.CursoreAttesa();
        }
        db::Table& soggetti = d.DBISAMTableSOGGETTI;
        if (!soggetti.active() || soggetti.isEmpty())
            return;
        const Archivio& archivio = finestra.avvio().archivio();
        if (nTipoStampa == 2) {
            TabelleRiepilogoXlsx tabelle{soggetti, immobili, d.DBISAMTableRIEPILOGO, d.DBISAMTableDETTAGLIORIEPILOGO,
                                         d.DBISAMTableCOMUNI};
            EsportaExcelRiepilogo(archivio, tabelle, lAcconto, &d.DBISAMTableDOCUMENTI);
        } else {
            StampaRiepilogoVersamenti(archivio, soggetti.fieldByName(QStringLiteral("IDUNICO")).asLargeInt(), lAcconto,
                                      nTipoStampa, &d.DBISAMTableDOCUMENTI);
        }
    }
}

void CollegaStampeRiepilogo(TMainForm& finestra)
{
    struct Voce {
        const char* azione;
        bool acconto;
        int tipo;
    };
    static const Voce voci[] = {
        {"ActionStampaCalcoloAcconto", true, 0},     {"ActionStampaCalcoloSaldo", false, 0},
        {"ActionStampaRTFCalcoloAcconto", true, 1},  {"ActionStampaXLSCalcoloAcconto", true, 2},
        {"ActionStampaRTFCalcoloSaldo", false, 1},   {"ActionStampaXLSCalcoloSaldo", false, 2},
    };
    for (const Voce& v : voci) {
        TMainForm* f = &finestra;
        const bool acconto = v.acconto;
        const int tipo = v.tipo;
        finestra.azioni().ImpostaGestore(QString::fromLatin1(v.azione),
                                         [f, acconto, tipo] { ActionStampaCalcoloAccontoExecute(*f, acconto, tipo); });
    }
}

} // namespace vx

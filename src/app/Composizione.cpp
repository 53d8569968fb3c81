#include "Composizione.h"

#include "core/Avvio.h"
#include "core/ComandiCampo.h"
#include "core/DatiMainForm.h"
#include "entry/CodiceFiscale.h"
#include "tax/CalcoloIMU.h"
#include "tax/Riepilogo.h"
#include "tax/ui/PaginaRavvedimento.h"
#include "core/ui/Gestori.h"
#include "core/ui/MainForm.h"
#include "core/ui/PagineCalcolo.h"

#include <QLayout>

namespace vx {

QString CalcolaCodiceFiscaleComponente(const DatiCodiceFiscale& dati, db::Table& comuni)
{
    TCodiceFiscale cf;
    cf.SetDataSetCOMUNI(&comuni);
    cf.SetCognome(dati.cognome);
    cf.SetNome(dati.nome);
    cf.SetLuogodiNascita(dati.luogoNascita);
    cf.SetSesso(dati.sesso);
    cf.SetDatadiNascita(dati.dataNascita);
    return cf.Calcola();
}

CalcoloMainForm::CalcoloMainForm() = default;
CalcoloMainForm::~CalcoloMainForm() = default;

void CalcoloMainForm::Rilascia()
{
    m_motore.reset();
}

QString CalcoloMainForm::CalcolaIMU2021(bool lAcconto)
{
    DatiMainForm& mf = MainForm();
    if (!m_motore) {
        CalcoloIMU2021::Tabelle tabelle;
        tabelle.immobili = &mf.DBISAMTableIMMOBILI;
        if (mf.DBISAMTableRIEPILOGO.active())
            tabelle.riepilogo = &mf.DBISAMTableRIEPILOGO;
        if (mf.DBISAMTableDETTAGLIORIEPILOGO.active())
            tabelle.dettaglio = &mf.DBISAMTableDETTAGLIORIEPILOGO;
        m_motore = std::make_unique<CalcoloIMU2021>(tabelle);
    }
    db::Table& soggetti = mf.DBISAMTableSOGGETTI;
    const qint64 id = soggetti.active() && !soggetti.isEmpty() ? soggetti.fieldByName("IDUNICO").asLargeInt() : 0;
    m_motore->ImpostaSoggetto(id);
    const QString avvisi = m_motore->CalcolaIMU2021(lAcconto);
    mf.cErroriPerAliquoteMancanti = m_motore->cErroriPerAliquoteMancanti;
    return avvisi;
}

void ComponiMainForm(TMainForm& finestra)
{
    EseguiGestore([&] {
        DatiMainForm& d = finestra.dati();
        if (!d.DBISAMTableRIEPILOGO.active() || !d.DBISAMTableRAVVOPE.active() || !d.DBISAMTableOPZIONICALCOLO.active())
            return;
        QWidget* area = finestra.cxTabSheetRAVVOPE()->area();
        auto* pagina = new TPaginaRavvedimentoOperoso(d.DBISAMTableRIEPILOGO, d.DBISAMTableRAVVOPE, d.DBISAMTableOPZIONICALCOLO,
                                                      [&d] {
                                                          db::Table& s = d.DBISAMTableSOGGETTI;
                                                          return s.active() && !s.isEmpty() ? s.fieldByName("IDUNICO").asInteger() : 0;
                                                      },
                                                      area);
        area->layout()->addWidget(pagina);
    });
}

Composizione::Composizione()
{
    ImpostaMessaggi(&m_messaggi);
    ImpostaApriFile(&m_apri);
    ImpostaCalcolatoreCodiceFiscale(CalcolaCodiceFiscaleComponente);
    Estensioni().CreaTabelleRiepilogo = [](db::Table& riepilogo, db::Table& dettaglio) { CreaTabelleRiepilogo(riepilogo, dettaglio); };
    ImpostaCalcolo(&m_calcolo);
}

Composizione::~Composizione()
{
    ImpostaCalcolo(nullptr);
    m_calcolo.Rilascia();
    Estensioni() = {};
    ImpostaCalcolatoreCodiceFiscale({});
    ImpostaApriFile(nullptr);
    ImpostaMessaggi(nullptr);
}

} // namespace vx

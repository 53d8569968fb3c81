#include "core/DatiMainForm.h"
#include "core/Calcolo.h"
#include "platform/Errors.h"

namespace vx {

namespace {
DatiMainForm* g_mainForm = nullptr;
}

DatiMainForm::DatiMainForm() = default;

DatiMainForm::~DatiMainForm()
{
    if (g_mainForm == this)
        g_mainForm = nullptr;
}

std::vector<db::Table*> DatiMainForm::Tabelle()
{
    return {&DBISAMTableCOMUNI,        &DBISAMTableCOMUNIFORLOOKUP, &DBISAMTableCOMUNIFORLOOKUPIMU, &DBISAMTableOPZIONICALCOLO,
            &DBISAMTableALIQUOTE,      &DBISAMTableSOGGETTI,        &DBISAMTableIMMOBILI,           &DBISAMTableRAVVOPE,
            &DBISAMTableDICHIARANTI,   &DBISAMTableCONTITOLARI,     &DBISAMTableQUADROIMMOBILI,     &DBISAMTableANNOTAZIONI,
            &DBISAMTableDICHIARAZIONI, &DBISAMTableDOCUMENTI,       &DBISAMTableRIEPILOGO,          &DBISAMTableDETTAGLIORIEPILOGO};
}

QString DatiMainForm::CalcolaIMU2021(bool lAcconto)
{
    if (m_calcoloFinestra)
        return m_calcoloFinestra->CalcolaIMU2021(lAcconto);
    return CalcoloCorrente().CalcolaIMU2021(lAcconto);
}

void DatiMainForm::ChiudiTutte()
{
    for (db::Table* t : Tabelle())
        t->close();
}

DatiMainForm& MainForm()
{
    if (!g_mainForm)
        throw Errore(QStringLiteral("La finestra principale non è disponibile"));
    return *g_mainForm;
}

bool MainFormDisponibile()
{
    return g_mainForm != nullptr;
}

void ImpostaMainForm(DatiMainForm* dati)
{
    g_mainForm = dati;
}

} // namespace vx

/*
 * Closes the window's tables in one sweep and routes the tax computation to the window's entry
 * when one is set, otherwise to CalcoloVuoto.
 */
#include "core/DatiMainForm.h"
#include "core/Calcolo.h"
#include "platform/Errors.h"

namespace vx {

DatiMainForm::DatiMainForm() = default;

DatiMainForm::~DatiMainForm() = default;

std::vector<db::Table*> DatiMainForm::Tabelle()
{
    // A table added to the class must be listed here too, or ChiudiTutte leaves it open.
    return {&DBISAMTableCOMUNI,        &DBISAMTableCOMUNIFORLOOKUP, &DBISAMTableCOMUNIFORLOOKUPIMU, &DBISAMTableOPZIONICALCOLO,
            &DBISAMTableALIQUOTE,      &DBISAMTableSOGGETTI,        &DBISAMTableIMMOBILI,           &DBISAMTableRAVVOPE,
            &DBISAMTableDICHIARANTI,   &DBISAMTableCONTITOLARI,     &DBISAMTableQUADROIMMOBILI,     &DBISAMTableANNOTAZIONI,
            &DBISAMTableDICHIARAZIONI, &DBISAMTableDOCUMENTI,       &DBISAMTableRIEPILOGO,          &DBISAMTableDETTAGLIORIEPILOGO};
}

QString DatiMainForm::CalcolaIMU2021(bool lAcconto)
{
    // Whoever set the pointer must clear it before the object behind it goes.
    if (m_calcoloFinestra)
        return m_calcoloFinestra->CalcolaIMU2021(lAcconto);
    return CalcoloVuoto().CalcolaIMU2021(lAcconto);
}

void DatiMainForm::ChiudiTutte()
{
    for (db::Table* t : Tabelle())
        t->close();
}

} // namespace vx

#pragma once
#include "platform/Table.h"

#include <QString>
#include <vector>

namespace vx {

class InterfacciaCalcolo;

// The main window's data side: its own cursors, opened at start-up and kept open for the
// whole run. What runs below the window gets the archive, and a cursor only when it works
// on the window's current row.
class DatiMainForm {
public:
    DatiMainForm();
    ~DatiMainForm();
    DatiMainForm(const DatiMainForm&) = delete;
    DatiMainForm& operator=(const DatiMainForm&) = delete;

    // SystemPath
    db::Table DBISAMTableCOMUNI;
    db::Table DBISAMTableCOMUNIFORLOOKUP;
    db::Table DBISAMTableCOMUNIFORLOOKUPIMU; // NOT SOPPRESSO AND PROVINCIA<>'EE'
    db::Table DBISAMTableOPZIONICALCOLO;
    db::Table DBISAMTableALIQUOTE;
    // DataPath
    db::Table DBISAMTableSOGGETTI;
    db::Table DBISAMTableIMMOBILI;
    db::Table DBISAMTableRAVVOPE;
    db::Table DBISAMTableDICHIARANTI;
    db::Table DBISAMTableCONTITOLARI;
    db::Table DBISAMTableQUADROIMMOBILI;
    db::Table DBISAMTableANNOTAZIONI;
    db::Table DBISAMTableDICHIARAZIONI;
    db::Table DBISAMTableDOCUMENTI;
    // MEMORY: the computation's summary, created at start-up and dropped at exit.
    db::Table DBISAMTableRIEPILOGO;
    db::Table DBISAMTableDETTAGLIORIEPILOGO;

    // Missing-rate notices of the last computation.
    QString cErroriPerAliquoteMancanti;

    // Every table object above, in declaration order.
    std::vector<db::Table*> Tabelle();
    // Runs the computation for the current taxpayer: through the window's steps around it
    // when a window has set them, else the computation in use (see Calcolo.h) alone.
    QString CalcolaIMU2021(bool lAcconto);
    // The window's entry, or any computation (not owned); nullptr: nothing is computed.
    void ImpostaCalcoloFinestra(InterfacciaCalcolo* calcolo) { m_calcoloFinestra = calcolo; }
    // Closes every table (the in-memory ones are not dropped).
    void ChiudiTutte();

private:
    InterfacciaCalcolo* m_calcoloFinestra = nullptr;
};

} // namespace vx

#pragma once

namespace vx {

class TMainForm;

// The payment summary's actions of the main window's "&Stampe" menu: "Stampa calcolo
// acconto 2021" / "saldo 2021" (PDF) and "Esporta calcoli" to Word (RTF) and Excel.
void CollegaStampeRiepilogo(TMainForm& finestra);

// What an action runs: lAcconto, nTipoStampa 0 PDF, 1 RTF, 2 spreadsheet.
void ActionStampaCalcoloAccontoExecute(TMainForm& finestra, bool lAcconto, int nTipoStampa);

} // namespace vx

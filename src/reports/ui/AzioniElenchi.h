#pragma once

namespace vx {

class TMainForm;

// The spreadsheet exports of the payment summary ("Microsoft Excel" under "Esporta
// calcoli", first instalment and balance).
void EsportaRiepilogoXlsxFinestra(TMainForm& finestra, bool lAcconto);

// Gives the main window's actions their work: the summary spreadsheet, the property
// worksheets, the taxpayer lists and the documents-register report.
void CollegaStampeElenchi(TMainForm& finestra);

} // namespace vx

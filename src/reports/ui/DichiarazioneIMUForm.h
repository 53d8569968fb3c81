#pragma once

namespace vx {

class TMainForm;

// "Stampa dichiarazione IMU" of the window's current taxpayer (hourglass cursor meanwhile).
void EseguiStampaDichiarazione(TMainForm& finestra);

// The work of the action "ActionStampaDichiarazione", unless it already has one.
void CollegaStampaDichiarazione(TMainForm& finestra);

} // namespace vx

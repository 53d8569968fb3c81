#pragma once
#include "imports/Zems.h"

namespace vx {
class Archivio;
}

namespace vx::imports {

// VALORE of the properties to be computed (CALCOLO, and every property of a .ZEMSX file):
// from RENDITA with the archive's multipliers, by CATEGORIA for "NCEU", "TERRENI" otherwise.
void CalcolaValoriZems(const Archivio& archivio, QList<ImmobileZems>& immobili, bool tutti);

// Appends the ticked persons as taxpayers (NATURA "PERSONA FISICA", NAZIONEDIRES
// "italiana") and the ticked properties under the last of them, or, with `soloImmobili`,
// under taxpayer `idSoggetto`; ORDINE of each new property is its IDUNICO, and CALCOLO is
// written only when the file gives it. All in one transaction: an error leaves the
// archive as it was. Returns the IDUNICO of the last taxpayer created (0 when none).
qint64 ImportaDatiZems(const Archivio& archivio, const DatiZems& dati, bool soloImmobili, qint64 idSoggetto);

} // namespace vx::imports

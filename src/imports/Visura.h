#pragma once
#include <QString>

namespace vx {

// The text of the parcels annexed to a property: `righe` holds one parcel a line (CR LF
// between lines), sheet, parcel and sub-unit separated by tabs. "graffato al mappale ..."
// for one parcel, "graffato ai mappali ..., ... e ..." for more; empty without any.
QString DescrizioneParticelle(const QString& righe);

} // namespace vx

#pragma once
#include "platform/Table.h"

#include "core/Archivio.h"

#include <QString>

namespace vx {

// Appends the nine predefined rate rows of a municipality when it has none; the rates go
// into ALIQUOTA + suffix and DETRAZIONI + suffix ("2020" fills the 2020 columns).
void CreaAliquotePredefinite(const Archivio& archivio, int idComune, const QString& suffisso);
// The same on an already open ALIQUOTE table (its range is changed).
void CreaAliquotePredefinite(db::Table& aliquote, int idComune, const QString& suffisso);

} // namespace vx

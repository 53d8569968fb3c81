#pragma once
#include "platform/report/Report.h"

#include <QFont>

namespace vx::report {

// The font a report text is drawn and measured with: Arial maps to Liberation Sans
// (same metrics), loaded from the system's font files; no shaping, no kerning, no hinting,
// so measured widths are the drawn ones. Size not set.
QFont FontDiStampa(const Carattere& carattere);

} // namespace vx::report

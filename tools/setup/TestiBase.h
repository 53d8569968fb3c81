#pragma once
#include <QString>
#include <QStringList>

namespace vx::setup {

// The sample base texts of the letters written into `cartella` (TestiPath); a text the
// user already has there is left as it is. The names of the files written.
QStringList ScriviTestiBase(const QString& cartella);

} // namespace vx::setup

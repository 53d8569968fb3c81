#pragma once
#include <QString>
#include <ostream>

// Readable QString values in failure messages (found by argument lookup, so beside QString).
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

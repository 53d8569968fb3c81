#pragma once
#include <QApplication>

namespace vx {

// The wait cursor (or another) for the length of a scope, restored also on error.
class Clessidra {
public:
    explicit Clessidra(Qt::CursorShape forma = Qt::WaitCursor) { QApplication::setOverrideCursor(forma); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
    Clessidra(const Clessidra&) = delete;
    Clessidra& operator=(const Clessidra&) = delete;
};

} // namespace vx

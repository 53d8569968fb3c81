#pragma once
#include "core/Documenti.h"

#include <QStringList>

namespace vx::test {

// The opener's double: records the files it is asked to open and answers `codice`.
struct ApriRegistrato : InterfacciaApriDocumento {
    explicit ApriRegistrato(int codice = 42) : codice(codice) {}
    QStringList aperti;
    int codice;
    int apri(const QString& percorso) override
    {
        aperti << percorso;
        return codice;
    }
};

} // namespace vx::test

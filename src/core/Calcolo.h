#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace vx {

// The yearly computation for the current taxpayer of the main window's tables. lAcconto:
// the first-instalment pass (True) or the second (False). Returns the anomaly notices,
// lines separated by CR LF, each beginning with "- " (empty when none).
class InterfacciaCalcolo {
public:
    virtual ~InterfacciaCalcolo() = default;
    virtual QString CalcolaIMU2021(bool lAcconto) = 0;
};

// The computation of a window with none handed in: does nothing and returns no notices.
InterfacciaCalcolo& CalcoloVuoto();

// Test stand-in: records the passes asked for, returns a fixed text and, when set, runs
// a hook first (to fail, or to look at the tables during the pass).
class CalcoloContato : public InterfacciaCalcolo {
public:
    QString CalcolaIMU2021(bool lAcconto) override
    {
        passate << lAcconto;
        if (durante)
            durante(lAcconto);
        return risultato;
    }
    int chiamate() const { return int(passate.size()); }

    QList<bool> passate;
    QString risultato;
    std::function<void(bool)> durante;
};

} // namespace vx

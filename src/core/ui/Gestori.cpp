/*
 * Turns exceptions from GUI handlers into error boxes, falling back to a logged warning when the
 * box itself fails.
 */
#include "core/ui/Gestori.h"

#include "platform/Errors.h"
#include "platform/Messaggi.h"

#include <QtGlobal>

namespace vx {

void MostraErroreSicuro(const QString& testo) noexcept
{
    try {
        MostraErrore(testo);
    } catch (const std::exception& e) {
        qWarning("Errore non mostrato: %s (%s)", qPrintable(testo), e.what());
    } catch (...) {
        qWarning("Errore non mostrato: %s", qPrintable(testo));
    }
}

void MostraErroreInCorso() noexcept
{
    try {
        // Rethrowing lets one function sort errors by type; without an exception being handled,
        // this would end the program.
        throw;
    } catch (const Errore& e) {
        MostraErroreSicuro(e.messaggio());
    } catch (const std::exception& e) {
        MostraErroreSicuro(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        MostraErroreSicuro(QStringLiteral("Errore imprevisto"));
    }
}

bool EseguiGestore(const std::function<void()>& lavoro) noexcept
{
    try {
        // An empty function counts as work done without error.
        if (lavoro)
            lavoro();
        return true;
    } catch (...) {
        MostraErroreInCorso();
    }
    return false;
}

} // namespace vx

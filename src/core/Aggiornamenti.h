#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

namespace vx {

// The bulk rates update (from the maker's server or from a local folder of XML files).
class InterfacciaAggiornamentoAliquote {
public:
    virtual ~InterfacciaAggiornamentoAliquote() = default;
    // lLocale: read the XML files of SystemPath\cartella instead of downloading them.
    // True when rates were updated.
    virtual bool EseguiAutoUpdateAliquote(bool lLocale, const QString& cartella, const QDateTime& ultimoControllo) = 0;
};

// The implementation in use; until one is set, an update that does nothing.
InterfacciaAggiornamentoAliquote& AggiornamentoAliquoteCorrente();
void ImpostaAggiornamentoAliquote(InterfacciaAggiornamentoAliquote* agg);

// What the start-up steps ask of the screen, set by the GUI (no-ops by default).
struct GanciSchermo {
    std::function<void()> nascondiSplash;
    std::function<void(int ms)> attendi;
    std::function<void()> cursoreAttesa;    // hourglass
    std::function<void()> cursorePrecedente; // back to the remembered cursor
};
GanciSchermo& Schermo();

// Widens IBAN of SOGGETTI (DataPath) to 30 characters, once: user version 0 -> 10.1.
void AggiornaStrutturaSoggetti();
// Offers the one-off local rates update when ALIQUOTE is at minor version 0 and the
// marker folder SystemPath\UPDATE1001 exists; the marker folder is removed in any case.
void InstallaAggiornamentoAliquote();

} // namespace vx

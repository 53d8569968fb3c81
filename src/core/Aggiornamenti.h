#pragma once
#include <QDateTime>
#include <QString>

namespace vx {

class Archivio;

// The bulk rates update (from the maker's server or from a local folder of XML files).
class InterfacciaAggiornamentoAliquote {
public:
    virtual ~InterfacciaAggiornamentoAliquote() = default;
    // Updates the rates of the archive. lLocale: read the XML files of the folder
    // `cartella` under SystemPath instead of downloading them. True when rates were updated.
    virtual bool EseguiAutoUpdateAliquote(const Archivio& archivio, bool lLocale, const QString& cartella,
                                          const QDateTime& ultimoControllo) = 0;
};

// The implementation in use; until one is set, an update that does nothing.
InterfacciaAggiornamentoAliquote& AggiornamentoAliquoteCorrente();
void ImpostaAggiornamentoAliquote(InterfacciaAggiornamentoAliquote* agg);

// What the start-up steps ask of the screen. Every step does nothing by default.
class InterfacciaSchermo {
public:
    virtual ~InterfacciaSchermo() = default;
    virtual void NascondiSplash() {}
    // Lets the screen settle for `ms` right after the splash was hidden.
    virtual void Attendi(int ms) {}
    // The hourglass, over whatever cursor is shown; RipristinaCursore goes back to it.
    virtual void SpingiCursoreAttesa() {}
    virtual void RipristinaCursore() {}
};

// Widens IBAN of the archive's SOGGETTI to 30 characters, once: user version 0 -> 10.1.
void AggiornaStrutturaSoggetti(const Archivio& archivio);
// Offers the one-off local rates update when ALIQUOTE is at minor version 0 and the
// marker folder UPDATE1001 of SystemPath exists; the marker folder is removed in any case.
void InstallaAggiornamentoAliquote(const Archivio& archivio, InterfacciaSchermo& schermo);

} // namespace vx

#pragma once
#include "f24/F24Semplificato.h"
#include "f24/ModelloF24.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace vx {
class TMainForm;
}

namespace vx::f24 {

// The entry routines the print actions call, on the window's current taxpayer.
class InterfacciaEntrataF24 {
public:
    virtual ~InterfacciaEntrataF24() = default;
    virtual QString ModelloF24(const ArgomentiModelloF24& argomenti) = 0;
    // Simplified slip: nTipo 0, 1 or 2.
    virtual QString ModelloF24Semplificato(const ArgomentiModelloF24Semplificato& argomenti) = 0;
};

// The real routines over the window's tables and archive.
class EntrataF24Finestra : public InterfacciaEntrataF24 {
public:
    explicit EntrataF24Finestra(TMainForm& finestra) : m_finestra(finestra) {}
    QString ModelloF24(const ArgomentiModelloF24& argomenti) override;
    QString ModelloF24Semplificato(const ArgomentiModelloF24Semplificato& argomenti) override;
    // The fillable and telematic variants (empty: not available).
    VariantiModelloF24 varianti;

private:
    TMainForm& m_finestra;
};

// The main window's F24 print commands: for the current taxpayer or for every taxpayer
// shown, standard, fillable, telematic or simplified.
class StampeF24 : public QObject {
public:
    StampeF24(TMainForm& finestra, InterfacciaEntrataF24& entrata);

    // One taxpayer: fresh computation unless a computation page shows, the anomaly
    // question, then the entry routine.
    void ActionStampaModelloF24AccontoExecute(int nTipo, bool lModificabile, bool lInvioTelematico);
    void ActionStampaModelloF24PredAccontoExecute(int nTipo);
    // Every taxpayer shown, silently; the files merged into one document and opened.
    void ActionStampaModelloF24AccontoGruppiExecute(int nTipo, bool lModificabile);
    // Simplified: one or more instalments per taxpayer ({0, 1} for "Acconto e saldo").
    void ActionStampaModelloF24PredAccontoGruppiExecute(const std::vector<int>& tipi);

    // The files of the last group run, in merge order (for the caller's checks).
    const QStringList& fileGruppo() const { return m_file; }

private:
    bool soggetto(const std::function<QString()>& esegui);
    void gruppo(bool semplificato, const QString& domanda, const QString& nomeUnione,
                const std::function<void(QStringList& file, int nModCount)>& esegui);

    TMainForm& m_finestra;
    InterfacciaEntrataF24& m_entrata;
    QStringList m_file;
};

// Which action sets have work (the others stay inert).
struct AzioniF24Attive {
    bool standard = true;
    bool modificabile = false;
    bool telematico = false;
    bool semplificato = true;
};

// Gives the F24 print actions of the window's registry their work. The commands object
// lives as long as the window; returned for the composition to hand it more.
StampeF24* CollegaStampeF24(TMainForm& finestra, InterfacciaEntrataF24& entrata, const AzioniF24Attive& attive = {});

// The window's real entry routines and its F24 commands, owned by the window, the actions
// of `attive` given their work; once per window (a second call returns the same entry,
// whose variants the composition may fill).
EntrataF24Finestra& ComponiStampeF24(TMainForm& finestra, const AzioniF24Attive& attive = {});

// "Attenzione. Sono state riscontrate le seguenti possibili anomalie" question texts.
QString DomandaAnomalie(const QString& anomalie, const QString& nome = {});

} // namespace vx::f24

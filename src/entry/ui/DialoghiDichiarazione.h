#pragma once
#include "entry/ui/InserimentoDati.h"

#include <QList>
#include <QObject>

namespace vx {

class Archivio;
class TMainForm;

// The taxpayer picker for several taxpayers: the chosen identities (none when cancelled),
// `escludi` not offered.
class InterfacciaSelezioneSoggetti {
public:
    virtual ~InterfacciaSelezioneSoggetti() = default;
    virtual QList<qint64> SelezionaSoggetti(qint64 escludi) = 0;
};

// The declarations page's work in the main window: the header and register record dialogs
// behind Appendi / Inserisci / Modifica, the detail editors of the four tabs, double click
// on the declarations grid, "Preleva dati da anagrafica ..." and "Preleva dati da unità
// immobiliari ...". Installed on a window whose start-up has run; owned by the window.
class DialoghiDichiarazione : public QObject, public InterfacciaDialoghiDichiarazione, public InterfacciaModificaRegDoc {
    Q_OBJECT
public:
    DialoghiDichiarazione(TMainForm& finestra, const Archivio& archivio);

    void ModificaDichiarazione() override;
    void AppendiDichiarazione(SchedaDichiarazione scheda) override;
    void ModificaRegDoc() override;

    // The picker of "Preleva dati da anagrafica ..." (not owned); none set, the action
    // does nothing.
    void ImpostaSelezioneSoggetti(InterfacciaSelezioneSoggetti* s) { m_selezione = s; }

    // The dialogs, replaceable by tests: header (table, append) -> confirmed; register
    // record; copy of properties (taxpayer, declaration) -> closed with OK.
    std::function<bool(db::Table& dichiarazioni, bool append)> dialogoTestata;
    std::function<void(db::Table& documenti)> dialogoRegistro;
    std::function<bool(qint64 idSoggetto, qint64 idDichiarazione)> dialogoPrelevaImmobili;

public slots:
    void ActionPrelevaDaAnagraficaExecute();
    void ActionPrelevaDatiImmobileExecute();

private:
    void costruisciDettagli();
    qint64 idDichiarazione();

    TMainForm& m_f;
    const Archivio& m_archivio;
    InterfacciaSelezioneSoggetti* m_selezione = nullptr;
};

// Installs the declarations page's work on the window (once) and hands it to the data
// entry's hooks.
DialoghiDichiarazione* CollegaDialoghiDichiarazione(TMainForm& finestra, const Archivio& archivio);

} // namespace vx

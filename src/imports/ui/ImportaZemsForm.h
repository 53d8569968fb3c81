#pragma once
#include "imports/Zems.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace vx {
class Archivio;
}

namespace vx::imports {

class DettaglioZems;

// The two pages of the sibling product's import: the persons (one ticked at a time), then
// the properties (each click inverts its tick); "Avanti >>" on the second page imports.
class TImportaZemsForm : public QDialog {
    Q_OBJECT
public:
    TImportaZemsForm(const Archivio& archivio, QWidget* parent = nullptr);
    ~TImportaZemsForm() override;

    QString cFileName;
    bool lSoloImmobili = false;
    qint64 nIdSoggettoCorrente = 0; // the taxpayer of the properties with lSoloImmobili
    qint64 nResult = 0;
    DatiZems dati;

    // Fills the grids and shows the first page (the properties with lSoloImmobili).
    void FormShow();

    QStackedWidget* cxPageControlZEMS = nullptr;
    QTableWidget* cxGridSOGGETTI = nullptr;
    QTableWidget* cxGridIMMOBILI = nullptr;
    QPushButton* cxButtonINDIETRO = nullptr;
    QPushButton* cxButtonOK = nullptr;
    QPushButton* cxButtonANNULLA = nullptr;

public slots:
    void cxButtonOKClick();
    void cxButtonINDIETROClick();
    void cxButtonANNULLAClick();
    void CellaSoggetti(int riga);
    void CellaImmobili(int riga);
    // The read-only detail of the current person or property.
    void MostraSoggetto(int riga);
    void MostraImmobile(int riga);

private:
    void AggiornaSpunte();
    const Archivio& m_archivio;
    std::unique_ptr<DettaglioZems> m_dettaglioSoggetto, m_dettaglioImmobile;
};

// Reads `cFileName` (extension exactly ".ZEMS" or ".ZEMSX") and shows the dialog when there
// is something to import; else "Il file selezionato non contiene dati relativi a soggetti
// ed immobili". Returns the IDUNICO of the last taxpayer created (0 when none).
qint64 EseguiImportaZems(const Archivio& archivio, const QString& cFileName, bool lSoloImmobili, qint64 idSoggettoCorrente,
                         QWidget* parent = nullptr);

} // namespace vx::imports

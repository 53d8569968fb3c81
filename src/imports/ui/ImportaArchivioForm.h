#pragma once
#include <QDialog>
#include <QList>

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vx {
class Archivio;
class TMainForm;
}

namespace vx::imports {

// The taxpayers of an earlier edition's archive (or of another archive) to choose from;
// "OK" copies the ticked ones with the progress window, which can stop the run.
class TImportaIMU2012Form : public QDialog {
    Q_OBJECT
public:
    TImportaIMU2012Form(const Archivio& archivio, QWidget* parent = nullptr);

    QString cDataPathIMUOLD;
    int nAnno = 2021;
    bool lResult = false;
    int nSelected = 0;

    // Reads the old taxpayers into the grid (all ticked unless nAnno is 2021), sets the
    // caption and the note.
    void FormShow();
    // The IDUNICO of the ticked rows, in grid order.
    QList<qint64> Selezionati() const;

    QTableWidget* cxGridSOGGETTI = nullptr;
    QLabel* cxLabelNOTA = nullptr;
    QPushButton* cxButtonOK = nullptr;
    QPushButton* cxButtonANNULLA = nullptr;
    QMenu* PopupMenu = nullptr;

public slots:
    void cxButtonOKClick();
    void cxButtonANNULLAClick();
    void MenuItemSELECTALLClick(bool tutti);
    void cxGridSOGGETTIDBTableView1CellDblClick(int riga);

private:
    const Archivio& m_archivio;
};

bool EseguiImportaIMU2012(const Archivio& archivio, const QString& cDataPath, int nAnno, QWidget* parent = nullptr);

// The folder dialog of the import actions ("" when cancelled). Tests set their own.
using SceltaCartellaArchivio = std::function<QString(QWidget* parent, const QString& inizio)>;
void ImpostaSceltaCartellaArchivio(SceltaCartellaArchivio scelta);
// Asks for an archive folder through the dialog above ("Selezione directory").
QString ScegliCartellaArchivio(QWidget* parent, const QString& inizio);

// "Importa dati da Vantix IMU <anno> ..." (2012..2020) and "Importa dati da altro
// archivio ..." (anno 2021: the folder is always chosen).
void ActionImportaDaIMUExecute(TMainForm& finestra, int anno);

} // namespace vx::imports

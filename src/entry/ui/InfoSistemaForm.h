#pragma once
#include "core/InfoSistema.h"
#include "platform/Table.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vx {

class Archivio;
class Griglia;
class ModelloModificabile;

// "Informazioni di sistema": the rows of RigheInfoSistema; a double click copies a value.
class TInfoSistemaForm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoSistemaForm(const Archivio& archivio, QWidget* parent = nullptr);
    DatiSistema dati; // the facts shown (read by the creator)
    void FormShow();
    QTreeWidget* cxListViewInfoSistema = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_mostrato = false;
};

void EseguiInfoSistema(const Archivio& archivio, QWidget* parent = nullptr);

// "Database Browser": any table of the archive's databases in a grid, edited in place.
class TDBBrowserForm : public QDialog {
    Q_OBJECT
public:
    TDBBrowserForm(const Archivio& archivio, QWidget* parent = nullptr);
    ~TDBBrowserForm() override;

    QString cCartellaIniziale; // input: where the file dialog starts ("" = DataPath)
    bool lResult = false;

    // The file dialog (replaceable): a database file chosen starting in `cartella`.
    std::function<QString(const QString& cartella)> scegliFile;
    // The table of a folder database to open (replaceable): one of `nomi`, "" = none.
    std::function<QString(const QStringList& nomi)> scegliTabella;

    db::Table DBISAMTable;
    Griglia* cxGrid = nullptr;
    QPushButton* cxButtonAPRI = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;

    // Opens a table file: a folder's table database (its table chosen) or an encrypted
    // table file. Only existing files.
    void Apri(const QString& file);

public slots:
    void cxButtonAPRIClick();

private:
    const Archivio& m_archivio;
    ModelloModificabile* m_modello = nullptr;
    QString m_file;
};

bool EseguiDBBrowser(const Archivio& archivio, const QString& cartellaIniziale, QWidget* parent = nullptr);

// "Informazioni sul prodotto".
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
    void FormShow();
    QLabel* cxLabelVERSIONE = nullptr;
    QLabel* cxLabelSITOWEB = nullptr;
    QLabel* cxLabelEMAIL = nullptr;
    QLabel* cxLabelTICKET = nullptr;
    QPushButton* cxButtonOK = nullptr;
    // The support ticket of the main window (none set: nothing).
    std::function<void()> apriTicket;
    // Opens the maker's web site; false when it could not be opened.
    std::function<bool(const QString& indirizzo)> apriSito;
    void SitoWebClick();

protected:
    void showEvent(QShowEvent* e) override;
};

void EseguiAbout(std::function<void()> apriTicket, QWidget* parent = nullptr);

} // namespace vx

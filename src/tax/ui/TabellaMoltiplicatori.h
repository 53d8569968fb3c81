#pragma once
#include "platform/Table.h"

#include <QDialog>

class QPushButton;

namespace vx {

class Archivio;
class Griglia;
class ModelloModificabile;

// "Tabella moltiplicatori catastali": the multipliers of MULTI, edited in place (no rows
// added or deleted); each change is posted at once.
class TTabellaMoltiplicatoriForm : public QDialog {
    Q_OBJECT
public:
    explicit TTabellaMoltiplicatoriForm(const Archivio& archivio, QWidget* parent = nullptr);
    ~TTabellaMoltiplicatoriForm() override;

    void FormShow();

    db::Table DBISAMTableMULTI;
    Griglia* cxGridMULTI = nullptr;
    QPushButton* cxButtonCHIUDI = nullptr;

public slots:
    void cxButtonCHIUDIClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    const Archivio& m_archivio;
    ModelloModificabile* m_modello = nullptr;
    bool m_mostrato = false;
};

void EseguiTabellaMoltiplicatori(const Archivio& archivio, QWidget* parent = nullptr);

} // namespace vx

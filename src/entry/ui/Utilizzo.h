#pragma once
#include "entry/ui/Provenienza.h"

#include <functional>

namespace vx {

class Archivio;

// The municipality detail dialog with its general data read-only (COMUNI positioned on
// the municipality).
class InterfacciaDettaglioComuni {
public:
    virtual ~InterfacciaDettaglioComuni() = default;
    virtual void DettaglioComuni() = 0;
};

// "Periodi di utilizzo - Anno 2021".
class TUtilizzoForm : public TPeriodiForm {
    Q_OBJECT
public:
    // `comuni`: the window's municipalities (for the municipality detail), or nullptr.
    TUtilizzoForm(const Archivio& archivio, db::Table* comuni, QWidget* parent = nullptr);

    LogicaUtilizzo logica;
    QList<qint64>& aIDImmobile = logica.aIDImmobile;
    QString& cUtilizzoTesto = logica.cUtilizzoTesto;
    QString& cTipo = logica.cTipo;
    bool& lResult = logica.lResult;
    // The rates of the property's municipality, set by the caller.
    db::Table*& DBISAMTableALIQUOTE = logica.DBISAMTableALIQUOTE;

    QPushButton* cxButtonALIQUOTE = nullptr;

    // The municipality detail dialog (not owned), handed in once that dialog is there;
    // none set: "Aliquote comunali" only refills the uses.
    void ImpostaDettaglioComuni(InterfacciaDettaglioComuni* dettaglio) { m_dettaglioComuni = dettaglio; }

public slots:
    void cxButtonAPPENDIClick() override;
    void cxButtonALIQUOTEClick();

protected:
    void mostraLogica() override;
    bool confermaLogica() override;

private:
    InterfacciaDettaglioComuni* m_dettaglioComuni = nullptr;
};

// Creates the dialog with the text, the rates table and the ids (negated) and shows it;
// text and common use come back also when cancelled. True when confirmed.
// `dettaglio`: the municipality detail dialog, or nullptr.
bool EseguiUtilizzo(const Archivio& archivio, db::Table* comuni, QString& cUtilizzoTesto, QString& cTipo, db::Table& aliquote, const QList<qint64>& aIDImmobile,
                    QWidget* parent = nullptr, InterfacciaDettaglioComuni* dettaglio = nullptr);

} // namespace vx

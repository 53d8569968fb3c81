#pragma once
#include "platform/Table.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vx {

class EditData;

// The F24 routines that print a past year's late payment from the scratch rows (set by the
// composition; none set: the print buttons do nothing).
class InterfacciaStampaRavvedimentoExt {
public:
    virtual ~InterfacciaStampaRavvedimentoExt() = default;
    virtual void ModelloF24(bool lModificabile, bool lInvioTelematico, int nAnnoRavvOpeSaldo, int nAnnoRavvOpeAcconto,
                            db::Table& ravvope, db::Table& riepilogo) = 0;
    virtual void ModelloF24Semplificato(int nAnnoRavvOpeSaldo, int nAnnoRavvOpeAcconto, db::Table& ravvope, db::Table& riepilogo) = 0;
};

// "Ravvedimento operoso" for a year other than 2021: amounts due and paid typed on a
// scratch row of the main window's RIEPILOGO and RAVVOPE keyed by the negated taxpayer id,
// sanctions and interest recomputed at every change, the F24 printed from them. The
// scratch rows are removed when the dialog closes and the tables' range on the taxpayer is
// put back; the window's handlers on the two tables are held meanwhile.
class TRavvedimentoExtForm : public QDialog {
    Q_OBJECT
public:
    TRavvedimentoExtForm(db::Table& riepilogo, db::Table& ravvope, db::Table& opzioniCalcolo, qint64 nIDSoggetto,
                         const QStringList& comuni, InterfacciaStampaRavvedimentoExt* stampa, QWidget* parent = nullptr);
    ~TRavvedimentoExtForm() override;

    void FormShow();
    // Writes a value into a field of the scratch rows (RIEPILOGO or RAVVOPE) and, but for
    // COMUNE, recomputes.
    void Imposta(db::Table& tabella, const QString& campo, const QVariant& valore);
    void Ricalcola();

    db::Table& DBISAMTableRIEPILOGO;
    db::Table& DBISAMTableRAVVOPE;
    db::Table& DBISAMTableOPZIONICALCOLO;
    const qint64 nIDSoggetto;
    QComboBox* cxDBLookupComboBoxCOMUNE = nullptr;
    EditData* cxDateEditSCADENZAACCONTO = nullptr;
    EditData* cxDateEditSCADENZASALDO = nullptr;
    EditData* cxDBDateEditDDIVER = nullptr;
    QLineEdit* cxDBTextEditALIQUOTAINT = nullptr;
    QCheckBox* cxDBCheckBoxARROTONDATI = nullptr;
    QPushButton* cxButtonANNULLA = nullptr;
    QPushButton* cxButtonSTAMPA = nullptr;
    QPushButton* cxButtonTELEMATICO = nullptr;
    QAction* ActionStampaF24 = nullptr;
    QAction* ActionStampaF24Editabile = nullptr;
    QAction* ActionStampaF24Semplificato = nullptr;
    // Editors of an item line (stem "AP1", "UP2-STATO"...).
    QLineEdit* editDovuto(const QString& stem) const;
    QLineEdit* editVersato(const QString& stem) const;
    QLineEdit* editSanzioni(const QString& stem) const;
    QCheckBox* checkRavvedimento(const QString& stem) const;
    QLineEdit* editImmobili(const QString& tipo) const;

public slots:
    void Stampa(bool lModificabile, bool lSemplificato);
    void cxButtonTELEMATICOClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    struct Voce {
        QString stem;
        QLineEdit *dovuto = nullptr, *versato = nullptr, *sanzioni = nullptr;
        QCheckBox* ravvope = nullptr;
    };
    void mostraValori();
    void rimuoviRighe();
    bool trova(db::Table& t);
    QDate scadenza(EditData* e) const;
    InterfacciaStampaRavvedimentoExt* m_stampa;
    std::vector<Voce> m_voci;
    QList<QPair<QString, QLineEdit*>> m_immobili;
    std::vector<std::unique_ptr<db::EventDetach>> m_sospesi;
    std::unique_ptr<db::FieldEventDetach> m_campiSospesi;
    bool m_rangeRiepilogo = false, m_rangeRavvope = false;
    bool m_mostrato = false;
    bool m_caricando = false;
};

void EseguiRavvedimentoExt(db::Table& riepilogo, db::Table& ravvope, db::Table& opzioniCalcolo, qint64 nIDSoggetto,
                           const QStringList& comuni, InterfacciaStampaRavvedimentoExt* stampa, QWidget* parent = nullptr);

} // namespace vx

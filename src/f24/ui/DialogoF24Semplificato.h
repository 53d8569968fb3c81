#pragma once
#include "f24/F24Semplificato.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vx::f24 {

// "Stampa Modello F24 semplificato": the ten rows of the slip to review and complete, the
// final balance, "Stampa" and "Annulla".
class TStampaModelloF24SemplificatoForm : public QDialog {
public:
    explicit TStampaModelloF24SemplificatoForm(CorsaModelloF24Semplificato& corsa, QWidget* parent = nullptr);

    // Columns of the grid.
    enum Colonna {
        Sezione, CodTrib, CodEnte, Ravv, ImmVariati, Acconto, Saldo, NumImmob, Rateazione, AnnoRif, Detrazione,
        ImportoDebito, ImportiCredito, Colonne
    };

    QTableWidget* griglia() const { return m_griglia; }
    QLineEdit* cxTextEditSALDO() const { return m_saldo; }
    QPushButton* cxButtonSTAMPA() const { return m_stampa; }
    QPushButton* cxButtonANNULLA() const { return m_annulla; }

    // The grid's rows written back into the run's rows.
    void LeggiGriglia();
    void AggiornaSaldo();
    // "Stampa": prints and closes, unless the balance is negative.
    void cxButtonSTAMPAClick();

private:
    void scriviGriglia();

    CorsaModelloF24Semplificato& m_corsa;
    QTableWidget* m_griglia = nullptr;
    QLineEdit* m_saldo = nullptr;
    QPushButton* m_stampa = nullptr;
    QPushButton* m_annulla = nullptr;
    bool m_scrivendo = false;
};

// Shows the dialog modally on the run.
void EseguiStampaModelloF24Semplificato(CorsaModelloF24Semplificato& corsa, QWidget* parent = nullptr);

} // namespace vx::f24

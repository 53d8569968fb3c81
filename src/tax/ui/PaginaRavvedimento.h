#pragma once
#include "platform/Table.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace vx {

class EditData;

// The main window's page "Ravvedimento operoso": the current taxpayer's municipalities
// (RIEPILOGO), the RAVVOPE row of the selected one bound to editors, and the sanctions and
// interest recomputed at every change.
//
// The constructor installs on the tables (which must outlive the page): the after-scroll
// handlers of RIEPILOGO and RAVVOPE (chained after the ones already there) and the change
// handler of the RAVVOPE fields that feed the computation; the destructor removes them.
class TPaginaRavvedimentoOperoso : public QWidget, private db::TableObserver {
    Q_OBJECT
public:
    // IDUNICO of the main window's current taxpayer.
    using FornitoreSoggetto = std::function<int()>;

    TPaginaRavvedimentoOperoso(db::Table& riepilogo, db::Table& ravvope, db::Table& opzioniCalcolo,
                               FornitoreSoggetto idSoggetto, QWidget* parent = nullptr);
    ~TPaginaRavvedimentoOperoso() override;

    // Group "Selezione soggetto", where the window puts its taxpayer navigator.
    QGroupBox* gruppoSelezioneSoggetto() const { return m_gruppoSoggetto; }
    void impostaNavigatoreSoggetti(QWidget* navigatore);

    // The due-date prompt; EseguiGiveMeDate unless replaced.
    std::function<bool(QDate&)> richiestaData;

    // Handlers of the tables and of the due-date buttons (k: 1 acconto, 2 saldo).
    void DBISAMTableRAVVOPEFieldChange(db::Field campo);
    void RicalcolaRavvedimento();
    void DBISAMTableRIEPILOGOAfterScroll();
    void DBISAMTableRAVVOPEAfterScroll();
    void dxLayoutControlRAVVOPEGroupACCONTOButton0Click(int k);

    // Rereads the list of municipalities and every control.
    void aggiorna();

    // Controls, for the window's layout and for tests.
    QTableWidget* elencoComuni() const { return m_elenco; }
    QGroupBox* gruppoAcconto() const { return m_gruppoRata[0]; }
    QGroupBox* gruppoSaldo() const { return m_gruppoRata[1]; }
    QToolButton* pulsanteScadenza(int k) const { return m_pulsanteScadenza[k - 1]; }
    EditData* editDataRavvedimento() const { return m_dataRavvedimento; }
    QCheckBox* checkStampaConSaldo() const { return m_stampaConSaldo; }
    QLineEdit* editAliquotaComunale() const { return m_aliquota; }
    QCheckBox* checkImportiArrotondati() const { return m_arrotondati; }
    // Controls of an item line by field stem ("AP1", "UP2-STATO"...); nullptr when the
    // item is not shown.
    QCheckBox* checkRavvedimento(const QString& stem) const;
    QLineEdit* editDovuto(const QString& stem) const;
    QLineEdit* editVersato(const QString& stem) const;
    QLineEdit* editSanzioni(const QString& stem) const;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct ControlliVoce {
        QString stem;
        QCheckBox* ravvope = nullptr;
        QLineEdit* dovuto = nullptr;
        QLineEdit* versato = nullptr;
        QLineEdit* sanzioni = nullptr;
    };

    void costruisci();
    void collegaTabelle();
    void scollegaTabelle();
    void collegaCampi();

    void tableReset(db::Table& t) override;
    void currentChanged(db::Table& t) override;
    void recordChanged(db::Table& t) override;

    bool rigaAttiva();
    void ricaricaElenco();
    void selezionaCorrente();
    void ricaricaImporti();
    void ricaricaRavvope();
    void ricaricaOpzioni();
    void aggiornaDidascalie();
    void scegliComune(int riga);

    void salvaRavvope(const QString& campo, const QVariant& valore);
    void salvaData();
    void salvaNumero(QLineEdit* editor, const QString& campo);
    void salvaArrotondati(bool attivo);
    const ControlliVoce* voce(const QString& stem) const;

    db::Table& m_riepilogo;
    db::Table& m_ravvope;
    db::Table& m_opzioni;
    FornitoreSoggetto m_idSoggetto;
    db::Connection m_scrollRiepilogo, m_scrollRavvope;
    std::vector<db::Connection> m_campi;
    bool m_campiCollegati = false;

    QGroupBox* m_gruppoSoggetto = nullptr;
    QWidget* m_contenuto = nullptr;
    QBoxLayout* m_rate = nullptr;
    std::vector<QLabel*> m_etichetteSaldo;
    QGroupBox* m_dettaglio = nullptr;
    QTableWidget* m_elenco = nullptr;
    std::vector<qint64> m_idElenco;
    bool m_elencoDaRicaricare = true;
    EditData* m_dataRavvedimento = nullptr;
    QCheckBox* m_stampaConSaldo = nullptr;
    QLineEdit* m_aliquota = nullptr;
    QCheckBox* m_arrotondati = nullptr;
    QGroupBox* m_gruppoRata[2] = {nullptr, nullptr};
    QToolButton* m_pulsanteScadenza[2] = {nullptr, nullptr};
    std::vector<ControlliVoce> m_voci;
};

} // namespace vx

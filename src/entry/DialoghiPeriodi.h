#pragma once
#include "entry/AzioniGriglia.h"
#include "platform/Table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vx {

class Archivio;

// What the shares dialog ("Quote di possesso") and the uses dialog ("Periodi di utilizzo -
// Anno 2021") do, on the in-memory copy of the periods of one property. The ids passed
// are the selected properties' ids, negated: with one id the dialog edits that property's
// periods; with several the list starts empty and OK gives all of them the same periods.
// The periods are read from and saved to the archive given.
class LogicaPeriodi {
public:
    virtual ~LogicaPeriodi();

    QList<qint64> aIDImmobile;
    bool lResult = false;
    db::Table DBISAMTableIMMOBILI;

    // "Copia dati da altro immobile": the taxpayer's other properties.
    struct VoceCopia {
        qint64 id = 0;
        QString descrizione;
    };
    QList<VoceCopia> vociCopia;
    bool copiaAbilitata = false;

    db::Table& memoria() { return *m_memoria; }
    // OK is enabled with exactly one property, or when the list is not empty.
    bool okAbilitato();
    // Replaces the list with the periods of another property (after the overwrite question
    // when the list is not empty). True when loaded.
    bool copiaDa(qint64 idImmobile);
    // Elimina: the selected periods after the question.
    bool elimina(const Segnalibri& selezione);
    // Closing the dialog: the in-memory copy is closed and dropped.
    virtual void chiudi();

protected:
    LogicaPeriodi(const Archivio& archivio, db::Table& memoria) : m_archivio(archivio), m_memoria(&memoria) {}
    // The ids as shown, the periods loaded, the copy menu built.
    void preparaMostra();
    virtual void carica(qint64 idImmobile) = 0;
    virtual QString domandaSovrascrivi() const = 0;
    virtual QString domandaEliminaMolti() const = 0;
    virtual QString domandaEliminaUno() const = 0;
    // The ids made positive and sorted.
    QList<qint64> idPositivi() const;
    // Sets IDIMMOBILE of every row of the list.
    void impostaImmobile(qint64 id);
    QString m_comune; // of the located property
    const Archivio& m_archivio;

private:
    db::Table* m_memoria;
};

// "Quote di possesso".
class LogicaProvenienza : public LogicaPeriodi {
public:
    explicit LogicaProvenienza(const Archivio& archivio) : LogicaPeriodi(archivio, DBISAMTablePROVENIENZA_MEM) {}
    ~LogicaProvenienza() override;

    QString cProvenienzaTesto;
    db::Table DBISAMTablePROVENIENZA_MEM;

    void mostra();
    // Appendi: a row with the current row's IDIMMOBILE and QUOTA 100.
    void appendi();
    // The fraction dialog's result for the current row: fraction × 100 with three decimals.
    void impostaQuotaDaFrazione(double frazione);
    // OK: the checks, the text, the periods saved for every property. True when the
    // dialog closes with a result.
    bool conferma();

protected:
    void carica(qint64 idImmobile) override;
    QString domandaSovrascrivi() const override;
    QString domandaEliminaMolti() const override;
    QString domandaEliminaUno() const override;
};

// "Periodi di utilizzo - Anno 2021".
class LogicaUtilizzo : public LogicaPeriodi {
public:
    explicit LogicaUtilizzo(const Archivio& archivio) : LogicaPeriodi(archivio, DBISAMTableUTILIZZO_MEM) {}
    ~LogicaUtilizzo() override;

    QString cUtilizzoTesto;
    QString cTipo;
    db::Table* DBISAMTableALIQUOTE = nullptr; // the rates of the municipality, set by the caller
    db::Table* DBISAMTableCOMUNI = nullptr;   // the main window's municipalities
    // The municipality detail dialog (general data read-only), COMUNI positioned on it.
    std::function<void()> dettaglioComuni;

    db::Table DBISAMTableUTILIZZO_MEM;
    db::Table DBISAMTablePROVENIENZA_MEM;
    QStringList usi; // the use list of the grid

    static QString Didascalia(); // "Periodi di utilizzo - Anno 2021"

    void mostra();
    void riempiUsi();
    // NUMEROTESTE of the current row can be edited (a main-residence use).
    bool numeroTesteModificabile();
    // Appendi: from 01/01/2021, or from the day after the last period's end when it has
    // one, to 31/12/2021.
    void appendi();
    // "Aliquote comunali".
    void aliquoteComunali();
    bool conferma();
    void chiudi() override;

    // Default number of persons of a main residence for a property: 100 / first share
    // (integer part); 1 without share periods; 0 when the first share is not positive.
    int testePredefinite(qint64 idImmobile);

protected:
    void carica(qint64 idImmobile) override;
    QString domandaSovrascrivi() const override;
    QString domandaEliminaMolti() const override;
    QString domandaEliminaUno() const override;

private:
    void installaRegole();
    db::Connection m_regola;
};

// One-line texts of the period lists ("50% dal 01/02/2012; 50% dal 15/03/2013").
// `quotaMancante` is set when a row has no positive share (the text stops there).
QString TestoProvenienza(db::Table& periodi, double* somma = nullptr, bool* quotaMancante = nullptr);
QString TestoUtilizzo(db::Table& periodi);
// The use shared by every row, empty when they differ.
QString TipoComune(db::Table& periodi);

// "Calcola percentuale": the result shown, (num / den) × 100 with three decimals, empty
// when the fraction is not positive; the fraction given back by OK.
QString TestoPercentuale(double numeratore, double denominatore);
double QuotaDaFrazione(double numeratore, double denominatore);

} // namespace vx

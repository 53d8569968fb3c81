#pragma once
#include <QString>

namespace vx::db {
class Table;
}

namespace vx {

// Fiscal code of a natural person from surname, first name, sex, date and place of birth.
// The place of birth is looked up by name in a COMUNI table (fields COMUNE and CODICE;
// foreign states are rows of their own with their Z code).
class TCodiceFiscale {
public:
    TCodiceFiscale();

    const QString& Cognome() const { return FCognome; }
    void SetCognome(const QString& valore);
    const QString& Nome() const { return FNome; }
    void SetNome(const QString& valore);
    // "MASCHILE" or "FEMMINILE", any case.
    const QString& Sesso() const { return FSesso; }
    void SetSesso(const QString& valore);
    // Text "dd/MM/yyyy". A text that is not a date shows "Data non valida" and empties it.
    const QString& DatadiNascita() const { return FDatadiNascita; }
    void SetDatadiNascita(const QString& valore);
    const QString& LuogodiNascita() const { return FLuogodiNascita; }
    void SetLuogodiNascita(const QString& valore);
    db::Table* DataSetCOMUNI() const { return FComuniDataSet; }
    void SetDataSetCOMUNI(db::Table* comuni) { FComuniDataSet = comuni; }
    const QString& CodiceFiscale() const { return FCodiceFiscale; }
    void SetCodiceFiscale(const QString& valore);
    // Code found for the place of birth by the last Calcola, or four blanks.
    const QString& CodiceComune() const { return FCodiceComune; }
    bool Valido() const { return FValido; }
    const QString& Versione() const { return FVersione; }

    // The code (16 characters when every part is known; otherwise unknown parts are
    // blanks and the last character is a blank). Also stored in CodiceFiscale.
    QString Calcola();
    // Valido := the 16th character of CodiceFiscale is the check character of the first 15.
    void Verifica();

    // Check character of the first 15 characters of a code; a null QChar when they are
    // fewer or not all digits and letters.
    static QChar CarattereDiControllo(const QString& primi15);

private:
    QString FCognome;
    QString FNome;
    QString FSesso;
    QString FDatadiNascita;
    QString FLuogodiNascita;
    db::Table* FComuniDataSet = nullptr;
    QString FCodiceFiscale;
    QString FCodiceComune;
    bool FValido = true;
    QString FVersione;
};

} // namespace vx

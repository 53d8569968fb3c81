#pragma once
#include "platform/pdf/DocumentoPdf.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace vx::pdf {

enum class TipoCampo { Testo, CasellaSpunta };

// JavaScript actions of a form field: keystroke (K), format (F), validate (V) and
// calculate (C). Empty texts are left out.
struct AzioniCampo {
    QString tasto;
    QString formato;
    QString convalida;
    QString calcolo;
};

// A form field with its look and behaviour. A check box is on for any value other than
// empty or "Off".
struct CampoPdf {
    QString nome;
    TipoCampo tipo = TipoCampo::Testo;
    QString valore;
    Allineamento allineamento = Allineamento::Sinistra;
    Carattere carattere = Carattere::CourierBold;
    double punti = 0;         // 0: the viewer fits the text
    int lunghezzaMassima = 0; // above 0: at most that many characters
    bool pettine = false;     // with a maximum length: one character a cell
    bool solaLettura = false;
    bool nascosto = false;
    bool stampabile = true;
    AzioniCampo azioni;
};

// The interactive form of a document. A field is created with its first widget; adding
// the same name again (on another page) gives the field one more widget, so every page
// shows the one shared value. Viewers draw the fields themselves (NeedAppearances).
class ModuloPdf {
public:
    explicit ModuloPdf(DocumentoPdf& doc);
    void impostaNeedAppearances(bool attivo);
    // Adds a widget of the field on the page (from 1), in a box in mm from the top-left.
    void aggiungi(const CampoPdf& campo, int pagina, const Riquadro& riquadro);
    // The calculation order: the fields with a calculate action in this order.
    void impostaOrdineCalcolo(const QStringList& nomi);
    bool esiste(const QString& nome) const { return m_campi.contains(nome); }

private:
    DocumentoPdf& m_doc;
    QHash<QString, quint64> m_campi; // name -> field object (number << 16 | generation)
};

} // namespace vx::pdf

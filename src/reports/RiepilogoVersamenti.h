#pragma once
#include "platform/report/Report.h"
#include "reports/Stampe.h"
#include "reports/TestiRiepilogo.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vx {

class Archivio;

// ---- What the payment summary reads, taxpayer by taxpayer ----

struct SoggettoRiepilogo {
    qint64 id = 0;
    QString cognome, nome, natura;
    QString idires, ncivicodires, capdires, ldires, pdires;
    QString isedeleg, ncivicosedeleg, capsedeleg, lsedeleg, psedeleg;
    QString telefono, fax, cellulare, email;
};

struct MeseImmobileRiepilogo {
    QString tipo;
    double quota = 0, riduzione = 0, imponibile = 0, aliquota = 0, lorda = 0, detrazioni = 0, netta = 0;
};

struct ImmobileRiepilogo {
    QString comune, modalita, tipo, categoria, sezione, foglio, mappale, sub;
    bool stampaSempreMensile = false;
    double rendita = 0, valore = 0, quota = 0, riduzione = 0, imponibile = 0, aliquota = 0;
    double imposta = 0, detrazioniUtilizzate = 0;
    int numeroTeste = 0;
    std::array<MeseImmobileRiepilogo, 12> mesi{};
};

struct DettaglioRiepilogoVersamenti {
    QString descrizione;
    double accontoComune = 0, accontoStato = 0, acconto = 0;
    double saldoComune = 0, saldoStato = 0, saldo = 0;
    double totaleComune = 0, totaleStato = 0, totale = 0;
};

// One RIEPILOGO row (a municipality of the taxpayer) with what its section shows.
struct SezioneRiepilogo {
    QString comune;                  // as stored in RIEPILOGO
    std::optional<QString> codice;   // CODICE of COMUNI when the municipality was found
    int delibera2021 = 1;
    QHash<QString, double> importi;  // the amount fields by name ("AP1", "TA2-COMUNE_SANZINT")
    QHash<QString, QString> testi;   // the text fields ("AVVISORIMBORSO", "..._SANZINT_CALCOLO")
    std::vector<DettaglioRiepilogoVersamenti> dettagli; // in index order
    bool ravvope = false;            // a RAVVOPE row of the taxpayer and municipality
    QDate scadenzaAcconto, scadenzaSaldo; // its ACCONTO_DDISCA and SALDO_DDISCA

    double importo(const QString& campo) const { return importi.value(campo); }
};

struct DatiRiepilogoVersamenti {
    SoggettoRiepilogo soggetto;
    std::vector<ImmobileRiepilogo> immobili; // in the table's order
    std::vector<SezioneRiepilogo> sezioni;   // in RIEPILOGO's order
};

// Reads the taxpayer's data and the summary the last computation left for it (RIEPILOGO
// and DETTAGLIORIEPILOGO of the in-memory database).
DatiRiepilogoVersamenti LeggiRiepilogoVersamenti(const Archivio& archivio, qint64 idSoggetto);
// The same for several taxpayers in turn; `prima` runs before each one and stops the
// reading when it returns false (the result is then empty).
std::vector<DatiRiepilogoVersamenti> LeggiRiepilogoVersamenti(const Archivio& archivio, const std::vector<qint64>& soggetti,
                                                              const std::function<bool(qint64)>& prima = {});

// ---- The report ----

// The summary of the taxpayers in turn (each from a page of its own) as a report in
// centimetres, landscape A4: page head and foot, for every municipality the property table,
// the monthly tables, the notes and the payment blocks. `oggi`: the print date of the foot.
report::Documento DisegnaRiepilogoVersamenti(const std::vector<DatiRiepilogoVersamenti>& soggetti, bool lAcconto,
                                             const QDate& oggi);

// The summary of one taxpayer to PDF (nTipoStampa 0) or RTF (1), in the taxpayer's
// documents folder, opened and registered. Returns the file written.
QString StampaRiepilogoVersamenti(const Archivio& archivio, qint64 idSoggetto, bool lAcconto, int nTipoStampa,
                                  db::Table* documenti = nullptr);

// The summary of every taxpayer given in one document in TempPath, opened, not registered.
// `calcola` runs both passes for a taxpayer (nullptr: the summaries are read as they are);
// the progress window shows the taxpayers and can stop the run: then nothing is written
// and the result is empty.
QString StampaRiepilogoVersamentiSoggetti(const Archivio& archivio, const std::vector<qint64>& soggetti,
                                          bool lAcconto, int nTipoStampa,
                                          const std::function<void(qint64)>& calcola);

} // namespace vx

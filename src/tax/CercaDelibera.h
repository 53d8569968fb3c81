#pragma once
#include <QString>
#include <QUrl>

namespace vx {

class Archivio;
class Impostazioni;

// Installation settings ([Installazione]) of the public deliberations service.
// The service ("https://host"), reached over HTTPS.
inline constexpr const char* ImpostazioneServizioDelibere = "IndirizzoServizioDelibere";
// Where its PDF links point ("http://host", the service's address over plain HTTP when unset).
inline constexpr const char* ImpostazioneDocumentiDelibere = "IndirizzoDocumentiDelibere";

struct ServizioDelibere {
    QUrl indirizzo;  // the service
    QUrl documenti;  // base of the PDF links
    QString fileCA;  // extra authorities (the maker's server setting "CertificatiCAServer")
    int tentativi = 15;
    int scadenzaMs = 30000;
    static ServizioDelibere DaImpostazioni(const Impostazioni& impostazioni);
    // The prefix a PDF link of `anno` must start with.
    QString PrefissoDocumenti(int anno) const;
};

// The service in use (set by the composition; none until then: nothing is ever found).
const ServizioDelibere& ServizioDelibereCorrente();
void ImpostaServizioDelibere(const ServizioDelibere& servizio);

// The outcome of the page scan.
struct EsitoScansioneDelibera {
    bool trovata = false;
    bool regolamento = false;   // the document found is a municipal regulation ("CIMUNIC")
    bool rigaIMU = false;       // the IMU-row search was asked for or switched on by the fallback
    QString link;
};
// Scans a results page for the PDF link of municipality `codice` (the rules of the IMU
// row and of the fallback on the whole page). A link counts only when it is an address
// under `prefisso` ending in ".pdf".
EsitoScansioneDelibera ScansionaPaginaDelibere(const QString& pagina, const QString& codice, const QString& prefisso, bool rigaIMU);

// Asks the service for the deliberations of a municipality and year, finds the IMU one
// and opens it (`mostra`) and/or saves it as TempPath/DELIBERE/<name>.pdf (`salva`).
// True when a PDF link was found and the IMU-row search was asked for or switched on.
bool CercaDeliberaIMU(const Archivio& archivio, const ServizioDelibere& servizio, const QString& codice, const QString& comune,
                      bool mostra, bool salva, bool rigaIMU, bool annoPrecedente);
// The same on the service in use.
bool CercaDeliberaIMU(const Archivio& archivio, const QString& codice, const QString& comune, bool mostra, bool salva, bool rigaIMU,
                      bool annoPrecedente);

} // namespace vx

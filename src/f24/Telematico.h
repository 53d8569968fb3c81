#pragma once
#include "f24/SezioneIMU.h"
#include "platform/Errors.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// The telematic F24 payment file (".F24"): fixed-width records A (header), M (one
// payment), V (one F24 block of up to four IMU lines) and Z (trailer), each of
// LunghezzaRecord characters followed by CR LF, in Windows-1252.
namespace vx::f24 {

constexpr int LunghezzaRecord = 1898;
constexpr int RigheSezioneIMU = 4;

inline const QString PersonaFisica = QStringLiteral("PERSONA FISICA");
inline const QString PersonaGiuridica = QStringLiteral("PERSONA GIURIDICA");

// The two channels: the taxpayer's own and the intermediary's.
enum class CanaleTelematico { Fisconline = 1, Entratel = 2 };

// A record that cannot be built as the layout wants (a field wider than its columns),
// a file name from an invalid fiscal code, an existing file that is not ours.
class ErroreTelematico : public Errore {
public:
    using Errore::Errore;
};

// One party of the payment: the taxpayer or the intermediary.
struct SoggettoTelematico {
    QString natura; // PersonaFisica or PersonaGiuridica
    QString codFis;
    QString cognomeRagSoc;
    QString nome;
    QString sesso; // "M" or "F"
    QDate ddinas;
    QString ldinas, pdinas;
    QString lSedeLegale, pSedeLegale, iSedeLegale, capSedeLegale;
    QString lFiscale, pFiscale, iFiscale, capFiscale;
    QString iban;
    QString telefono;
    QString email;

    bool personaFisica() const { return natura == PersonaFisica; }
};

// The payment's data: both parties and the payment details.
struct AnagraficaTelematica {
    SoggettoTelematico contribuente;
    SoggettoTelematico intermediario;
    QString addebito = QStringLiteral("E"); // "E" each taxpayer's account, "Y" the intermediary's
    QDate dataVersamento;
    QString codFiscoObbligato;
    QString codIdentificativo;
};

// One line of the IMU section.
struct RigaTelematica {
    QString codiceComune;
    QString codiceTributo;
    bool ravvedimento = false;
    bool variati = false;
    bool acconto = false;
    bool saldo = false;
    QString numeroImmobili;
    double detrazione = 0;
    QString anno;
    double importoDebito = 0;
    double importoCredito = 0;
};

// The lines of the F24 line builder as the dialog edits them.
RigaTelematica RigaDaLineaIMU(const LineaIMU& linea);
QVector<RigaTelematica> RigheDaSezioneIMU(const std::vector<LineaIMU>& linee);

// ---- Field formatters ----

// Cuts the text to the width when at least as long, else pads it with blanks on the
// right (allineamento 1) or on the left (2).
QString FormattaTesto(const QString& testo, int larghezza, int allineamento);
// Whole-number mode: the shortest decimal form; otherwise two decimals. Every "," and
// "." removed; with zero padding, zeros in front up to the width. A longer result is
// not cut.
QString FormattaNumero(int larghezza, bool intero, bool zeri, double valore);
// DDMMYYYY (or MMYYYY with giornoPrimo false); a null date gives zeros.
QString FormattaData(const QDate& data, bool giornoPrimo = true);

// Blanks out of the IBAN, upper case.
QString NormalizzaIban(const QString& iban);
// 16 letters and digits, or 11 digits.
bool CodiceFiscaleValido(const QString& codFis);

// The "Saldo finale" text: the sum of debits minus credits with thousands separators
// and two decimals, followed by one blank.
double SaldoRighe(const QVector<RigaTelematica>& righe);
QString TestoSaldoFinale(double saldo);

// Lines in the order they are written: municipality code, tax code, then as given.
QVector<RigaTelematica> OrdinaRighe(QVector<RigaTelematica> righe);
// Number of V records for the lines (four lines each, rounded up).
int NumeroCopie(int righe);
// Empty when the lines may be written, else the message that refuses them (a line
// without a tax code, a negative debit amount).
QString VerificaRighe(const QVector<RigaTelematica>& righe);

// ---- Record builders (without CR LF) ----
// Each result has exactly LunghezzaRecord characters; a field that would overflow
// throws ErroreTelematico.

QString ScriviRecordA(const AnagraficaTelematica& dati, CanaleTelematico canale);
QString ScriviRecordM(const AnagraficaTelematica& dati, CanaleTelematico canale, int numeroVersamento,
                      const QString& saldoFinale);
// At most four lines; the slots left are written empty.
QString ScriviRecordV(const AnagraficaTelematica& dati, const QVector<RigaTelematica>& righe,
                      int numeroVersamento);
QString ScriviRecordZ(int recordV, int recordM);

// The records of one payment: M and then one V for every four lines (in written order).
QStringList RecordVersamento(const AnagraficaTelematica& dati, CanaleTelematico canale,
                             const QVector<RigaTelematica>& righe, int numeroVersamento);

// ---- Files ----

// cartella + "/" + fiscal code + ".F24"; throws ErroreTelematico for an invalid code.
QString NomeFileTelematico(const QString& cartella, const QString& codFis);

// Text of a new file: A, one payment (number 1), Z.
QByteArray ContenutoFileNuovo(const AnagraficaTelematica& dati, CanaleTelematico canale,
                              const QVector<RigaTelematica>& righe);
// Text of an existing intermediary file with one more payment (channel Entratel). The
// file is validated first (an A record with "F24A0", every record of LunghezzaRecord
// characters with CR LF, one final Z); a file that fails throws ErroreTelematico.
QByteArray ContenutoFileAggiunto(const QByteArray& esistente, const AnagraficaTelematica& dati,
                                 const QVector<RigaTelematica>& righe);
// Empty when the text is a payment file that can be extended, else why not.
QString VerificaFileEsistente(const QByteArray& esistente);

// Writes the file under a temporary name and renames it over the old one only when
// complete; throws Errore when it cannot.
void ScriviFileCompleto(const QString& percorso, const QByteArray& contenuto);

// The three writers of the dialog; they return the path written.
QString CreaFileFisconline(const QString& cartella, const AnagraficaTelematica& dati,
                           const QVector<RigaTelematica>& righe);
QString CreaFileEntratel(const QString& cartella, const AnagraficaTelematica& dati,
                         const QVector<RigaTelematica>& righe);
void AggiungiFileEntratel(const QString& file, const AnagraficaTelematica& dati,
                          const QVector<RigaTelematica>& righe);

} // namespace vx::f24

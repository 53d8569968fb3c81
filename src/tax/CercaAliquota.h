#pragma once
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace vx {

class Archivio;

namespace db {
class Table;
}

// What the rate lookups read of a municipality (COMUNI).
struct DatiComune {
    qint64 id = 0;
    int delibera2021 = 0; // > 0: the 2021 rates are in force for the saldo
    bool isolaMinore = false;
    int esenteTA = 0; // 0 none, 1 fully delimited, 2 partially delimited
};

// One rate row of a municipality (ALIQUOTE); empty columns read as 0.
struct DatiAliquota {
    double aliquota = 0;       // 2021, percent
    double detrazioni = 0;     // 2021, euro per year
    double aliquota2020 = 0;
    double detrazioni2020 = 0;
    bool quotaStatale = false;
};

// The municipalities and rates tables as the lookups see them: COMUNI and ALIQUOTE of a
// folder, read with prepared statements. What it has read is kept
// while neither table changes (through any cursor of this process, or another process's
// commit), so a run reads each municipality once; svuota() forgets it at once.
class FonteAliquote {
public:
    explicit FonteAliquote(const QString& cartella);
    explicit FonteAliquote(const Archivio& archivio);
    ~FonteAliquote();
    FonteAliquote(const FonteAliquote&) = delete;
    FonteAliquote& operator=(const FonteAliquote&) = delete;

    // Municipality by name (case-insensitive, as its index); nullptr when not found.
    const DatiComune* comune(const QString& nome);
    // Rate row of the municipality with exactly this description; nullptr when missing.
    const DatiAliquota* aliquota(const DatiComune& comune, const QString& descrizione);
    // Reads the municipality and its rates now (a computation reads them before it computes).
    void carica(const QString& nome);
    // Forgets what was read when the tables changed since.
    void verifica();
    void svuota();

private:
    struct Lettore;
    QString m_cartella;
    std::unique_ptr<Lettore> m_lettore;
    struct Hash {
        size_t operator()(const QString& s) const noexcept { return qHash(s); }
    };
    // node-based maps: the pointers handed out stay valid until svuota()
    std::unordered_map<QString, std::optional<DatiComune>, Hash> m_comuniLetti; // by the name as asked
    std::unordered_map<qint64, std::unordered_map<QString, DatiAliquota, Hash>> m_aliquoteLette; // by municipality id
};

// Rate (percent) of a use in a municipality for the pass (lAcconto: first instalment).
// lQuotaStatale is set (never cleared) when the rate row carries the State share;
// lAliquote2021 is the property's ACCONTOALI2021. pertinenzaDiLusso is asked only for a
// C/ category under a main-residence use (nullptr = not a luxury one). A missing rate row
// appends its line to cErroriPerAliquoteMancanti, once per municipality and description.
double CercaAliquota(FonteAliquote& fonte, const QString& comune, const QString& descrizione, bool lAcconto,
                     const QString& categoria, bool& lQuotaStatale, bool lAliquote2021,
                     const std::function<bool()>& pertinenzaDiLusso, QString& cErroriPerAliquoteMancanti);

// Yearly deduction of a use for the pass; 0 when the municipality or the row is missing.
double CercaDetrazione(FonteAliquote& fonte, const QString& comune, const QString& descrizione, bool lAcconto);

// Fraction of the tax due to the State (no upper bound).
double CalcolaQuotaStatale(FonteAliquote& fonte, const QString& comune, const QString& descrizione, bool lAcconto);

// Farm-land exemption code: 0 not exempt by location, 1 exempt, 2 exempt only for land in
// the favoured zone (TERRENOZA).
int EsenzioneTerreniAgricoli(FonteAliquote& fonte, const QString& comune, const QString& descrizione);

// The goods-for-sale uses.
bool SonoBeniMerce(const QString& descrizione);

// Whether the dwelling an appurtenance belongs to is a luxury one (A/1, A/8, A/9): the
// nearest property at or before it, in the primary order of the taxpayer's IMMOBILI,
// whose category begins with "A/". Reads IMMOBILI of the archive.
bool PertinenzaDiLusso(const Archivio& archivio, qint64 idSoggetto, qint64 idImmobile);
// The same over the categories of the taxpayer's properties in that order.
bool PertinenzaDiLusso(const QStringList& categorie, int posizione);

// Descriptions the lookups and the computation test.
namespace usi {
inline constexpr const char* AbitazionePrincipale = "ABITAZIONE PRINCIPALE";
inline constexpr const char* AbitazionePrincipaleCoop = "ABITAZIONE PRINCIPALE - COOP/IACP";
inline constexpr const char* AltriFabbricati = "ALTRI FABBRICATI";
inline constexpr const char* AreeFabbricabili = "AREE FABBRICABILI";
inline constexpr const char* TerreniAgricoli = "TERRENI AGRICOLI";
inline constexpr const char* TerreniAgricoliIap = "TERRENI AGRICOLI - IAP/CD";
inline constexpr const char* FabbricatiRurali = "FABBRICATI RURALI AD USO STRUMENTALE";
inline constexpr const char* CategoriaD = "IMMOBILI CATEGORIA D AD USO PRODUTTIVO";
inline constexpr const char* CanoneConcordato = "IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98";
} // namespace usi

} // namespace vx

/*
 * Fills a municipality's rate table from a fixed list of rows, writing the amounts into the
 * columns that the suffix selects. One overload opens the table itself and hands it to the other,
 * which does the work.
 */
#include "tax/Aliquote.h"
#include "core/Tabelle.h"

#include <optional>

namespace vx {

namespace {

struct RigaPredefinita {
    const char* descrizione;
    double aliquota;
    // Left unset, the deduction column of the new row is not assigned.
    std::optional<double> detrazione;
    bool quotaStatale;
    int codice;
    int subcodice;
};

const RigaPredefinita kPredefinite[] = {
    {"ABITAZIONE PRINCIPALE", 0.5, 200.0, false, 2, 0},
    {"ABITAZIONE PRINCIPALE - COOP/IACP", 0.86, 200.0, false, 2, 6},
    {"ALTRI FABBRICATI", 0.86, std::nullopt, false, 1, 0},
    {"AREE FABBRICABILI", 0.86, std::nullopt, false, 10, 0},
    {"FABBRICATI REALIZZATI DA IMPRESE RIMASTI INVENDUTI", 0.1, std::nullopt, false, 8, -1},
    {"FABBRICATI RURALI AD USO STRUMENTALE", 0.1, std::nullopt, false, 7, 0},
    {"IMMOBILI CATEGORIA D AD USO PRODUTTIVO", 0.86, std::nullopt, true, 8, 1},
    {"TERRENI AGRICOLI", 0.76, std::nullopt, false, 9, 0},
    {"IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98", 0.86, std::nullopt, false, 5, 2},
};

} // namespace

void CreaAliquotePredefinite(db::Table& aliquote, int idComune, const QString& suffisso)
{
    // The range needs an index that starts with the municipality's id. It limits the test below to
    // that municipality.
    aliquote.setRange({idComune}, {idComune});
    // A single existing row is enough to stop, so a second call adds nothing.
    if (!aliquote.isEmpty())
        return;
    for (const auto& r : kPredefinite) {
        aliquote.append();
        aliquote["IDCOMUNE"] = idComune;
        aliquote["DESCRIZIONE"] = QString::fromUtf8(r.descrizione);
        aliquote["SISTEMA"] = true;
        aliquote["QUOTASTATALE"] = r.quotaStatale;
        aliquote["CODICE"] = r.codice;
        aliquote["SUBCODICE"] = r.subcodice;
        // With the suffix "2020" the rate goes into ALIQUOTA2020.
        aliquote["ALIQUOTA" + suffisso] = r.aliquota;
        if (r.detrazione)
            aliquote["DETRAZIONI" + suffisso] = *r.detrazione;
        aliquote.post();
    }
}

void CreaAliquotePredefinite(const Archivio& archivio, int idComune, const QString& suffisso)
{
    // This cursor lives only for the call.
    db::Table aliquote;
    archivio.apri(aliquote, Cartella::Sistema, "ALIQUOTE");
    CreaAliquotePredefinite(aliquote, idComune, suffisso);
}

} // namespace vx

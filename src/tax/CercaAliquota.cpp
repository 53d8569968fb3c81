#include "tax/CercaAliquota.h"
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "platform/Table.h"
#include "tax/TabelleRistrette.h"

namespace vx {

namespace {

constexpr double AliquotaStatale = 0.76; // the State's rate, percent

bool Inizia(const QString& testo, const char* prefisso)
{
    return testo.startsWith(QLatin1String(prefisso));
}

bool Uguale(const QString& testo, const char* altro)
{
    return testo == QLatin1String(altro);
}

} // namespace

FonteAliquote::FonteAliquote() : FonteAliquote(SystemPath) {}

FonteAliquote::FonteAliquote(const QString& cartella) : m_cartella(cartella) {}

FonteAliquote::~FonteAliquote() = default;

void FonteAliquote::svuota()
{
    m_comuniLetti.clear();
    m_aliquoteLette.clear();
}

const DatiComune* FonteAliquote::comune(const QString& nome)
{
    auto it = m_comuniLetti.find(nome);
    if (it == m_comuniLetti.end()) {
        std::optional<DatiComune> dati;
        if (!nome.isEmpty()) {
            if (!m_comuni) {
                m_comuni = std::make_unique<db::Table>();
                ApriPerIntervalli(*m_comuni, m_cartella, QStringLiteral("COMUNI"));
            }
            // by name on the primary index (case-insensitive): the first match
            m_comuni->setRange({nome}, {nome});
            m_comuni->first();
            if (!m_comuni->eof()) {
                DatiComune d;
                d.id = (*m_comuni)["IDUNICO"].asLargeInt();
                d.delibera2021 = (*m_comuni)["DELIBERA2021"].asInteger();
                d.isolaMinore = (*m_comuni)["ISOLAMINORE"].asBoolean();
                d.esenteTA = (*m_comuni)["ESENTETA"].asInteger();
                dati = d;
            }
        }
        it = m_comuniLetti.emplace(nome, dati).first;
    }
    return it->second.has_value() ? &*it->second : nullptr;
}

const DatiAliquota* FonteAliquote::aliquota(const DatiComune& comune, const QString& descrizione)
{
    auto it = m_aliquoteLette.find(comune.id);
    if (it == m_aliquoteLette.end()) {
        if (!m_aliquote) {
            m_aliquote = std::make_unique<db::Table>();
            ApriPerIntervalli(*m_aliquote, m_cartella, QStringLiteral("ALIQUOTE"));
        }
        db::Table& t = *m_aliquote;
        std::unordered_map<QString, DatiAliquota, Hash> righe;
        t.setRange({comune.id}, {comune.id});
        const auto fDescr = t["DESCRIZIONE"], fAli = t["ALIQUOTA"], fDet = t["DETRAZIONI"], fAli20 = t["ALIQUOTA2020"],
                   fDet20 = t["DETRAZIONI2020"], fQs = t["QUOTASTATALE"];
        for (t.first(); !t.eof(); t.next()) {
            const QString d = fDescr.asString();
            if (righe.count(d))
                continue; // the first row of a description wins
            DatiAliquota a;
            a.aliquota = fAli.asFloat();
            a.detrazioni = fDet.asFloat();
            a.aliquota2020 = fAli20.asFloat();
            a.detrazioni2020 = fDet20.asFloat();
            a.quotaStatale = fQs.asBoolean();
            righe.emplace(d, a);
        }
        // the range stays: dropping it would read the whole table again
        it = m_aliquoteLette.emplace(comune.id, std::move(righe)).first;
    }
    auto r = it->second.find(descrizione);
    return r == it->second.end() ? nullptr : &r->second;
}

double CercaAliquota(FonteAliquote& fonte, const QString& comune, const QString& descrizione, bool lAcconto,
                     const QString& categoria, bool& lQuotaStatale, bool lAliquote2021,
                     const std::function<bool()>& pertinenzaDiLusso, QString& cErroriPerAliquoteMancanti)
{
    const QString cercata = Uguale(descrizione, usi::TerreniAgricoliIap) ? QString::fromLatin1(usi::TerreniAgricoli) : descrizione;
    double aliquota = 0;
    if (const DatiComune* c = fonte.comune(comune)) {
        const DatiAliquota* a = fonte.aliquota(*c, cercata);
        if (!a) {
            const QString riga = QStringLiteral("Comune di ") + comune + QStringLiteral(", \"") + cercata
                + QStringLiteral("\": aliquota non presente in archivio");
            if (!cErroriPerAliquoteMancanti.contains(riga)) {
                if (!cErroriPerAliquoteMancanti.isEmpty())
                    cErroriPerAliquoteMancanti += QStringLiteral("\r\n");
                cErroriPerAliquoteMancanti += riga;
            }
            return 0;
        }
        if (lAcconto) {
            aliquota = a->aliquota2020;
            if (lAliquote2021 && a->aliquota > 0)
                aliquota = a->aliquota;
            if (aliquota == 0)
                aliquota = a->aliquota;
        } else {
            aliquota = c->delibera2021 > 0 ? a->aliquota : a->aliquota2020;
        }
        if (a->quotaStatale)
            lQuotaStatale = true;
    }
    if (Inizia(descrizione, usi::AbitazionePrincipale) && categoria != QLatin1String("A/1") && categoria != QLatin1String("A/8")
        && categoria != QLatin1String("A/9")) {
        if (categoria.startsWith(QLatin1String("A/")))
            aliquota = 0;
        else if (categoria.startsWith(QLatin1String("C/")) && !(pertinenzaDiLusso && pertinenzaDiLusso()))
            aliquota = 0;
    }
    if (Inizia(descrizione, usi::CanoneConcordato))
        aliquota *= 0.75;
    return aliquota;
}

double CercaDetrazione(FonteAliquote& fonte, const QString& comune, const QString& descrizione, bool lAcconto)
{
    const DatiComune* c = fonte.comune(comune);
    if (!c)
        return 0;
    const DatiAliquota* a = fonte.aliquota(*c, descrizione);
    if (!a)
        return 0;
    if (lAcconto || c->delibera2021 < 1)
        return a->detrazioni2020;
    return a->detrazioni;
}

double CalcolaQuotaStatale(FonteAliquote& fonte, const QString& comune, const QString& descrizione, bool lAcconto)
{
    if (descrizione.contains(QLatin1String(usi::FabbricatiRurali)))
        return 0;
    const DatiComune* c = fonte.comune(comune);
    if (!c)
        return 0;
    const DatiAliquota* a = fonte.aliquota(*c, descrizione);
    if (!a || !a->quotaStatale)
        return 0;
    if (!lAcconto && c->delibera2021 > 0 && a->aliquota > 0)
        return AliquotaStatale / a->aliquota;
    return a->aliquota2020 <= 0 ? 1.0 : AliquotaStatale / a->aliquota2020;
}

int EsenzioneTerreniAgricoli(FonteAliquote& fonte, const QString& comune, const QString& descrizione)
{
    if (!descrizione.contains(QLatin1String(usi::TerreniAgricoli)))
        return 0;
    const DatiComune* c = fonte.comune(comune);
    if (!c)
        return 0;
    return c->isolaMinore ? 1 : c->esenteTA;
}

bool SonoBeniMerce(const QString& descrizione)
{
    return descrizione == QLatin1String("FABBRICATI CLASSIFICATI COME \"BENI MERCE\"")
        || descrizione == QLatin1String("FABBRICATI INVENDUTI")
        || descrizione == QLatin1String("FABBRICATI REALIZZATI DA IMPRESE RIMASTI INVENDUTI");
}

bool PertinenzaDiLusso(const QStringList& categorie, int posizione)
{
    if (posizione < 0 || posizione >= categorie.size())
        return false;
    for (int i = posizione; i >= 0; --i) {
        const QString& c = categorie[i];
        if (c.startsWith(QLatin1String("A/")))
            return c == QLatin1String("A/1") || c == QLatin1String("A/8") || c == QLatin1String("A/9");
    }
    return false;
}

bool PertinenzaDiLusso(qint64 idSoggetto, qint64 idImmobile)
{
    db::Table immobili;
    ApriPerIntervalli(immobili, DataPath, QStringLiteral("IMMOBILI"));
    immobili.setRange({idSoggetto}, {idSoggetto});
    QStringList categorie;
    int posizione = -1;
    const auto fId = immobili["IDUNICO"], fCat = immobili["CATEGORIA"];
    for (immobili.first(); !immobili.eof(); immobili.next()) {
        if (fId.asLargeInt() == idImmobile)
            posizione = int(categorie.size());
        categorie << fCat.asString();
    }
    return PertinenzaDiLusso(categorie, posizione);
}

} // namespace vx

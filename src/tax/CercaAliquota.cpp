/*
 * Looks up a municipality's tax rates, deductions, State share and farm-land exemption, and caches
 * what it reads from the two tables. The free functions go through FonteAliquote: comune() finds
 * the municipality, then aliquota() finds the rate row under its id, and each function picks the
 * 2020 or 2021 figure for the pass. The lookups don't check for changed tables themselves:
 * verifica() does, and it must run before a computation, since it can drop the rows that
 * handed-out pointers refer to.
 */
#include "tax/CercaAliquota.h"
#include "core/Archivio.h"
#include "platform/Database.h"
#include "platform/Sqlite.h"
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

// The statements on COMUNI and ALIQUOTE, and what tells whether the tables changed.
struct FonteAliquote::Lettore {
    std::shared_ptr<db::Database> comuni, aliquote;
    db::Statement comune, righe;
    // One statement per distinct database: when both tables share one, a single version counter
    // covers them.
    std::vector<db::Statement> versioni; // PRAGMA data_version of each database
    std::vector<qint64> segni;

    Lettore(std::shared_ptr<db::Database> c, std::shared_ptr<db::Database> a) : comuni(std::move(c)), aliquote(std::move(a))
    {
        comune = db::Statement(comuni->handle(), QStringLiteral("SELECT IDUNICO, DELIBERA2021, ISOLAMINORE, ESENTETA FROM COMUNI "
                                                                "WHERE COMUNE = ?1 COLLATE NOCASE ORDER BY COMUNE COLLATE NOCASE, rowid LIMIT 1"));
        righe = db::Statement(aliquote->handle(), QStringLiteral("SELECT DESCRIZIONE, ALIQUOTA, DETRAZIONI, ALIQUOTA2020, DETRAZIONI2020, "
                                                                 "QUOTASTATALE FROM ALIQUOTE WHERE IDCOMUNE = ?1 ORDER BY rowid"));
        versioni.emplace_back(comuni->handle(), QStringLiteral("PRAGMA data_version"));
        if (aliquote != comuni)
            versioni.emplace_back(aliquote->handle(), QStringLiteral("PRAGMA data_version"));
        // Taken before any row is read, so a change made after the first read shows up as a
        // difference in verifica().
        segni = stato();
    }

    // Changes made through this process's connections, and commits of other processes.
    std::vector<qint64> stato()
    {
        // Two counters are needed because data_version moves only for commits made by other
        // connections, while sqlite3_total_changes64 counts the changes made through this one.
        std::vector<qint64> s;
        s.push_back(sqlite3_total_changes64(comuni->handle()));
        s.push_back(sqlite3_total_changes64(aliquote->handle()));
        for (auto& v : versioni) {
            v.reset();
            s.push_back(v.step() ? v.columnInt(0) : 0);
        }
        return s;
    }
};


FonteAliquote::FonteAliquote(const QString& cartella) : m_cartella(cartella) {}

FonteAliquote::FonteAliquote(const Archivio& archivio) : FonteAliquote(archivio.percorso(Cartella::Sistema)) {}

FonteAliquote::~FonteAliquote() = default;

void FonteAliquote::svuota()
{
    m_comuniLetti.clear();
    m_aliquoteLette.clear();
}

// Without a reader nothing has been read from the tables, so there is nothing to compare.
void FonteAliquote::verifica()
{
    if (!m_lettore)
        return;
    // the databases may have been closed and opened again
    if (db::Database::forTable(m_cartella, QStringLiteral("COMUNI")) != m_lettore->comuni
        || db::Database::forTable(m_cartella, QStringLiteral("ALIQUOTE")) != m_lettore->aliquote) {
        // The old statements belong to the previous connections, so the reader goes too; the next
        // lookup that misses the cache creates a new one.
        m_lettore.reset();
        svuota();
        return;
    }
    auto s = m_lettore->stato();
    if (s != m_lettore->segni) {
        // The new marks are stored before clearing; otherwise each later call would see the same
        // difference and empty the cache again.
        m_lettore->segni = std::move(s);
        svuota();
    }
}

void FonteAliquote::carica(const QString& nome)
{
    // The empty description is only a pretext: aliquota() loads all the rows of the municipality
    // on its first request, whatever is asked.
    if (const DatiComune* c = comune(nome))
        aliquota(*c, QString());
}

const DatiComune* FonteAliquote::comune(const QString& nome)
{
    auto it = m_comuniLetti.find(nome);
    if (it == m_comuniLetti.end()) {
        std::optional<DatiComune> dati;
        // An empty name is not queried and is remembered as not found.
        if (!nome.isEmpty()) {
            if (!m_lettore)
                m_lettore = std::make_unique<Lettore>(db::Database::forTable(m_cartella, QStringLiteral("COMUNI")),
                                                      db::Database::forTable(m_cartella, QStringLiteral("ALIQUOTE")));
            // by name on the primary index (case-insensitive): the first match
            db::Statement& st = m_lettore->comune;
            st.reset();
            st.bind(1, nome);
            if (st.step()) {
                DatiComune d;
                d.id = st.columnInt(0);
                d.delibera2021 = int(st.columnInt(1));
                d.isolaMinore = st.columnInt(2) != 0;
                d.esenteTA = int(st.columnInt(3));
                dati = d;
            }
            // Ends the read at once; a statement left on a row would keep its read transaction
            // open.
            st.reset();
        }
        // A name that wasn't found is stored too, as an empty optional, so it is not queried
        // again. Two spellings of one name take two entries here but share the rates, which are
        // kept by id.
        it = m_comuniLetti.emplace(nome, dati).first;
    }
    return it->second.has_value() ? &*it->second : nullptr;
}

const DatiAliquota* FonteAliquote::aliquota(const DatiComune& comune, const QString& descrizione)
{
    auto it = m_aliquoteLette.find(comune.id);
    if (it == m_aliquoteLette.end()) {
        if (!m_lettore)
            m_lettore = std::make_unique<Lettore>(db::Database::forTable(m_cartella, QStringLiteral("COMUNI")),
                                                  db::Database::forTable(m_cartella, QStringLiteral("ALIQUOTE")));
        std::unordered_map<QString, DatiAliquota, Hash> righe;
        db::Statement& st = m_lettore->righe;
        st.reset();
        st.bind(1, comune.id);
        while (st.step()) {
            const QString d = st.columnText(0);
            if (righe.count(d))
                continue; // the first row of a description wins
            DatiAliquota a;
            a.aliquota = st.columnDouble(1);
            a.detrazioni = st.columnDouble(2);
            a.aliquota2020 = st.columnDouble(3);
            a.detrazioni2020 = st.columnDouble(4);
            a.quotaStatale = st.columnInt(5) != 0;
            righe.emplace(d, a);
        }
        st.reset();
        // A municipality without rate rows gets an empty map, so it counts as read.
        it = m_aliquoteLette.emplace(comune.id, std::move(righe)).first;
    }
    auto r = it->second.find(descrizione);
    return r == it->second.end() ? nullptr : &r->second;
}

double CercaAliquota(FonteAliquote& fonte, const QString& comune, const QString& descrizione, bool lAcconto,
                     const QString& categoria, bool& lQuotaStatale, bool lAliquote2021,
                     const std::function<bool()>& pertinenzaDiLusso, QString& cErroriPerAliquoteMancanti)
{
    // The IAP/CD use has no row of its own: it takes the rate of plain farm land, and the
    // missing-rate line names that use too. The tests further down still see the description as
    // given.
    const QString cercata = Uguale(descrizione, usi::TerreniAgricoliIap) ? QString::fromLatin1(usi::TerreniAgricoli) : descrizione;
    double aliquota = 0;
    // An unknown municipality leaves the rate at 0 and adds no line to the errors.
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
        // First instalment: the 2020 rate, unless the property asks for 2021 or the 2020 one is
        // zero. With 0.86 for 2020 and 1.06 for 2021 the result is 0.86, or 1.06 with
        // lAliquote2021; with 0 and 1.06 it is 1.06 either way.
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
    // Main residences outside the luxury categories pay nothing: A/2 gives 0, A/1 keeps its rate,
    // C/6 gives 0 unless its dwelling is a luxury one, and a category such as D/1 keeps its rate.
    // This comes after the lookup, so a missing row is reported even where the tax would be zero.
    if (Inizia(descrizione, usi::AbitazionePrincipale) && categoria != QLatin1String("A/1") && categoria != QLatin1String("A/8")
        && categoria != QLatin1String("A/9")) {
        if (categoria.startsWith(QLatin1String("A/")))
            aliquota = 0;
        else if (categoria.startsWith(QLatin1String("C/")) && !(pertinenzaDiLusso && pertinenzaDiLusso()))
            aliquota = 0;
    }
    // Agreed-rent lettings pay 75% of the rate: 1.06 becomes 0.795.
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
    // The balance uses the 2021 deduction only when delibera2021 is at least 1, the same condition
    // that selects the rate in CercaAliquota.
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
    // With a 2021 rate of 1.06 the State gets 0.76 / 1.06, about 0.717 of the tax. A zero 2021
    // rate can't be a divisor and falls through to the 2020 one.
    if (!lAcconto && c->delibera2021 > 0 && a->aliquota > 0)
        return AliquotaStatale / a->aliquota;
    // With no usable 2020 rate the whole tax goes to the State, which also avoids dividing by
    // zero.
    return a->aliquota2020 <= 0 ? 1.0 : AliquotaStatale / a->aliquota2020;
}

int EsenzioneTerreniAgricoli(FonteAliquote& fonte, const QString& comune, const QString& descrizione)
{
    if (!descrizione.contains(QLatin1String(usi::TerreniAgricoli)))
        return 0;
    const DatiComune* c = fonte.comune(comune);
    if (!c)
        return 0;
    // A minor island is exempt whatever ESENTETA says.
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
    // Walks back from the property itself, and the first dwelling met decides. For A/2, C/6, A/1,
    // C/6 position 3 gives true (A/1) and position 1 gives false (A/2); with no dwelling before it
    // the answer is false.
    for (int i = posizione; i >= 0; --i) {
        const QString& c = categorie[i];
        if (c.startsWith(QLatin1String("A/")))
            return c == QLatin1String("A/1") || c == QLatin1String("A/8") || c == QLatin1String("A/9");
    }
    return false;
}

bool PertinenzaDiLusso(const Archivio& archivio, qint64 idSoggetto, qint64 idImmobile)
{
    db::Table immobili;
    ApriPerIntervalli(immobili, archivio.percorso(Cartella::Dati), QStringLiteral("IMMOBILI"));
    immobili.setRange({idSoggetto}, {idSoggetto});
    QStringList categorie;
    int posizione = -1;
    const auto fId = immobili["IDUNICO"], fCat = immobili["CATEGORIA"];
    for (immobili.first(); !immobili.eof(); immobili.next()) {
        // Taken before the category is appended, so it is the index this row is about to get. An
        // id that isn't found leaves -1, which the list version answers with false.
        if (fId.asLargeInt() == idImmobile)
            posizione = int(categorie.size());
        categorie << fCat.asString();
    }
    return PertinenzaDiLusso(categorie, posizione);
}

} // namespace vx

/*
 * Copies same-named fields between tables and runs an import's writes in nested transactions.
 * Soggetto() opens the outer block when none is open and counts successes; Concludi() commits the
 * block and clears the count.
 */
#include "imports/ScritturaPerSoggetto.h"

#include "platform/Table.h"

namespace vx::imports {

void CopiaCampi(db::Table& da, db::Table& a)
{
    const auto& campi = a.definition().fields;
    for (int i = 0; i < campi.size(); ++i) {
        if (campi[i].type == db::FieldType::AutoInc || !da.hasField(campi[i].name))
            continue;
        a.field(i).setValue(da.fieldByName(campi[i].name).value());
    }
}

ScritturaPerSoggetto::ScritturaPerSoggetto(std::shared_ptr<db::Database> db, int perBlocco)
    : m_db(std::move(db)), m_perBlocco(perBlocco > 0 ? perBlocco : 1)
{
}

void ScritturaPerSoggetto::Soggetto(const std::function<void()>& scrivi)
{
    if (!m_blocco)
        m_blocco.emplace(m_db);
    try {
        db::Transaction tx(m_db);
        scrivi();
        tx.commit();
    } catch (...) {
        // Unwinding has already destroyed `tx` and undone its writes, so this commits only the
        // subjects completed earlier.
        Concludi();
        throw;
    }
    if (++m_nelBlocco == m_perBlocco)
        Concludi();
}

void ScritturaPerSoggetto::Concludi()
{
    m_nelBlocco = 0;
    if (!m_blocco)
        return;
    try {
        if (m_blocco->active())
            m_blocco->commit();
    } catch (...) {
        // Dropped even when the commit fails, so the next Soggetto() opens a new block.
        m_blocco.reset();
        throw;
    }
    m_blocco.reset();
}

} // namespace vx::imports

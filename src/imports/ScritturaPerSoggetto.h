#pragma once
#include "platform/Database.h"

#include <functional>
#include <memory>
#include <optional>

namespace vx::db {
class Table;
}

namespace vx::imports {

// The same-named fields of `da` into the current record of `a` (auto-increment excluded).
void CopiaCampi(db::Table& da, db::Table& a);

// The writes of an import, one transaction per taxpayer, nested in blocks of taxpayers
// made durable at once: a failure undoes the taxpayer it happened in, and the taxpayers
// done before it are kept. Concludi() makes the last block durable; call it also when the
// run stops on an error between taxpayers (the destructor only rolls back).
class ScritturaPerSoggetto {
public:
    explicit ScritturaPerSoggetto(std::shared_ptr<db::Database> db, int perBlocco = 250);
    // One taxpayer's writes in a transaction of their own; when `scrivi` throws, its
    // writes are undone, the taxpayers done are made durable and the error goes on.
    void Soggetto(const std::function<void()>& scrivi);
    void Concludi();

private:
    std::shared_ptr<db::Database> m_db;
    int m_perBlocco;
    int m_nelBlocco = 0;
    std::optional<db::Transaction> m_blocco;
};

} // namespace vx::imports

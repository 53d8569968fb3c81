#pragma once

#include "platform/Table.h"

namespace vx {

// The current row of a table, put back at the end of a scope.
class RigaSalvata {
public:
    explicit RigaSalvata(db::Table& t) : m_t(t), m_segno(t.isEmpty() ? 0 : t.bookmark()) {}
    ~RigaSalvata()
    {
        try {
            if (m_segno && m_t.bookmarkValid(m_segno))
                m_t.gotoBookmark(m_segno);
        } catch (...) {
        }
    }
    RigaSalvata(const RigaSalvata&) = delete;
    RigaSalvata& operator=(const RigaSalvata&) = delete;

private:
    db::Table& m_t;
    qint64 m_segno;
};

} // namespace vx

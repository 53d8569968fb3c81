// Rates files and the rates server's listing come from outside: every byte string reads
// without a crash, and what the reader keeps stays within its rules.
#include "tax/AggiornamentoAliquote.h"
#include "tax/FileAliquote.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray byte(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto f = vx::LeggiFileAliquoteMassivo(byte)) {
        if (!vx::FileAliquoteValido(f->righe) || f->statoDelibera < -1 || f->statoDelibera > 9)
            std::abort();
        for (const vx::RecordAliquota& r : f->record)
            if ((r.descrizione && r.descrizione->size() > 999) || (r.note && r.note->size() > 999))
                std::abort();
    }
    const QStringList righe = vx::RigheFileAliquote(byte);
    for (const QString& r : righe)
        if (r.isEmpty())
            std::abort();
    vx::LeggiRecordAliquote(righe, 6, vx::LettoreAliquote::Singolo);
    vx::LeggiTestataSingola(righe);
    for (const vx::VoceElencoAliquote& v : vx::LeggiElencoAliquote(byte))
        if (!v.modifica.isValid() || v.file.size() > 8)
            std::abort();
    return 0;
}

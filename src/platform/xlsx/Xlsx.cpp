/*
 * Collects cells in memory and writes them out as an .xlsx workbook through libxlsxwriter. The
 * setters of Foglio fill a map keyed by row and column, where a later write to a position replaces
 * the earlier one, style included. Nothing reaches the disk until Cartella::salva, which creates a
 * temporary file, has Scrivi fill the workbook and renames the result over the target. Scrivi sets
 * widths, then merges, then cells, taking shared formats from Formati. Library error codes become
 * Errore through Verifica.
 */
#include "platform/xlsx/Xlsx.h"

#include "platform/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vx::xlsx {

void Foglio::testo(int riga, int colonna, const QString& t)
{
    testo(riga, colonna, t, m_predefinito);
}

void Foglio::testo(int riga, int colonna, const QString& t, const Stile& stile)
{
    m_celle[{riga, colonna}] = Cella{t, stile};
}

void Foglio::numero(int riga, int colonna, double valore, const Stile& stile)
{
    m_celle[{riga, colonna}] = Cella{valore, stile};
}

void Foglio::vuota(int riga, int colonna, const Stile& stile)
{
    m_celle[{riga, colonna}] = Cella{QVariant(), stile};
}

void Foglio::unisci(int riga, int colonna, int riga2, int colonna2, const QString& t, const Stile& stile)
{
    // The blanks go in before the text because a write replaces the whole cell: done afterwards
    // they would erase it. Whatever the range held before is lost as well.
    for (int r = riga; r <= riga2; ++r)
        for (int c = colonna; c <= colonna2; ++c)
            vuota(r, c, stile);
    testo(riga, colonna, t, stile);
    // A range of one cell stays an ordinary cell, since the library refuses to merge a single one.
    if (riga2 > riga || colonna2 > colonna)
        m_unioni.push_back({riga, colonna, riga2, colonna2});
}

void Foglio::larghezzaColonna(int colonna, int pixel)
{
    m_larghezze[colonna] = pixel;
}

const Cella* Foglio::cella(int riga, int colonna) const
{
    const auto it = m_celle.find({riga, colonna});
    return it == m_celle.end() ? nullptr : &it->second;
}

// Blank cells count too: a style alone in row 9 gives 10. A sheet with no cells gives 0.
int Foglio::righe() const
{
    int n = 0;
    for (const auto& [pos, c] : m_celle)
        n = std::max(n, pos.first + 1);
    return n;
}

Cartella::Cartella(Stile predefinito) : m_predefinito(std::move(predefinito)) {}

Foglio& Cartella::aggiungiFoglio(const QString& nome)
{
    // Sheets are allocated one by one, so the reference returned here stays valid when later
    // sheets make the vector grow.
    m_fogli.push_back(std::make_unique<Foglio>(nome, m_predefinito));
    return *m_fogli.back();
}

namespace {

// Packs the colour as 0xRRGGBB, so 255, 128, 0 becomes 0xFF8000. Transparency is dropped.
lxw_color_t Colore(const QColor& c)
{
    return lxw_color_t((c.red() << 16) | (c.green() << 8) | c.blue());
}

// Formats of one workbook, one per distinct style.
class Formati {
public:
    // The formats handed out belong to the workbook and are freed by workbook_close, so none may
    // be used after it.
    explicit Formati(lxw_workbook* wb) : m_wb(wb) {}

    lxw_format* formato(const Stile& s)
    {
        // Styles are compared field by field, and cells of equal look share one format instead of
        // adding a new one to the workbook per cell.
        for (const auto& [stile, f] : m_formati)
            if (stile == s)
                return f;
        lxw_format* f = workbook_add_format(m_wb);
        const QByteArray font = s.font.toUtf8();
        format_set_font_name(f, font.constData());
        format_set_font_size(f, s.punti);
        if (s.grassetto)
            format_set_bold(f);
        if (s.corsivo)
            format_set_italic(f);
        if (s.sottolineato)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.sfondo.isValid()) {
            // The background colour shows as a plain fill only with a solid pattern.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, Colore(s.sfondo));
        }
        if (s.bordoSopra)
            format_set_top(f, LXW_BORDER_THIN);
        if (s.bordoSotto)
            format_set_bottom(f, LXW_BORDER_THIN);
        if (s.bordoSinistra)
            format_set_left(f, LXW_BORDER_THIN);
        if (s.bordoDestra)
            format_set_right(f, LXW_BORDER_THIN);
        switch (s.allineamento) {
        case Allineamento::Generale: break;
        case Allineamento::Sinistra: format_set_align(f, LXW_ALIGN_LEFT); break;
        case Allineamento::Centro: format_set_align(f, LXW_ALIGN_CENTER); break;
        case Allineamento::Destra: format_set_align(f, LXW_ALIGN_RIGHT); break;
        }
        // The library keeps horizontal and vertical alignment apart, so this call does not undo
        // the one above.
        if (s.centroVerticale)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (s.aCapo)
            format_set_text_wrap(f);
        // A custom code hides formatoPredefinito. With no code, 7 selects built-in format 7, while
        // -1 leaves the number format untouched.
        if (!s.formatoNumero.isEmpty()) {
            const QByteArray nf = s.formatoNumero.toUtf8();
            format_set_num_format(f, nf.constData());
        } else if (s.formatoPredefinito >= 0) {
            format_set_num_format_index(f, uint8_t(s.formatoPredefinito));
        }
        m_formati.emplace_back(s, f);
        return f;
    }

private:
    lxw_workbook* m_wb;
    std::vector<std::pair<Stile, lxw_format*>> m_formati;
};

// `percorso` is the name the user asked for and serves the message alone; the library is really
// writing to the temporary file.
void Verifica(lxw_error e, const QString& percorso)
{
    if (e != LXW_NO_ERROR)
        throw Errore(QStringLiteral("Impossibile scrivere il file %1").arg(QDir::toNativeSeparators(percorso)),
                     QString::fromUtf8(lxw_strerror(e)));
}

void ScriviCella(lxw_worksheet* ws, int r, int c, const Cella& cella, lxw_format* f, const QString& percorso)
{
    // The stored type decides, not the look of the value: the text "12" stays text. An empty text
    // is written as a blank, so the cell still shows its borders and fill.
    if (cella.valore.typeId() == QMetaType::Double)
        Verifica(worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), cella.valore.toDouble(), f), percorso);
    else if (cella.valore.isValid() && !cella.valore.toString().isEmpty())
        Verifica(worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cella.valore.toString().toUtf8().constData(), f),
                 percorso);
    else
        Verifica(worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), f), percorso);
}

// Writes the sheets into the workbook.
void Scrivi(lxw_workbook* wb, const std::vector<std::unique_ptr<Foglio>>& fogli, const QString& percorso)
{
    Formati formati(wb);
    for (const auto& foglio : fogli) {
        const QByteArray nome = foglio->nome().toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, nome.constData());
        if (!ws)
            throw Errore(QStringLiteral("Nome di foglio non valido: %1").arg(foglio->nome()));
        for (const auto& [colonna, pixel] : foglio->larghezze())
            Verifica(worksheet_set_column_pixels(ws, lxw_col_t(colonna), lxw_col_t(colonna), uint32_t(pixel), nullptr), percorso);
        // Merges come before the cells because worksheet_merge_range writes the first cell itself,
        // here with an empty text; in the other order it would wipe out the value.
        for (const auto& u : foglio->unioni()) {
            const Cella* prima = foglio->cella(u.riga, u.colonna);
            lxw_format* f = formati.formato(prima ? prima->stile : foglio->stilePredefinito());
            Verifica(worksheet_merge_range(ws, lxw_row_t(u.riga), lxw_col_t(u.colonna), lxw_row_t(u.riga2),
                                           lxw_col_t(u.colonna2), "", f),
                     percorso);
        }
        // the first cell of a merge is written again with its value; the others of the range
        // were written by the merge
        for (const auto& [pos, cella] : foglio->celle()) {
            // With a merge from (2, 0) to (2, 3), the cell (2, 0) is written and columns 1 to 3
            // are skipped, even if something was put there after the merge.
            bool coperta = false;
            for (const auto& u : foglio->unioni())
                if (pos.first >= u.riga && pos.first <= u.riga2 && pos.second >= u.colonna && pos.second <= u.colonna2
                    && !(pos.first == u.riga && pos.second == u.colonna)) {
                    coperta = true;
                    break;
                }
            if (!coperta)
                ScriviCella(ws, pos.first, pos.second, cella, formati.formato(cella.stile), percorso);
        }
    }
}

} // namespace

void Cartella::salva(const QString& percorso) const
{
    const QFileInfo info(percorso);
    // Placed in the target's own folder so that the rename stays within one file system, where it
    // can replace the target in a single step.
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!temp.open())
        throw Errore(QStringLiteral("Impossibile scrivere il file %1").arg(QDir::toNativeSeparators(percorso)),
                     temp.errorString());
    const QString nomeTemp = temp.fileName();
    // Closing keeps the file on disk; the library then opens it again by name.
    temp.close();
    const QByteArray nome = QFile::encodeName(nomeTemp);
    lxw_workbook* wb = workbook_new(nome.constData());
    if (!wb)
        throw Errore(QStringLiteral("Impossibile scrivere il file %1").arg(QDir::toNativeSeparators(percorso)));
    try {
        Scrivi(wb, m_fogli, percorso);
    } catch (...) {
        // Closing is also what frees the workbook. Its result is ignored so that the first error
        // is the one reported.
        workbook_close(wb);
        throw; // the temporary file goes with `temp`
    }
    // The library assembles the file at this point, so errors such as a full disk can first appear
    // here.
    Verifica(workbook_close(wb), percorso);
    // Flushes the contents before the rename, so that after a crash the final name does not point
    // to data still unwritten. If the file cannot be reopened, this step is skipped.
    const int fd = ::open(nome.constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (std::rename(nome.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        throw Errore(QStringLiteral("Impossibile scrivere il file %1").arg(QDir::toNativeSeparators(percorso)),
                     QString::fromLocal8Bit(strerror(errno)));
    // After the rename the temporary name no longer exists. Until this line, leaving through an
    // exception still deletes the file.
    temp.setAutoRemove(false);
}

} // namespace vx::xlsx

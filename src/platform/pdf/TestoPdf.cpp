/*
 * Reads the text runs of a PDF, from memory or from disk. For each page a tokenizer splits the
 * content stream into operands and operators: the operands pile up until an operator arrives,
 * which then updates the matrices or appends a run to the page's list. The state object lives for
 * one page, so each page starts from identity matrices. PoDoFo errors are turned into ErrorePdf,
 * so a caller gets either the whole list or an exception.
 */
#include "platform/pdf/TestoPdf.h"

#include <QFile>
#include <QTransform>
#include <podofo/podofo.h>

#include <vector>

namespace vx::pdf {

using namespace PoDoFo;

namespace {

// The text state of a content stream: the transformation (with its q/Q stack), the text
// matrix and the line matrix, the leading.
class StatoTesto {
public:
    void operatore(const std::string& op, std::vector<PdfVariant>& operandi, QList<TestoPosizionato>& righe)
    {
        // Operand i as a number, whether it was written as an integer or a real; a missing
        // operand, or one of another type, counts as 0.
        const auto n = [&](size_t i) { return i < operandi.size() && operandi[i].IsNumber() ? double(operandi[i].GetNumber())
                                                      : i < operandi.size() && operandi[i].IsReal()  ? operandi[i].GetReal()
                                                                                                     : 0.0; };
        if (op == "q") {
            m_pila.push_back(m_ctm);
        } else if (op == "Q") {
            // A Q without a matching q is ignored, as back() on an empty vector is undefined.
            if (!m_pila.empty()) {
                m_ctm = m_pila.back();
                m_pila.pop_back();
            }
        } else if (op == "cm" && operandi.size() >= 6) {
            // The new matrix goes on the left, so it applies before the one in force: with a scale
            // of 2 active, "1 0 0 1 10 0 cm" puts the origin at x = 20.
            m_ctm = QTransform(n(0), n(1), n(2), n(3), n(4), n(5)) * m_ctm;
        } else if (op == "BT") {
            m_tm = m_tlm = QTransform();
        } else if (op == "Tm" && operandi.size() >= 6) {
            m_tm = m_tlm = QTransform(n(0), n(1), n(2), n(3), n(4), n(5));
        } else if (op == "Td" && operandi.size() >= 2) {
            aCapo(n(0), n(1));
        } else if (op == "TD" && operandi.size() >= 2) {
            // The leading is the downward step, hence the sign: "0 -12 TD" stores 12, and a later
            // T* moves down by 12 again.
            m_leading = -n(1);
            aCapo(n(0), n(1));
        } else if (op == "TL" && !operandi.empty()) {
            m_leading = n(0);
        } else if (op == "T*") {
            aCapo(0, -m_leading);
        } else if (op == "Tj" && !operandi.empty()) {
            mostra(testo(operandi.back()), righe);
        } else if (op == "'" && !operandi.empty()) {
            aCapo(0, -m_leading);
            mostra(testo(operandi.back()), righe);
        } else if (op == "\"" && !operandi.empty()) {
            // The operands are word spacing, character spacing and string, so the text is the last
            // one.
            aCapo(0, -m_leading);
            mostra(testo(operandi.back()), righe);
        } else if (op == "TJ" && !operandi.empty() && operandi.back().IsArray()) {
            QString t;
            // Numbers in the array are spacings and are skipped: [(Ab) -20 (c)] gives the one run
            // "Abc".
            for (const PdfObject& o : operandi.back().GetArray())
                if (o.IsString() || o.IsHexString())
                    t += testo(o);
            mostra(t, righe);
        }
    }

private:
    void aCapo(double tx, double ty)
    {
        // Moves count from the start of the current line, so they build on the line matrix, and
        // the text matrix restarts from the result.
        m_tlm = QTransform::fromTranslate(tx, ty) * m_tlm;
        m_tm = m_tlm;
    }
    static QString testo(const PdfVariant& v)
    {
        if (!v.IsString() && !v.IsHexString())
            return {};
        const std::string utf8 = v.GetString().GetStringUtf8();
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    void mostra(const QString& t, QList<TestoPosizionato>& righe)
    {
        // The text matrix applies first, then the transformation; swapping them would misplace
        // text under a scale or rotation.
        const QPointF p = (m_tm * m_ctm).map(QPointF(0, 0));
        righe.append({p.x(), p.y(), t});
    }

    QTransform m_ctm, m_tm, m_tlm;
    std::vector<QTransform> m_pila;
    double m_leading = 0;
};

QList<TestoPosizionato> TestoPagina(PdfPage* pagina)
{
    QList<TestoPosizionato> righe;
    PdfContentsTokenizer tok(pagina);
    EPdfContentsType tipo;
    const char* parola = nullptr;
    PdfVariant variante;
    std::vector<PdfVariant> operandi;
    StatoTesto stato;
    while (tok.ReadNext(tipo, parola, variante)) {
        if (tipo == ePdfContentsType_Keyword) {
            stato.operatore(parola ? std::string(parola) : std::string(), operandi, righe);
            // Operators read their operands from index 0, so leftovers of an earlier operator
            // would be taken for theirs.
            operandi.clear();
        } else if (tipo == ePdfContentsType_Variant) {
            operandi.push_back(variante);
        } else {
            operandi.clear(); // inline image data
        }
    }
    return righe;
}

} // namespace

QList<QList<TestoPosizionato>> LeggiTestoPdf(const QByteArray& dati)
{
    // Both switches are static in PoDoFo: they hold for the whole process, not just for this call.
    PdfError::EnableDebug(false);
    PdfError::EnableLogging(false);
    QList<QList<TestoPosizionato>> pagine;
    try {
        PdfMemDocument doc;
        doc.LoadFromBuffer(dati.constData(), long(dati.size()));
        for (int i = 0; i < doc.GetPageCount(); ++i) {
            PdfPage* p = doc.GetPage(i);
            // A page that can't be obtained still gets an empty list, so index i stays page i + 1.
            pagine.append(p ? TestoPagina(p) : QList<TestoPosizionato>());
        }
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Il documento PDF non è leggibile (%1)").arg(QString::fromLatin1(PdfError::ErrorMessage(e.GetError()))));
    }
    return pagine;
}

QList<QList<TestoPosizionato>> LeggiTestoPdfFile(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorePdf(QStringLiteral("Impossibile leggere il file %1").arg(percorso));
    return LeggiTestoPdf(f.readAll());
}

} // namespace vx::pdf

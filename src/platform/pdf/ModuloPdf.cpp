/*
 * Adds interactive form fields to a DocumentoPdf by writing the PDF dictionaries directly. A field
 * holds the name, value and scripts, and has a widget for each place where it shows on a page.
 * m_campi maps names to packed object references: the constructor fills it from fields already
 * present, aggiungi extends it, and impostaOrdineCalcolo looks names up in it. Pages have to exist
 * before aggiungi, and fields before impostaOrdineCalcolo. Positions are the same millimetre boxes
 * that PaginaPdf uses.
 */
#include "platform/pdf/ModuloPdf.h"

#include <podofo/podofo.h>

using namespace PoDoFo;

namespace vx::pdf {

namespace {

// The first two are bits of a field's Ff entry, the last two of a widget's F entry. The same bit
// means different things in the two, so they must not be mixed.
constexpr pdf_int64 FlagSolaLettura = 1;
constexpr pdf_int64 FlagPettine = 1 << 24;
constexpr pdf_int64 FlagAnnotNascosta = 2;
constexpr pdf_int64 FlagAnnotStampa = 4;

// ASCII as a plain string, anything else as a text string (UTF-16).
PdfString Stringa(const QString& s)
{
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() > 126) {
            ascii = false;
            break;
        }
    if (ascii) {
        const QByteArray b = s.toLatin1();
        return PdfString(b.constData(), b.size());
    }
    const QByteArray u = s.toUtf8();
    return PdfString(reinterpret_cast<const pdf_utf8*>(u.constData()));
}

// Packs a reference into one number: object 12, generation 3 is 12 * 65536 + 3 = 786435. PDF
// generations go up to 65535, so they fit the low 16 bits. Riferimento undoes it.
quint64 Chiave(const PdfReference& r) { return (quint64(r.ObjectNumber()) << 16) | r.GenerationNumber(); }
PdfReference Riferimento(quint64 k) { return PdfReference(pdf_objnum(k >> 16), pdf_gennum(k & 0xFFFF)); }

// Adds vuoto when the key is missing, then looks the entry up again, because AddKey stores a copy.
// Changes made through the returned pointer therefore reach the document.
PdfObject* Sotto(PdfObject* o, const char* chiave, const PdfObject& vuoto)
{
    PdfObject* s = o->GetIndirectKey(chiave);
    if (!s) {
        o->GetDictionary().AddKey(chiave, vuoto);
        s = o->GetIndirectKey(chiave);
    }
    return s;
}

PdfDictionary AzioneJs(const QString& js)
{
    PdfDictionary a;
    a.AddKey("S", PdfName("JavaScript"));
    a.AddKey("JS", Stringa(js));
    return a;
}

// Fixed notation with a point in any locale, so 7.2 becomes "7.20". PDF content does not allow
// exponents such as 1e-05.
QString Numero(double v) { return QString::number(v, 'f', 2); }

} // namespace

ModuloPdf::ModuloPdf(DocumentoPdf& doc) : m_doc(doc)
{
    try {
        PdfAcroForm* f = doc.documento().GetAcroForm(true, ePdfAcroFormDefaultAppearance_None);
        Sotto(f->GetObject(), "Fields", PdfArray());
        // existing fields of the document keep their names
        for (const PdfObject& c : f->GetObject()->GetIndirectKey("Fields")->GetArray())
            if (c.IsReference()) {
                // Records top-level fields that are given by reference and have a name. The list
                // is read once, so merge other documents with accoda before creating this object.
                PdfObject* o = doc.documento().GetObjects().GetObject(c.GetReference());
                if (o && o->IsDictionary() && o->GetDictionary().HasKey("T"))
                    m_campi.insert(QString::fromStdString(o->GetDictionary().GetKey("T")->GetString().GetStringUtf8()),
                                   Chiave(c.GetReference()));
            }
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile creare il modulo del documento PDF"),
                        QString::fromUtf8(PdfError::ErrorMessage(e.GetError())));
    }
}

void ModuloPdf::impostaNeedAppearances(bool attivo)
{
    // Text fields from aggiungi get no appearance of their own, so this flag is what asks the
    // viewer to draw their values.
    m_doc.documento().GetAcroForm(true, ePdfAcroFormDefaultAppearance_None)->SetNeedAppearances(attivo);
}

// The first call for a name creates the field; a later one with the same name adds just a widget.
// Value, limits and scripts then stay those of the first call, while position, visibility and the
// tick shown come from the new one, so pass the same valore.
void ModuloPdf::aggiungi(const CampoPdf& c, int pagina, const Riquadro& r)
{
    if (pagina < 1 || pagina > m_doc.pagine())
        throw ErrorePdf(QStringLiteral("Pagina %1 inesistente per il campo %2").arg(pagina).arg(c.nome));
    try {
        PdfMemDocument& doc = m_doc.documento();
        PdfVecObjects& oggetti = doc.GetObjects();
        PdfObject* form = doc.GetAcroForm(true, ePdfAcroFormDefaultAppearance_None)->GetObject();
        // The form's default resources. A viewer looks up the font named in a field's DA here, so
        // it has to be registered under that name.
        PdfObject* fontDr = Sotto(Sotto(form, "DR", PdfDictionary()), "Font", PdfDictionary());
        const bool spunta = c.tipo == TipoCampo::CasellaSpunta;

        // the font the viewer draws the field with: a standard font of the form's resources
        QString nomeFont;
        PdfObject* zadb = nullptr;
        if (spunta) {
            if (!fontDr->GetDictionary().HasKey("ZaDb")) {
                PdfObject* z = oggetti.CreateObject("Font");
                z->GetDictionary().AddKey("Subtype", PdfName("Type1"));
                z->GetDictionary().AddKey("BaseFont", PdfName("ZapfDingbats"));
                fontDr->GetDictionary().AddKey("ZaDb", z->Reference());
            }
            zadb = fontDr->GetIndirectKey("ZaDb");
            nomeFont = QStringLiteral("ZaDb");
        } else {
            PdfFont* f = m_doc.font(c.carattere);
            nomeFont = QString::fromStdString(f->GetIdentifier().GetName());
            if (!fontDr->GetDictionary().HasKey(f->GetIdentifier()))
                fontDr->GetDictionary().AddKey(f->GetIdentifier(), f->GetObject()->Reference());
        }
        // For example "/ZaDb 12 Tf 0 g". Size 0, also used for negative values, lets the viewer
        // fit the text to the field.
        const QString da = QStringLiteral("/%1 %2 Tf 0 g").arg(nomeFont, c.punti > 0 ? QString::number(c.punti) : QStringLiteral("0"));
        // An empty value or "Off" leaves a check box clear; anything else, "1" as well as "Yes",
        // ticks it.
        const bool acceso = !c.valore.isEmpty() && c.valore != QLatin1String("Off");

        PdfObject* campo = nullptr;
        if (m_campi.contains(c.nome)) {
            campo = oggetti.GetObject(Riferimento(m_campi.value(c.nome)));
        } else {
            campo = oggetti.CreateObject();
            PdfDictionary& d = campo->GetDictionary();
            d.AddKey("T", Stringa(c.nome));
            d.AddKey("FT", PdfName(spunta ? "Btn" : "Tx"));
            pdf_int64 ff = c.solaLettura ? FlagSolaLettura : 0;
            // The comb divides the width by MaxLen, so the flag is set only when that entry is
            // written too.
            if (!spunta && c.pettine && c.lunghezzaMassima > 0)
                ff |= FlagPettine;
            d.AddKey("Ff", PdfVariant(ff));
            d.AddKey("DA", PdfString(da.toLatin1().constData()));
            if (spunta) {
                d.AddKey("V", PdfName(acceso ? "Yes" : "Off"));
            } else {
                d.AddKey("V", Stringa(c.valore));
                d.AddKey("Q", PdfVariant(pdf_int64(c.allineamento == Allineamento::Centro   ? 1
                                                   : c.allineamento == Allineamento::Destra ? 2
                                                                                            : 0)));
                if (c.lunghezzaMassima > 0)
                    d.AddKey("MaxLen", PdfVariant(pdf_int64(c.lunghezzaMassima)));
            }
            PdfDictionary aa;
            if (!c.azioni.tasto.isEmpty())
                aa.AddKey("K", AzioneJs(c.azioni.tasto));
            if (!c.azioni.formato.isEmpty())
                aa.AddKey("F", AzioneJs(c.azioni.formato));
            if (!c.azioni.convalida.isEmpty())
                aa.AddKey("V", AzioneJs(c.azioni.convalida));
            if (!c.azioni.calcolo.isEmpty())
                aa.AddKey("C", AzioneJs(c.azioni.calcolo));
            if (!aa.GetKeys().empty())
                d.AddKey("AA", aa);
            d.AddKey("Kids", PdfArray());
            form->GetIndirectKey("Fields")->GetArray().push_back(campo->Reference());
            m_campi.insert(c.nome, Chiave(campo->Reference()));
        }

        PdfPage* p = doc.GetPage(pagina - 1);
        const PdfRect box = p->GetMediaBox();
        const double altezzaPt = box.GetBottom() + box.GetHeight();
        const double x1 = r.sinistra * PuntiPerMm, x2 = (r.sinistra + r.larghezza) * PuntiPerMm;
        // PDF counts upwards and Riquadro downwards, so y2 is the top edge. With the page top at
        // 842 points, a box at 10 mm and 5 mm high gives y2 = 813.65 and y1 = 799.48.
        const double y2 = altezzaPt - r.alto * PuntiPerMm, y1 = altezzaPt - (r.alto + r.altezza) * PuntiPerMm;
        PdfObject* w = oggetti.CreateObject("Annot");
        PdfDictionary& wd = w->GetDictionary();
        wd.AddKey("Subtype", PdfName("Widget"));
        PdfArray rect;
        rect.push_back(PdfVariant(x1));
        rect.push_back(PdfVariant(y1));
        rect.push_back(PdfVariant(x2));
        rect.push_back(PdfVariant(y2));
        wd.AddKey("Rect", rect);
        wd.AddKey("P", p->GetObject()->Reference());
        wd.AddKey("Parent", campo->Reference());
        pdf_int64 flag = (c.stampabile ? FlagAnnotStampa : 0) | (c.nascosto ? FlagAnnotNascosta : 0);
        wd.AddKey("F", PdfVariant(flag));
        PdfDictionary mk;
        if (spunta) {
            mk.AddKey("CA", PdfString("4")); // the check mark of ZapfDingbats
            // AS selects one of the two appearances built below, so its names have to match the
            // keys Yes and Off in N.
            wd.AddKey("AS", PdfName(acceso ? "Yes" : "Off"));
            // appearances of both states, so the mark shows without the viewer's help
            const double w0 = x2 - x1, h0 = y2 - y1, punti = std::min(w0, h0) * 0.8;
            auto aspetto = [&](bool on) {
                PdfObject* a = oggetti.CreateObject("XObject");
                a->GetDictionary().AddKey("Subtype", PdfName("Form"));
                PdfArray bbox;
                bbox.push_back(PdfVariant(0.0));
                bbox.push_back(PdfVariant(0.0));
                bbox.push_back(PdfVariant(w0));
                bbox.push_back(PdfVariant(h0));
                a->GetDictionary().AddKey("BBox", bbox);
                PdfDictionary font;
                font.AddKey("ZaDb", zadb->Reference());
                PdfDictionary res;
                res.AddKey("Font", font);
                a->GetDictionary().AddKey("Resources", res);
                // Centres the mark by its size. A box of 10 by 20 points gives size 8, x = (10 -
                // 6.77) / 2 = 1.62 and y = (20 - 5.6) / 2 = 7.20. The clear state draws nothing.
                const QString testo = on ? QStringLiteral("q BT 0 g /ZaDb %1 Tf %2 %3 Td (4) Tj ET Q")
                                               .arg(Numero(punti), Numero((w0 - punti * 0.846) / 2), Numero((h0 - punti * 0.7) / 2))
                                         : QString();
                const QByteArray b = testo.toLatin1();
                a->GetStream()->Set(b.constData(), b.size());
                return a->Reference();
            };
            PdfDictionary n;
            n.AddKey("Yes", aspetto(true));
            n.AddKey("Off", aspetto(false));
            PdfDictionary ap;
            ap.AddKey("N", n);
            wd.AddKey("AP", ap);
        }
        wd.AddKey("MK", mk);
        // The widget belongs in two lists: Kids ties it to the field's value, and the page's
        // Annots makes it show.
        campo->GetIndirectKey("Kids")->GetArray().push_back(w->Reference());
        Sotto(p->GetObject(), "Annots", PdfArray())->GetArray().push_back(w->Reference());
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile creare il campo %1 del documento PDF").arg(c.nome),
                        QString::fromUtf8(PdfError::ErrorMessage(e.GetError())));
    }
}

void ModuloPdf::impostaOrdineCalcolo(const QStringList& nomi)
{
    // Built in full before the form is touched, so an unknown name throws and leaves the earlier
    // order in place. The result replaces that order, whereas accoda extends it.
    PdfArray co;
    for (const QString& n : nomi) {
        if (!m_campi.contains(n))
            throw ErrorePdf(QStringLiteral("Campo %1 inesistente nell'ordine di calcolo").arg(n));
        co.push_back(Riferimento(m_campi.value(n)));
    }
    m_doc.documento().GetAcroForm(true, ePdfAcroFormDefaultAppearance_None)->GetObject()->GetDictionary().AddKey("CO", co);
}

} // namespace vx::pdf

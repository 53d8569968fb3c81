/*
 * Loads, builds, merges, draws on and saves PDF documents through PoDoFo. Callers give millimetres
 * from the top left corner, and the code turns them into points from the bottom. DocumentoPdf owns
 * the library document and its fonts; PaginaPdf borrows it and draws on one page until fine().
 * Both share the set of pages whose content is already enclosed, which the calls that add pages
 * keep up to date. Text is placed with process-wide metrics taken from a separate document, so
 * measuring needs no open one. Finish a PaginaPdf before saving or moving its document.
 */
#include "platform/pdf/DocumentoPdf.h"

#include <podofo/podofo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <cstdio>
#include <mutex>
#include <unistd.h>

using namespace PoDoFo;

namespace vx::pdf {

namespace {

// Indexed by the numeric value of Carattere, so the order has to follow the enum: TimesBold is 9
// and entry 9 is "Times-Bold". CreateFont picks the standard font by this spelling.
const char* const NomiCaratteri[NumeroCaratteri] = {
    "Courier",     "Courier-Bold",  "Courier-BoldOblique", "Courier-Oblique",   "Helvetica",
    "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique", "Times-Roman", "Times-Bold",
    "Times-Italic", "Times-BoldItalic", "Symbol",           "ZapfDingbats",
};

void SpegniLog()
{
    static std::once_flag una;
    std::call_once(una, [] {
        PdfError::EnableDebug(false);
        PdfError::EnableLogging(false);
    });
}

QString Motivo(const PdfError& e)
{
    const char* m = PdfError::ErrorMessage(e.GetError());
    QString s = m ? QString::fromUtf8(m) : QString();
    if (!e.GetCallstack().empty() && !e.GetCallstack().front().GetInformation().empty())
        s += QStringLiteral(" (%1)").arg(QString::fromStdString(e.GetCallstack().front().GetInformation()));
    return s;
}

// The standard fonts' metrics, from one document kept for measuring only.
PdfFont* FontMisure(Carattere c)
{
    // The lock covers both creation and lookup. The document is kept until the process ends,
    // because the cached fonts belong to it.
    static std::mutex m;
    static PdfMemDocument* doc = nullptr;
    static std::array<PdfFont*, NumeroCaratteri> font{};
    std::lock_guard<std::mutex> g(m);
    SpegniLog();
    if (!doc)
        doc = new PdfMemDocument();
    auto& f = font[size_t(c)];
    if (!f)
        f = doc->CreateFont(NomiCaratteri[int(c)], false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                            PdfFontCache::eFontCreationFlags_AutoSelectBase14, false);
    if (!f)
        throw ErrorePdf(QStringLiteral("Carattere PDF %1 non disponibile").arg(QString::fromLatin1(NomiCaratteri[int(c)])));
    return f;
}

// Per-character advance at 1000 units per em.
struct Metriche {
    std::array<double, 256> latino{};
    QHash<ushort, double> altri;
    double ascendente = 0, discendente = 0;
};

// Fills a font's table on the first request and returns the same one afterwards. The reference
// outlives the lock because a filled table is not changed again. FontMisure takes its own lock
// inside this one; keep that order.
const Metriche& MetricheDi(Carattere c)
{
    static std::mutex m;
    static std::array<std::unique_ptr<Metriche>, NumeroCaratteri> tutte;
    std::lock_guard<std::mutex> g(m);
    auto& p = tutte[size_t(c)];
    if (!p) {
        p = std::make_unique<Metriche>();
        PdfFont* f = FontMisure(c);
        const PdfFontMetrics* fm = f->GetFontMetrics();
        // The widths depend on the font's current size, scale and spacing. These settings make
        // them thousandths of an em, the unit that LarghezzaTesto divides out.
        f->SetFontSize(1000);
        f->SetFontScale(100);
        f->SetFontCharSpace(0);
        for (int i = 0; i < 256; ++i)
            p->latino[size_t(i)] = fm->UnicodeCharWidth(ushort(i));
        // the characters of Windows-1252 outside Latin-1
        static const ushort extra[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                       0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
        for (ushort u : extra)
            p->altri.insert(u, fm->UnicodeCharWidth(u));
        p->ascendente = fm->GetAscent();
        // The library gives the descent as a negative number. Stored as a positive one, it can be
        // added to the ascent for the height and subtracted from a bottom edge.
        p->discendente = -fm->GetDescent();
    }
    return *p;
}

double Mm(double punti) { return punti / PuntiPerMm; }
double Pt(double mm) { return mm * PuntiPerMm; }

// The cast selects the constructor that reads UTF-8; as plain char the bytes of an accented letter
// would be taken for separate characters.
PdfString TestoPdf(const QString& testo)
{
    const QByteArray u = testo.toUtf8();
    return PdfString(reinterpret_cast<const pdf_utf8*>(u.constData()));
}

// Encloses the page's own content in q ... Q, so that a graphics state it leaves behind
// (a transformation, a colour, a clip) does not reach what is drawn after it.
void IsolaContenuto(PdfMemDocument& doc, PdfPage* pagina)
{
    PdfObject* contenuto = pagina->GetObject()->GetIndirectKey("Contents");
    if (!contenuto)
        return;
    // A viewer reads the listed streams as one, so two small new streams around them are enough
    // and the existing ones stay untouched.
    if (contenuto->IsArray()) {
        PdfArray& a = contenuto->GetArray();
        PdfObject* q = doc.GetObjects().CreateObject();
        q->GetStream()->Set("q\n");
        PdfObject* qq = doc.GetObjects().CreateObject();
        qq->GetStream()->Set("\nQ\n");
        a.insert(a.begin(), q->Reference());
        a.push_back(qq->Reference());
    } else if (contenuto->HasStream()) {
        // A single stream has to be rewritten. The copy is the decoded data, since operators
        // cannot be added around compressed bytes, and the caller must release its buffer.
        char* buf = nullptr;
        pdf_long len = 0;
        contenuto->GetStream()->GetFilteredCopy(&buf, &len);
        QByteArray dati("q\n");
        dati.append(buf, qsizetype(len));
        podofo_free(buf);
        dati.append("\nQ\n");
        contenuto->GetStream()->Set(dati.constData(), dati.size());
    }
}

// Renumbers the references of a value copied from a document appended with this offset.
void Sposta(PdfObject& o, unsigned int scarto)
{
    // With an offset of 120 the reference 7 0 R becomes 127 0 R. Arrays and dictionaries are
    // walked in place, but references are not followed, so objects that refer to each other cause
    // no endless loop. Apply it once per value.
    if (o.IsReference()) {
        o = PdfObject(PdfReference(o.GetReference().ObjectNumber() + scarto, o.GetReference().GenerationNumber()));
    } else if (o.IsArray()) {
        for (auto& v : o.GetArray())
            Sposta(v, scarto);
    } else if (o.IsDictionary()) {
        for (auto& [k, v] : o.GetDictionary().GetKeys())
            Sposta(*v, scarto);
    }
}

} // namespace

// A Carattere is used elsewhere as an array index without a check, so the range is tested here,
// before the cast.
Carattere CarattereDaNumero(int numero)
{
    if (numero < 0 || numero >= NumeroCaratteri)
        throw ErrorePdf(QStringLiteral("Numero di carattere PDF non valido: %1 (ammessi da 0 a 13)").arg(numero));
    return Carattere(numero);
}

const char* NomeCarattere(Carattere c) { return NomiCaratteri[int(c)]; }

// Adds up the advances, then scales by the size. Courier advances 600 per character, so five
// characters at 10 points give 3000 / 1000 * 10 = 30 points, about 10.58 mm. A character in
// neither table counts as zero width.
double LarghezzaTesto(Carattere c, double punti, const QString& testo)
{
    const Metriche& m = MetricheDi(c);
    double w = 0;
    for (QChar ch : testo) {
        const ushort u = ch.unicode();
        if (u < 256)
            w += m.latino[u];
        else
            w += m.altri.value(u, 0);
    }
    return Mm(w / 1000.0 * punti);
}

double AltezzaTesto(Carattere c, double punti)
{
    const Metriche& m = MetricheDi(c);
    return Mm((m.ascendente + m.discendente) / 1000.0 * punti);
}

// ---- DocumentoPdf ----

struct DocumentoPdf::Dati {
    PdfMemDocument doc;
    // Fonts belong to one document, so these cannot be swapped with those of FontMisure. A null
    // entry is not created yet.
    std::array<PdfFont*, NumeroCaratteri> font{};
    QSet<int> isolate; // pages whose own content is enclosed already
};

DocumentoPdf::DocumentoPdf() : d(std::make_unique<Dati>()) { SpegniLog(); }

// The delegated constructor has made d and silenced the log before the load starts. A throw from
// this body still runs the destructor, as the object already counts as constructed.
DocumentoPdf::DocumentoPdf(const QString& file) : DocumentoPdf()
{
    if (!QFileInfo(file).isFile())
        throw ErrorePdf(QStringLiteral("Impossibile leggere il file PDF %1: il file non esiste").arg(QDir::toNativeSeparators(file)));
    try {
        d->doc.Load(QFile::encodeName(file).constData());
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile leggere il file PDF %1: il file è danneggiato o non è un PDF").arg(QDir::toNativeSeparators(file)),
                        Motivo(e));
    }
}

DocumentoPdf DocumentoPdf::DaMemoria(const QByteArray& byte)
{
    DocumentoPdf p;
    try {
        p.d->doc.LoadFromBuffer(byte.constData(), long(byte.size()));
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile leggere il documento PDF: il contenuto è danneggiato o non è un PDF"), Motivo(e));
    }
    return p;
}

// Defined here because unique_ptr needs the complete Dati to destroy it. After a move the source
// holds a null d, so it may only be assigned to or destroyed.
DocumentoPdf::~DocumentoPdf() = default;
DocumentoPdf::DocumentoPdf(DocumentoPdf&&) noexcept = default;
DocumentoPdf& DocumentoPdf::operator=(DocumentoPdf&&) noexcept = default;

PdfMemDocument& DocumentoPdf::documento() { return d->doc; }

int DocumentoPdf::pagine() const { return d->doc.GetPageCount(); }

// Page numbers start at 1 here and at 0 in the library: with 3 pages, 3 gives GetPage(2), while 0
// and 4 throw.
static PdfPage* Pagina(PdfMemDocument& doc, int pagina)
{
    if (pagina < 1 || pagina > doc.GetPageCount())
        throw ErrorePdf(QStringLiteral("Pagina %1 inesistente: il documento ne ha %2").arg(pagina).arg(doc.GetPageCount()));
    try {
        return doc.GetPage(pagina - 1);
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Pagina %1 del documento PDF non leggibile").arg(pagina), Motivo(e));
    }
}

QSizeF DocumentoPdf::dimensionePagina(int pagina) const
{
    const PdfRect r = Pagina(d->doc, pagina)->GetMediaBox();
    return QSizeF(Mm(r.GetWidth()), Mm(r.GetHeight()));
}

// Creates the font on first use. A failed attempt leaves the slot null, so the next call tries
// again. The same object serves every PaginaPdf of this document, so its size is whatever the last
// user set.
PdfFont* DocumentoPdf::font(Carattere c)
{
    auto& f = d->font[size_t(c)];
    if (!f) {
        try {
            f = d->doc.CreateFont(NomiCaratteri[int(c)], false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                  PdfFontCache::eFontCreationFlags_AutoSelectBase14, false);
        } catch (const PdfError& e) {
            throw ErrorePdf(QStringLiteral("Carattere PDF %1 non disponibile").arg(QString::fromLatin1(NomiCaratteri[int(c)])), Motivo(e));
        }
        if (!f)
            throw ErrorePdf(QStringLiteral("Carattere PDF %1 non disponibile").arg(QString::fromLatin1(NomiCaratteri[int(c)])));
    }
    return f;
}

int DocumentoPdf::nuovaPagina(double larghezza, double altezza)
{
    try {
        d->doc.CreatePage(PdfRect(0, 0, Pt(larghezza), Pt(altezza)));
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile aggiungere una pagina al documento PDF"), Motivo(e));
    }
    d->isolate.insert(pagine()); // nothing to enclose
    return pagine();
}

int DocumentoPdf::copiaPagina(const DocumentoPdf& sorgente, int pagina)
{
    PdfPage* da = Pagina(sorgente.d->doc, pagina);
    try {
        const PdfRect box = da->GetMediaBox();
        PdfXObject x(sorgente.d->doc, pagina - 1, &d->doc);
        PdfPage* nuova = d->doc.CreatePage(PdfRect(0, 0, box.GetWidth(), box.GetHeight()));
        PdfPainter p;
        p.SetPage(nuova);
        // A media box need not start at the origin. With its lower left corner at (10, 20) the
        // content is drawn at (-10, -20), which brings that corner to the new page's origin.
        p.DrawXObject(-box.GetLeft(), -box.GetBottom(), &x);
        p.FinishPage();
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile copiare la pagina %1 del documento PDF").arg(pagina), Motivo(e));
    }
    d->isolate.insert(pagine());
    return pagine();
}

// Notes what it needs from both documents, lets Append copy the other's objects, then links the
// copied pages and form fields in by hand. References read from the other document carry its
// numbering, so they need the offset before they are stored here.
void DocumentoPdf::accoda(const DocumentoPdf& altro)
{
    try {
        PdfVecObjects& oggetti = d->doc.GetObjects();
        // Append renumbers the other's objects by this offset.
        const unsigned int scarto = unsigned(oggetti.GetSize() + oggetti.GetFreeObjects().size());
        const int primaPagina = pagine();
        PdfAcroForm* suo = altro.d->doc.GetAcroForm(false);
        // The pages join this page tree's root directly: the library's own insertion
        // walks the whole tree for every page, which makes a long merge quadratic.
        struct Pagina {
            PdfReference rif;
            std::vector<std::pair<PdfName, PdfObject>> ereditati;
        };
        std::vector<Pagina> nuove;
        static const char* const Ereditabili[] = {"Resources", "MediaBox", "CropBox", "Rotate"};
        for (int i = 0; i < altro.pagine(); ++i) {
            PdfPage* p = altro.d->doc.GetPage(i);
            Pagina n{p->GetObject()->Reference(), {}};
            // A page may inherit these entries from a node above it. It is about to get another
            // parent, so inherited values are copied now; an entry of the page's own takes
            // precedence and is left alone.
            for (const char* k : Ereditabili)
                if (!p->GetObject()->GetDictionary().HasKey(k))
                    if (const PdfObject* v = p->GetInheritedKey(PdfName(k)))
                        n.ereditati.emplace_back(PdfName(k), *v);
            nuove.push_back(std::move(n));
        }
        d->doc.Append(altro.d->doc, false);
        PdfObject* radice = d->doc.GetPagesTree()->GetObject();
        PdfObject* figli = radice->GetIndirectKey("Kids");
        if (!figli) {
            radice->GetDictionary().AddKey("Kids", PdfArray());
            // AddKey stores a copy, so the array is looked up again to reach the stored one.
            figli = radice->GetIndirectKey("Kids");
        }
        for (auto& n : nuove) {
            const PdfReference rif(n.rif.ObjectNumber() + scarto, n.rif.GenerationNumber());
            PdfObject* o = oggetti.GetObject(rif);
            if (!o)
                throw ErrorePdf(QStringLiteral("Impossibile unire i documenti PDF: pagina mancante"));
            o->GetDictionary().AddKey("Parent", radice->Reference());
            for (auto& [k, v] : n.ereditati) {
                Sposta(v, scarto);
                o->GetDictionary().AddKey(k, v);
            }
            figli->GetArray().push_back(rif);
        }
        // The root's Count covers the whole tree: 3 pages joined by 2 more give 5. The calls to
        // pagine() below depend on it.
        radice->GetDictionary().AddKey("Count", PdfVariant(pdf_int64(primaPagina + int(nuove.size()))));
        // the library's page objects are built again from the tree as it is now
        d->doc.GetPagesTree()->ClearCache();
        // The appended pages count as not yet enclosed here, whatever the other document had
        // recorded. At worst their content gets a second q ... Q pair, which does not change how
        // it looks.
        for (int i = primaPagina + 1; i <= pagine(); ++i)
            d->isolate.remove(i);
        // The other's form fields join this form (Append copies them but not the form).
        PdfObject* campi = suo ? suo->GetObject()->GetIndirectKey("Fields") : nullptr;
        if (campi && campi->IsArray() && !campi->GetArray().empty()) {
            PdfAcroForm* mio = d->doc.GetAcroForm(true, ePdfAcroFormDefaultAppearance_None);
            PdfObject* mieiCampi = mio->GetObject()->GetIndirectKey("Fields");
            if (!mieiCampi) {
                mio->GetObject()->GetDictionary().AddKey("Fields", PdfArray());
                mieiCampi = mio->GetObject()->GetIndirectKey("Fields");
            }
            for (const PdfObject& c : campi->GetArray())
                if (c.IsReference())
                    mieiCampi->GetArray().push_back(
                        PdfReference(c.GetReference().ObjectNumber() + scarto, c.GetReference().GenerationNumber()));
            if (suo->GetNeedAppearances())
                mio->SetNeedAppearances(true);
            // the calculation order goes on with the other's fields
            PdfObject* co = suo->GetObject()->GetIndirectKey("CO");
            if (co && co->IsArray() && !co->GetArray().empty()) {
                PdfObject* mioCo = mio->GetObject()->GetIndirectKey("CO");
                if (!mioCo) {
                    mio->GetObject()->GetDictionary().AddKey("CO", PdfArray());
                    mioCo = mio->GetObject()->GetIndirectKey("CO");
                }
                for (const PdfObject& c : co->GetArray())
                    if (c.IsReference())
                        mioCo->GetArray().push_back(
                            PdfReference(c.GetReference().ObjectNumber() + scarto, c.GetReference().GenerationNumber()));
            }
            // default resources: the fonts the fields name
            PdfObject* dr = suo->GetObject()->GetIndirectKey("DR");
            PdfObject* fontDr = dr && dr->IsDictionary() ? dr->GetIndirectKey("Font") : nullptr;
            if (fontDr && fontDr->IsDictionary()) {
                PdfObject* mioDr = mio->GetObject()->GetIndirectKey("DR");
                if (!mioDr) {
                    mio->GetObject()->GetDictionary().AddKey("DR", PdfDictionary());
                    mioDr = mio->GetObject()->GetIndirectKey("DR");
                }
                PdfObject* mioFont = mioDr->GetIndirectKey("Font");
                if (!mioFont) {
                    mioDr->GetDictionary().AddKey("Font", PdfDictionary());
                    mioFont = mioDr->GetIndirectKey("Font");
                }
                // A name this form already uses keeps its own font, and the other's entry of that
                // name is skipped.
                for (const auto& [nome, val] : fontDr->GetDictionary().GetKeys())
                    if (!mioFont->GetDictionary().HasKey(nome) && val->IsReference())
                        mioFont->GetDictionary().AddKey(
                            nome, PdfReference(val->GetReference().ObjectNumber() + scarto, val->GetReference().GenerationNumber()));
            }
        }
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile unire i documenti PDF"), Motivo(e));
    }
}

void DocumentoPdf::accodaFile(const QString& file) { accoda(DocumentoPdf(file)); }

void DocumentoPdf::scriviTesto(int pagina, const Riquadro& r, const QString& testo, const StileTesto& stile)
{
    // fine() is called explicitly so that a failure reaches the caller; the destructor would
    // swallow it.
    PaginaPdf p(*this, pagina);
    p.testo(r, testo, stile);
    p.fine();
}

void DocumentoPdf::impostaInformazioni(const InformazioniDocumento& info)
{
    PdfInfo* i = d->doc.GetInfo();
    i->SetAuthor(TestoPdf(info.autore));
    i->SetTitle(TestoPdf(info.titolo));
    i->SetCreator(TestoPdf(info.creatore));
    i->SetProducer(TestoPdf(info.produttore));
}

InformazioniDocumento DocumentoPdf::informazioni() const
{
    PdfInfo* i = d->doc.GetInfo();
    auto t = [](const PdfString& s) { return QString::fromStdString(s.GetStringUtf8()); };
    return {t(i->GetAuthor()), t(i->GetTitle()), t(i->GetCreator()), t(i->GetProducer())};
}

void DocumentoPdf::salva(const QString& file)
{
    const QString assoluto = QFileInfo(file).absoluteFilePath();
    // Process 4711 saving a.pdf writes a.pdf.4711.tmp beside it. The shared folder keeps both
    // names on one file system, which rename needs to replace the target in one step, and the
    // process number keeps two programs apart.
    const QString temporaneo = QStringLiteral("%1.%2.tmp").arg(assoluto).arg(::getpid());
    try {
        d->doc.Write(QFile::encodeName(temporaneo).constData());
    } catch (const PdfError& e) {
        QFile::remove(temporaneo);
        throw ErrorePdf(QStringLiteral("Impossibile scrivere il file PDF %1").arg(QDir::toNativeSeparators(file)), Motivo(e));
    }
    if (std::rename(QFile::encodeName(temporaneo).constData(), QFile::encodeName(assoluto).constData()) != 0) {
        QFile::remove(temporaneo);
        throw ErrorePdf(QStringLiteral("Impossibile scrivere il file PDF %1").arg(QDir::toNativeSeparators(file)));
    }
}

QByteArray DocumentoPdf::inMemoria()
{
    try {
        PdfRefCountedBuffer buf;
        PdfOutputDevice dev(&buf);
        d->doc.Write(&dev);
        return QByteArray(buf.GetBuffer(), qsizetype(dev.GetLength()));
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile produrre il documento PDF"), Motivo(e));
    }
}

// ---- PaginaPdf ----

struct PaginaPdf::Dati {
    // Borrowed: the document has to outlive this page and stay where it is, since testo asks it
    // for fonts.
    DocumentoPdf* doc = nullptr;
    PdfPainter painter;
    // Position of the page's top edge, not the page height: a media box from 10 to 810 gives 810.
    // Distances from the top are subtracted from it.
    double altezzaPt = 0;
    bool aperta = false;
};

PaginaPdf::PaginaPdf(DocumentoPdf& doc, int pagina) : d(std::make_unique<Dati>())
{
    d->doc = &doc;
    PdfPage* p = Pagina(doc.documento(), pagina);
    try {
        // Enclosing comes before the painter is attached, so that the closing Q precedes the new
        // drawing. The set keeps a later PaginaPdf on the same page from enclosing it again.
        if (!doc.d->isolate.contains(pagina)) {
            IsolaContenuto(doc.documento(), p);
            doc.d->isolate.insert(pagina);
        }
        const PdfRect box = p->GetMediaBox();
        d->altezzaPt = box.GetBottom() + box.GetHeight();
        d->painter.SetPage(p);
        d->painter.SetColor(0, 0, 0);
        d->painter.SetStrokingColor(0, 0, 0);
        d->aperta = true;
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile disegnare sulla pagina %1 del documento PDF").arg(pagina), Motivo(e));
    }
}

PaginaPdf::~PaginaPdf()
{
    try {
        fine();
    } catch (...) {
    }
}

void PaginaPdf::fine()
{
    if (!d->aperta)
        return;
    // Cleared before finishing, so that after a failure the destructor does not try again.
    d->aperta = false;
    try {
        d->painter.FinishPage();
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile completare la pagina del documento PDF"), Motivo(e));
    }
}

void PaginaPdf::testo(const Riquadro& r, const QString& testo, const StileTesto& stile)
{
    if (testo.isEmpty() || !d->aperta)
        return;
    const Metriche& m = MetricheDi(stile.carattere);
    const double larghezza = LarghezzaTesto(stile.carattere, stile.punti, testo);
    double x = r.sinistra;
    // In a box 100 mm wide a 40 mm text starts 30 mm in when centred and 60 mm in when
    // right-aligned. A wider text is not wrapped or clipped: 120 mm centred starts 10 mm left of
    // the box.
    if (stile.allineamento == Allineamento::Centro)
        x += (r.larghezza - larghezza) / 2;
    else if (stile.allineamento == Allineamento::Destra)
        x += r.larghezza - larghezza;
    const double asc = Mm(m.ascendente / 1000.0 * stile.punti);
    const double disc = Mm(m.discendente / 1000.0 * stile.punti);
    // Baseline distance from the page's top. For a box at 20 mm, 10 mm high, a descent of 1 mm
    // gives 29 with Basso; an ascent of 3 mm gives 23 with Alto.
    const double base = stile.verticale == Verticale::Basso ? r.alto + r.altezza - disc : r.alto + asc;
    try {
        PdfFont* f = d->doc->font(stile.carattere);
        // The font object is shared, so its state is set again for each text. Scale and spacing
        // match those used for measuring, which keeps the computed width true.
        f->SetFontSize(float(stile.punti));
        f->SetFontScale(100);
        f->SetFontCharSpace(0);
        d->painter.SetFont(f);
        d->painter.DrawText(Pt(x), d->altezzaPt - Pt(base), TestoPdf(testo));
    } catch (const PdfError& e) {
        throw ErrorePdf(QStringLiteral("Impossibile scrivere il testo \"%1\" nel documento PDF").arg(testo), Motivo(e));
    }
}

void PaginaPdf::rettangolo(const Riquadro& r, double spessoreMm)
{
    if (!d->aperta)
        return;
    d->painter.SetStrokeWidth(Pt(spessoreMm));
    // Rectangle wants the lower left corner, so the height is added in. With the page top at 842
    // points, a box at 20 mm and 10 mm high starts at 842 - 85.04 = 756.96.
    d->painter.Rectangle(Pt(r.sinistra), d->altezzaPt - Pt(r.alto + r.altezza), Pt(r.larghezza), Pt(r.altezza));
    d->painter.Stroke();
}

void PaginaPdf::riempi(const Riquadro& r, double grigio)
{
    if (!d->aperta)
        return;
    d->painter.SetColor(grigio, grigio, grigio);
    d->painter.Rectangle(Pt(r.sinistra), d->altezzaPt - Pt(r.alto + r.altezza), Pt(r.larghezza), Pt(r.altezza));
    d->painter.Fill();
    // Text is painted with the fill colour, so without this the next testo would come out in the
    // grey.
    d->painter.SetColor(0, 0, 0);
}

void PaginaPdf::linea(double x1, double y1, double x2, double y2, double spessoreMm)
{
    if (!d->aperta)
        return;
    d->painter.SetStrokeWidth(Pt(spessoreMm));
    d->painter.DrawLine(Pt(x1), d->altezzaPt - Pt(y1), Pt(x2), d->altezzaPt - Pt(y2));
}

} // namespace vx::pdf

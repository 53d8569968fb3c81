/*
 * Builds a taxpayer's payment summary as an Excel workbook from the open tables in
 * TabelleRiepilogoXlsx and passes it on to be saved as a document. EsportaExcelRiepilogo calls
 * CostruisciRiepilogoXlsx, which runs one Riepilogo object: it writes the taxpayer's head, then
 * for the RIEPILOGO rows it walks a property section, the monthly tables where needed, the notes
 * and the payment blocks. The steps of a section share the municipality, its heading and two note
 * flags, so their order matters. Three row counters carry the writing position of the sheets from
 * one section to the next. With the acconto flag set, the balance columns are left out.
 */
#include "reports/RiepilogoXlsx.h"

#include "core/Archivio.h"
#include "core/Documenti.h"
#include "platform/Formati.h"
#include "platform/Table.h"
#include "reports/RigaSalvata.h"
#include "reports/TestiRiepilogo.h"

namespace vx {

namespace {

using xlsx::Allineamento;
using xlsx::Stile;

const QColor Argento(192, 192, 192);

using namespace riepilogo;

// ---- number texts ----

// Decimals a value of the field is shown with: a decimal field's own (at most 2: the
// monthly columns keep more for the computation), 2 for a float.
int Decimali(db::Field f)
{
    // The field's scale is only ever lowered: scale 4 gives 2 decimals, scale 1 stays 1, scale 0
    // stays 0. A field that is not Decimal has no scale to go by and gets 2.
    return f.type() == db::FieldType::Decimal ? std::min(f.scale(), 2) : 2;
}

QString Importo(double v, int decimali = 2)
{
    return QStringLiteral("\u20AC ") + Formati::numero(v, decimali);
}

// Takes the decimals from the field itself, so it suits values shown as stored. Sums of two fields
// have no single field to ask and go through Importo with its default of 2.
QString ImportoCampo(db::Field f)
{
    return Importo(f.asFloat(), Decimali(f));
}

QString PercentualeCampo(db::Field f)
{
    return Formati::numero(f.asFloat(), Decimali(f)) + u'%';
}

// True when the property's figures fit on one line of the first sheet. For modes "A" and "M"
// exactly one of this and ConTabellaMensile is true: "A" without the flag is annual, "A" with the
// flag and "M" are monthly. Change the two together, or a row could point to a table that is not
// printed.
bool RigaAnnuale(db::Table& im)
{
    return im["MODALITACALCOLO"].asString() == QLatin1String("A") && !im["STAMPASEMPREDETTAGLIOMENSILE"].asBoolean();
}

bool ConTabellaMensile(db::Table& im)
{
    return im["STAMPASEMPREDETTAGLIOMENSILE"].asBoolean() || im["MODALITACALCOLO"].asString() == QLatin1String("M");
}

// ---- cell styles ----

Stile S(Allineamento a, bool grassetto = false, bool argento = false, bool riquadro = false)
{
    Stile s;
    s.allineamento = a;
    s.grassetto = grassetto;
    // The fill is set only on request; otherwise the style keeps the background it was constructed
    // with.
    if (argento)
        s.sfondo = Argento;
    s.riquadro(riquadro);
    return s;
}

// One object builds one workbook. The row counters start at zero and costruisci does not reset
// them, so a second workbook needs a new object.
class Riepilogo {
public:
    Riepilogo(TabelleRiepilogoXlsx& t, bool acconto) : m_t(t), m_acconto(acconto) {}

    // Creates the sheets in the order their tabs appear, then writes one section per RIEPILOGO
    // row. Within a section cercaComune comes first because it sets the heading and m_trovato that
    // the later steps use, and immobili comes before note because it raises the flags note reads.
    xlsx::Cartella costruisci()
    {
        Stile predefinito; // Arial 8
        xlsx::Cartella wb(predefinito);
        // Both objects are made before the build moves the cursors of these two tables, and live
        // until the function returns.
        RigaSalvata ri(m_t.riepilogo), im(m_t.immobili);
        // The sheet's address is kept while more sheets are added, so the code relies on
        // aggiungiFoglio leaving earlier Foglio objects where they are.
        m_elenco = &wb.aggiungiFoglio(QStringLiteral("Elenco immobili"));
        testa();
        if (serveDettaglioMensile())
            m_mensile = &wb.aggiungiFoglio(QStringLiteral("Dettaglio mensile"));
        m_versamenti = &wb.aggiungiFoglio(Utf8(TitoloVersamenti));
        Stile titolo = S(Allineamento::Centro, true);
        titolo.sottolineato = true;
        m_versamenti->unisci(0, 0, 0, 11, Utf8(TitoloVersamenti), titolo);
        // Row 0 holds the sheet title and row 1 stays empty, so the first section starts at row 2.
        m_r2 = 2;
        for (; !m_t.riepilogo.eof(); m_t.riepilogo.next()) {
            // The flags belong to one municipality; without this reset a footnote earned by one
            // section would be repeated under the following ones.
            m_notaDetrazioni = m_notaConcordato = false;
            m_comune = m_t.riepilogo["COMUNE"].asString();
            cercaComune();
            immobili();
            mensili();
            note();
            versamenti();
            // Leaves an empty row between sections on the first sheet. The other two sheets get
            // their gap from the += 2 steps in mensili and versamenti.
            ++m_r0;
        }
        return wb;
    }

private:
    // B. The taxpayer's head, once at the top of the first sheet.
    void testa()
    {
        db::Table& s = m_t.soggetti;
        xlsx::Foglio& f = *m_elenco;
        // Surname and name are joined by two spaces; trimming removes them when either part is
        // empty.
        const QString nome = (s["COGNOME-RAGSOC"].asString() + QStringLiteral("  ") + s["NOME"].asString()).trimmed();
        f.unisci(m_r0, 0, m_r0, 3, MaiuscoleAscii(nome), S(Allineamento::Sinistra, true, true));
        f.unisci(m_r0, 4, m_r0, 12, QString(), S(Allineamento::Destra, true, true));
        f.unisci(m_r0, 13, m_r0, 16, Utf8(TitoloTesta), S(Allineamento::Destra, true, true));
        ++m_r0;
        // Writes one line over columns 0 and 1 and moves down, so an optional line that is not
        // written leaves no gap in the head.
        const auto riga = [&](const QString& testo, bool grassetto = false) {
            f.unisci(m_r0, 0, m_r0, 1, testo, S(Allineamento::Sinistra, grassetto));
            ++m_r0;
        };
        const auto c = [&](const char* campo) { return s[QString::fromLatin1(campo)].asString(); };
        // The nature of the taxpayer picks the address: the registered office fields for a legal
        // person, the residence fields for a natural one. With any other value no address is
        // written and the contacts follow the name directly.
        if (c("NATURA") == QLatin1String("PERSONA GIURIDICA")) {
            riga(c("ISEDELEG") + QStringLiteral(", ") + c("NCIVICOSEDELEG"), true);
            riga(c("CAPSEDELEG") + QStringLiteral(" - ") + c("LSEDELEG") + QStringLiteral(" (") + c("PSEDELEG") + u')');
        } else if (c("NATURA") == QLatin1String("PERSONA FISICA")) {
            riga(c("IDIRES") + QStringLiteral(", ") + c("NCIVICODIRES"));
            const QString luogo = c("LDIRES") + QStringLiteral(" (") + c("PDIRES") + u')';
            // An empty postcode also drops its " - " separator, leaving just the town and the
            // province in brackets.
            riga(c("CAPDIRES").isEmpty() ? luogo : c("CAPDIRES") + QStringLiteral(" - ") + luogo);
        }
        const QString contatti = Contatti(c("TELEFONO"), c("FAX"), c("CELLULARE"));
        if (!contatti.isEmpty())
            riga(contatti);
        if (!c("EMAIL").isEmpty())
            riga(c("EMAIL"));
        ++m_r0;
    }

    // Raises only a-z by subtracting 32 from the code, so accented letters keep their case:
    // "Nicolò" becomes "NICOLò". QString::toUpper would change those too.
    static QString MaiuscoleAscii(const QString& t)
    {
        QString r = t;
        for (QChar& ch : r)
            if (ch >= u'a' && ch <= u'z')
                ch = QChar(ch.unicode() - 32);
        return r;
    }

    // Decides whether the monthly sheet exists at all; when it returns false m_mensile stays null
    // and mensili does nothing. It may stop in the middle of the table, which is harmless to
    // perImmobile because that starts again from first().
    bool serveDettaglioMensile()
    {
        db::Table& im = m_t.immobili;
        for (im.first(); !im.eof(); im.next())
            if (ConTabellaMensile(im))
                return true;
        return false;
    }

    // Looks the municipality up ignoring case and, when found, leaves COMUNI on its row, where
    // immobili then reads DELIBERA2021. When it is not found, the heading is built from the name
    // with no code.
    void cercaComune()
    {
        db::LocateOptions opt;
        opt.caseInsensitive = true;
        m_trovato = m_t.comuni.locate(QStringLiteral("COMUNE"), NomeComune(m_comune), opt);
        const std::optional<QString> codice =
            m_trovato ? std::optional(m_t.comuni["CODICE"].asString()) : std::nullopt;
        m_intestazione = IntestazioneComune(m_comune, codice);
    }

    // The listed properties of the section, in table order: fn(table on the row, n).
    template <class F>
    void perImmobile(F fn)
    {
        db::Table& im = m_t.immobili;
        // Numbers only the properties that pass the filter, starting from 1 in every section. The
        // first sheet and the monthly sheet both number through this method, which is what makes a
        // reference such as (*2) lead to the right table.
        int n = 1;
        for (im.first(); !im.eof(); im.next()) {
            // Mode "X" rows are left out of both sheets. The municipality is compared exactly,
            // case included, unlike the lookup in cercaComune.
            if (im["MODALITACALCOLO"].asString() == QLatin1String("X") || im["COMUNE"].asString() != m_comune)
                continue;
            fn(im, n);
            ++n;
        }
    }

    // C. The properties section on the first sheet.
    void immobili()
    {
        xlsx::Foglio& f = *m_elenco;
        f.unisci(m_r0, 0, m_r0, 16, m_intestazione, S(Allineamento::Centro, true, true));
        ++m_r0;
        // The notice concerns the balance only. m_trovato must be tested before the field, since
        // without a match COMUNI does not stand on this municipality's row.
        if (!m_acconto && m_trovato && m_t.comuni["DELIBERA2021"].asInteger() == 0) {
            f.unisci(m_r0, 0, m_r0, 16, Utf8(AvvisoDelibera), S(Allineamento::Centro, true));
            ++m_r0;
        }
        ++m_r0;

        const Stile didascalia = S(Allineamento::Centro, true, true, true);
        struct Colonna {
            int colonna;
            const char* titolo;
            int larghezza;
        };
        // Columns 11, 12, 14 and 15 are missing here because their captions are merged in pairs
        // below: the rows print the tax name and the rate under "Aliquota", the number of heads
        // and the amount under "Detrazioni".
        for (const Colonna& c : std::initializer_list<Colonna>{{0, "#", 30},
                                                               {1, "Tipo", 260},
                                                               {2, "Fgl.", 40},
                                                               {3, "Num.", 40},
                                                               {4, "Sub.", 40},
                                                               {5, "Cat.", 40},
                                                               {6, "Rendita", 80},
                                                               {7, "Valore", 80},
                                                               {8, "Quota", 80},
                                                               {9, "Riduzione", 80},
                                                               {10, "Imponibile", 80},
                                                               {13, "Imp. Lorda", 80},
                                                               {16, "Imp. Netta", 80}}) {
            f.testo(m_r0, c.colonna, Utf8(c.titolo), didascalia);
            f.larghezzaColonna(c.colonna, c.larghezza);
        }
        f.unisci(m_r0, 11, m_r0, 12, QStringLiteral("Aliquota"), didascalia);
        f.larghezzaColonna(11, 40);
        f.unisci(m_r0, 14, m_r0, 15, QStringLiteral("Detrazioni\u00B9"), didascalia);
        f.larghezzaColonna(14, 20);
        f.larghezzaColonna(15, 80);
        // Column 17 carries the property's free note; it has a width but no caption.
        f.vuota(m_r0, 17, S(Allineamento::Sinistra));
        f.larghezzaColonna(17, 400);
        ++m_r0;

        // Writes one row per property. A row that is not annual keeps its identification, value
        // and tax cells, but its type, quota, reduction, taxable value and rate give way to a (*n)
        // reference to the monthly table.
        perImmobile([&](db::Table& im, int n) {
            const bool annuale = RigaAnnuale(im);
            const QString rif = QStringLiteral("(*%1)").arg(n);
            const Stile dx = S(Allineamento::Destra, false, false, true);
            const Stile sx = S(Allineamento::Sinistra, false, false, true);
            const QString tipo = im["TIPO"].asString();
            f.testo(m_r0, 0, QString::number(n), dx);
            f.testo(m_r0, 1,
                    annuale ? TestoTipoImmobile(tipo, im["CATEGORIA"].asString()) : QStringLiteral("VEDI CALCOLO MENSILE ") + rif,
                    sx);
            f.testo(m_r0, 2, im["FOGLIO"].asString(), dx);
            f.testo(m_r0, 3, im["MAPPALE"].asString(), dx);
            f.testo(m_r0, 4, im["SUB"].asString(), dx);
            f.testo(m_r0, 5, im["CATEGORIA"].asString(), dx);
            f.testo(m_r0, 6, ImportoCampo(im["RENDITA"]), dx);
            f.testo(m_r0, 7, ImportoCampo(im["VALORE"]), dx);
            if (annuale) {
                f.testo(m_r0, 8, PercentualeCampo(im["QUOTA"]), dx);
                f.testo(m_r0, 9, PercentualeCampo(im["RIDUZIONEPERC"]), dx);
                f.testo(m_r0, 10, ImportoCampo(im["IMPONIBILE"]), dx);
                f.larghezzaColonna(11, 30);
                const double aliquota = im["ALIQUOTA"].asFloat();
                QString testo;
                // A rate of zero or less is printed as the word for exempt and never gets the
                // asterisk of the concordato note.
                if (aliquota <= 0) {
                    testo = QStringLiteral("Esente");
                } else {
                    testo = TestoAliquotaBreve(aliquota, Decimali(im["ALIQUOTA"])) + u'%';
                    // A prefix test, so types that add further text after UsoConcordato match too.
                    // The asterisk on the rate and the flag go together: note prints the
                    // explanation the asterisk refers to.
                    if (tipo.startsWith(Utf8(UsoConcordato))) {
                        testo = QStringLiteral("* ") + testo;
                        m_notaConcordato = true;
                    }
                }
                f.testo(m_r0, 12, testo, dx);
            } else {
                for (int c : {8, 9, 10, 12})
                    f.testo(m_r0, c, rif, sx);
            }
            f.testo(m_r0, 11, QStringLiteral("IMU"), sx);
            // IMPOSTA is the net tax, so the gross is rebuilt by adding back the deductions used:
            // 300 net with 200 of deductions shows 500 in column 13, 200 in column 15 and 300 in
            // column 16.
            const double imposta = im["IMPOSTA"].asFloat();
            const double detrazioni = im["DETRAZIONIUTILIZZATE"].asFloat();
            f.testo(m_r0, 13, Importo(imposta + detrazioni), dx);
            // A head count of at least 1 fills column 14 and calls for the deductions footnote;
            // zero leaves the cell blank.
            const int teste = im["NUMEROTESTE"].asInteger();
            if (teste >= 1)
                m_notaDetrazioni = true;
            f.testo(m_r0, 14, teste >= 1 ? QString::number(teste) : QString(), sx);
            f.testo(m_r0, 15, Importo(detrazioni), dx);
            f.testo(m_r0, 16, Importo(imposta), dx);
            const QString nota = im["NOTE"].asString();
            Stile stileNota = S(Allineamento::Sinistra);
            stileNota.aCapo = !nota.isEmpty();
            f.testo(m_r0, 17, nota, stileNota);
            ++m_r0;
        });
    }

    // D. The monthly tables on the second sheet.
    void mensili()
    {
        if (!m_mensile)
            return;
        xlsx::Foglio& f = *m_mensile;
        // Leaving the lambda early skips only the table: perImmobile still advances n, so the
        // numbers stay aligned with the first sheet. Starting at row 0 with twelve months, the
        // heading is on row 0, the titles on 2 and 3, the months on 4 to 15, the totals on 16, and
        // the next table starts on 18.
        perImmobile([&](db::Table& im, int n) {
            if (!ConTabellaMensile(im))
                return;
            const Stile titolo = S(Allineamento::Centro, true, true, true);
            f.unisci(m_r1, 0, m_r1, 12, m_intestazione, S(Allineamento::Centro, true, true));
            m_r1 += 2;
            // A single arg call replaces every occurrence of %1, so the property number fills both
            // places.
            f.unisci(m_r1, 0, m_r1, 4, QStringLiteral("(*%1) Dettaglio calcoli mensili per immobile n. %1").arg(n), titolo);
            f.unisci(m_r1, 5, m_r1, 8, QStringLiteral("IMU"), titolo);
            const int larghezze[9] = {40, 200, 60, 60, 80, 60, 80, 80, 80};
            for (int c = 0; c < 9; ++c)
                f.larghezzaColonna(c, larghezze[c]);
            ++m_r1;
            for (int c = 0; c < 9; ++c)
                f.testo(m_r1, c, Utf8(ColonneMensili[size_t(c)]), titolo);
            ++m_r1;
            const Stile sx = S(Allineamento::Sinistra, false, false, true);
            const Stile dx = S(Allineamento::Destra, false, false, true);
            const QString categoria = im["CATEGORIA"].asString();
            // The monthly fields carry the month as a suffix without a leading zero, QUOTA1 to
            // QUOTA12, while the Mesi array counts from 0.
            for (int m = 1; m <= 12; ++m) {
                const QString k = QString::number(m);
                const auto campo = [&](const char* nome) { return im[QString::fromLatin1(nome) + k]; };
                const double quota = campo("QUOTA").asFloat();
                // A month without possession gets no row, so the table may have fewer than twelve.
                if (quota <= 0)
                    continue;
                const double aliquota = campo("ALIQUOTA").asFloat();
                const double detrazioni = campo("DETRAZIONIUTILIZZATE").asFloat();
                const QString testi[9] = {
                    Utf8(Mesi[size_t(m - 1)]),
                    TestoTipoImmobile(campo("TIPO").asString(), categoria),
                    TestoAliquotaBreve(quota, Decimali(campo("QUOTA"))) + u'%',
                    PercentualeCampo(campo("RIDUZIONEPERC")),
                    Importo(campo("IMPONIBILE").asFloat()),
                    aliquota <= 0 ? QStringLiteral("Esente")
                                  : TestoAliquotaBreve(aliquota, Decimali(campo("ALIQUOTA"))) + u'%',
                    ImportoCampo(campo("IMPOSTALORDA")),
                    detrazioni > 0 ? ImportoCampo(campo("DETRAZIONIUTILIZZATE")) : QString(),
                    ImportoCampo(campo("IMPOSTANETTA")),
                };
                // The month and type columns are text and align left; the other seven align right.
                for (int c = 0; c < 9; ++c)
                    f.testo(m_r1, c, testi[c], c < 2 ? sx : dx);
                ++m_r1;
            }
            // The closing row takes deductions and net tax from the property's annual fields
            // rather than adding up the printed months. The columns before them stay empty but
            // keep their border.
            for (int c = 0; c < 7; ++c)
                f.vuota(m_r1, c, dx);
            const double detrazioni = im["DETRAZIONIUTILIZZATE"].asFloat();
            f.testo(m_r1, 7, detrazioni > 0 ? ImportoCampo(im["DETRAZIONIUTILIZZATE"]) : QString(), dx);
            f.testo(m_r1, 8, ImportoCampo(im["IMPOSTA"]), dx);
            f.vuota(m_r1, 9, dx);
            f.vuota(m_r1, 10, dx);
            m_r1 += 2;
        });
    }

    // E. The section's notes under its properties.
    void note()
    {
        // The flags were raised by immobili for this municipality. Each note moves m_r0 only when
        // it is written, so a section without notes gains no empty rows.
        if (m_notaDetrazioni) {
            m_elenco->unisci(m_r0, 0, m_r0, 16, Utf8(NotaDetrazioni), S(Allineamento::Sinistra));
            ++m_r0;
        }
        if (m_notaConcordato) {
            m_elenco->unisci(m_r0, 0, m_r0, 16, Utf8(NotaConcordato), S(Allineamento::Sinistra));
            ++m_r0;
        }
    }

    // Reads an amount from the current RIEPILOGO row, so its result changes as costruisci moves to
    // the next section.
    double R(const QString& campo) { return m_t.riepilogo[campo].asFloat(); }

    // F. The payment blocks on the last sheet.
    void versamenti()
    {
        xlsx::Foglio& f = *m_versamenti;
        db::Table& ri = m_t.riepilogo;
        // Three columns (municipality, State, total) for the advance alone, nine when balance and
        // year are added. The arrays below list the advance's fields first, so using the first 3
        // entries is enough.
        const int colonne = m_acconto ? 3 : 9;
        f.unisci(m_r2, 0, m_r2, 11, m_intestazione, S(Allineamento::Centro, true, true));
        m_r2 += 2;

        // summary by use
        f.unisci(m_r2, 0, m_r2, 2, QString(), S(Allineamento::Destra));
        f.larghezzaColonna(0, 40);
        f.larghezzaColonna(1, 280);
        f.larghezzaColonna(2, 40);
        const Stile titolo = S(Allineamento::Centro, true, true, true);
        // Group g covers columns 3 + 3g to 5 + 3g: the advance 3 to 5, the balance 6 to 8, the
        // year 9 to 11. Below, c % 3 repeats the same three subtitles under each group.
        for (int g = 0; g < colonne / 3; ++g) {
            f.unisci(m_r2, 3 + 3 * g, m_r2, 5 + 3 * g, Utf8(GruppiPerUso[size_t(g)]), titolo);
            for (int c = 3 + 3 * g; c <= 5 + 3 * g; ++c)
                f.larghezzaColonna(c, 80);
        }
        ++m_r2;
        f.unisci(m_r2, 0, m_r2, 2, QString(), S(Allineamento::Generale));
        const Stile sottotitolo = S(Allineamento::Centro, false, true, true);
        for (int c = 0; c < colonne; ++c)
            f.testo(m_r2, 3 + c, Utf8(PartiPerUso[size_t(c % 3)]), sottotitolo);
        ++m_r2;

        const Stile dx = S(Allineamento::Destra, false, false, true);
        const Stile dxg = S(Allineamento::Destra, true, false, true);
        const Stile sx = S(Allineamento::Sinistra, false, false, true);
        const Stile centro = S(Allineamento::Centro, false, false, true);
        db::Table& det = m_t.dettaglio;
        // The detail rows belong to a section through its IDUNICO, and the range is set anew for
        // every RIEPILOGO row.
        const qint64 id = ri["IDUNICO"].asLargeInt();
        det.setRange({id}, {id});
        const char* const campiDettaglio[9] = {"ACCONTO-COMUNE", "ACCONTO-STATO", "ACCONTO",      "SALDO-COMUNE", "SALDO-STATO",
                                               "SALDO",          "TOTALE-COMUNE", "TOTALE-STATO", "TOTALE"};
        for (det.first(); !det.eof(); det.next()) {
            // The test is on the year's total even when only the advance is printed, so a use with
            // nothing due in advance can still appear with zero amounts.
            if (det["TOTALE"].asFloat() <= 0)
                continue;
            f.unisci(m_r2, 0, m_r2, 1, TestoTipoImmobile(det["DESCRIZIONE"].asString(), QString()), sx);
            f.testo(m_r2, 2, QStringLiteral("IMU"), centro);
            for (int c = 0; c < colonne; ++c)
                f.testo(m_r2, 3 + c, Importo(det[QString::fromLatin1(campiDettaglio[c])].asFloat()), dx);
            ++m_r2;
        }
        // The totals come from the RIEPILOGO row, not from adding the detail rows above. TOTALE1
        // fields sit under the advance, TOTALE2 under the balance, TOTALE under the year.
        const char* const totali[9] = {"TOTALE1-COMUNE", "TOTALE1-STATO", "TOTALE1",      "TOTALE2-COMUNE", "TOTALE2-STATO",
                                       "TOTALE2",        "TOTALE-COMUNE", "TOTALE-STATO", "TOTALE"};
        f.unisci(m_r2, 0, m_r2, 2, QStringLiteral("TOTALI"), dxg);
        for (int c = 0; c < colonne; ++c)
            f.testo(m_r2, 3 + c, Importo(R(QString::fromLatin1(totali[c]))), dxg);
        m_r2 += 2;

        // summary by tax code
        const int rate = m_acconto ? 1 : 3;
        f.unisci(m_r2, 0, m_r2, 2, QString(), S(Allineamento::Centro));
        for (int c = 0; c < rate; ++c)
            f.testo(m_r2, 3 + c, Utf8(RatePerTributo[size_t(c)]), titolo);
        ++m_r2;
        f.unisci(m_r2, 0, m_r2, 2, QString(), S(Allineamento::Centro));
        for (int c = 0; c < rate; ++c)
            f.testo(m_r2, 3 + c, Utf8(ScadenzePerTributo[size_t(c)]), sottotitolo);
        ++m_r2;
        for (const LineaTributo& t : LineeTributo) {
            // The annual field only decides whether the code gets a row; the amounts printed come
            // from the two instalment fields, and the last column is their sum.
            if (R(CampoAnnuale(t)) <= 0)
                continue;
            f.testo(m_r2, 0, Codice(t), sx);
            f.testo(m_r2, 1, Utf8(t.descrizione), sx);
            f.testo(m_r2, 2, QStringLiteral("IMU"), centro);
            const double primo = R(CampoRata(t, 1));
            const double secondo = R(CampoRata(t, 2));
            f.testo(m_r2, 3, Importo(primo), dx);
            if (!m_acconto) {
                f.testo(m_r2, 4, Importo(secondo), dx);
                f.testo(m_r2, 5, Importo(primo + secondo), dx);
            }
            ++m_r2;
        }
        // Adds the fields CampiTotaleRata names for instalment r, independently of the rows
        // printed above.
        const auto somma = [&](int r) {
            double s = 0;
            for (const QString& campo : CampiTotaleRata(r))
                s += R(campo);
            return s;
        };
        const double s1 = somma(1);
        const double s2 = m_acconto ? 0 : somma(2);
        f.unisci(m_r2, 0, m_r2, 2, QStringLiteral("TOTALI"), dxg);
        f.testo(m_r2, 3, Importo(s1), dxg);
        if (!m_acconto) {
            f.testo(m_r2, 4, Importo(s2), dxg);
            f.testo(m_r2, 5, Importo(s1 + s2), dxg);
        }
        m_r2 += 2;

        // refund notice and late-payment block; their title rows get no fill
        const QString avviso = ri["AVVISORIMBORSO"].asString();
        if (!avviso.isEmpty()) {
            Stile corsivo = S(Allineamento::Sinistra);
            corsivo.corsivo = true;
            f.unisci(m_r2, 0, m_r2, 12, avviso, corsivo);
            ++m_r2;
        }
        // A first pass looks for at least one positive amount, so the block's title is not written
        // over an empty list.
        bool ravvedimento = false;
        for (int r = 1; r <= 2; ++r)
            for (const LineaTributo& t : LineeTributo)
                if (R(CampoRata(t, r) + QStringLiteral("_SANZINT")) > 0)
                    ravvedimento = true;
        if (ravvedimento) {
            Stile sottolineato = S(Allineamento::Centro);
            sottolineato.sottolineato = true;
            f.unisci(m_r2, 0, m_r2, 12, Utf8(TitoloRavvedimento), sottolineato);
            ++m_r2;
            // Lists all the codes of the advance before those of the balance. The field names grow
            // from one stem: the amount is the stem plus _SANZINT, its calculation text the stem
            // plus _SANZINT_CALCOLO.
            for (int r = 1; r <= 2; ++r)
                for (const LineaTributo& t : LineeTributo) {
                    const QString stelo = CampoRata(t, r);
                    const double importo = R(stelo + QStringLiteral("_SANZINT"));
                    if (importo <= 0)
                        continue;
                    f.testo(m_r2, 0, Codice(t), sx);
                    f.testo(m_r2, 1, Utf8(t.descrizione), sx);
                    f.testo(m_r2, 2, QStringLiteral("IMU"), sx);
                    f.testo(m_r2, 3, r == 1 ? QStringLiteral("ACCONTO") : QStringLiteral("SALDO"), sx);
                    f.unisci(m_r2, 4, m_r2, 5, ri[stelo + QStringLiteral("_SANZINT_CALCOLO")].asString(), sx);
                    f.testo(m_r2, 6, Importo(importo), sx);
                    ++m_r2;
                }
        }
    }

    // Held by reference: the tables belong to the caller and must outlive the object, and their
    // cursors move during the build.
    TabelleRiepilogoXlsx& m_t;
    bool m_acconto;
    // The three pointers refer to sheets of the workbook local to costruisci and are used only
    // while it runs.
    xlsx::Foglio* m_elenco = nullptr;
    xlsx::Foglio* m_mensile = nullptr;
    xlsx::Foglio* m_versamenti = nullptr;
    // Next row to write on the property, monthly and payment sheets, counted from 0. They advance
    // separately because the sections have different heights on each sheet.
    int m_r0 = 0, m_r1 = 0, m_r2 = 0;
    QString m_comune;
    QString m_intestazione;
    bool m_trovato = false;
    bool m_notaDetrazioni = false;
    bool m_notaConcordato = false;
};

} // namespace

xlsx::Cartella CostruisciRiepilogoXlsx(TabelleRiepilogoXlsx& tabelle, bool lAcconto)
{
    return Riepilogo(tabelle, lAcconto).costruisci();
}

QString EsportaExcelRiepilogo(const Archivio& archivio, TabelleRiepilogoXlsx& tabelle, bool lAcconto, db::Table* documenti)
{
    db::Table& s = tabelle.soggetti;
    // An empty taxpayer table gives id 0 and an empty name instead of reading fields from a row
    // that does not exist.
    const qint64 id = s.isEmpty() ? 0 : s["IDUNICO"].asLargeInt();
    const QString nome = s.isEmpty() ? QString() : s["COGNOME-RAGSOC"].asString().trimmed() + u' ' + s["NOME"].asString();
    // the workbook is built before the name is chosen: an error while writing cells saves nothing
    const xlsx::Cartella wb = CostruisciRiepilogoXlsx(tabelle, lAcconto);
    RichiestaDocumento r;
    r.base = BaseDocumento(archivio, CartellaDocumenti(archivio, id), TitoloRiepilogoVersamenti(lAcconto), nome);
    r.estensione = QStringLiteral("XLSX");
    r.sostituisciSenzaChiedere = true;
    r.idSoggetto = id;
    r.documenti = documenti;
    // The lambda holds wb by reference, so it has to run before this function returns. The file is
    // written only there, at the path it is given.
    return ProduciDocumento(archivio, r, [&](const QString& percorso) { wb.salva(percorso); });
}

} // namespace vx

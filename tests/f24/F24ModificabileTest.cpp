/*
 * Checks the fillable F24 at four levels: field names and scripts as strings, the compiled list of
 * values, the PDF files printed from it, and the calculation scripts run in a JavaScript engine.
 * ModelloModificabile installs the model and prints slips; the PDF is then read as qpdf JSON,
 * through Widgets for the flat list of form fields and through OggettiPdf for the raw objects.
 * Field names end in slip number, underscore and document number, so "1_0" means slip 1 of
 * document 0, and each slip takes three pages. The script test is built only with
 * VX_CON_QJSENGINE.
 */
#include "f24/F24Modificabile.h"

#include "platform/pdf/ModuloPdf.h"
#include "setup/ModelliF24.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/PdfPoppler.h"
#include "tax/Riepilogo.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

#ifdef VX_CON_QJSENGINE
#include <QJSEngine>
#endif

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::f24;

namespace {

// The fillable model installed by the setup tool.
struct ModelloModificabile {
    // The constructor body writes into this installation's system folder, so it has to exist by
    // then, which being a member guarantees.
    vx::test::InstallazioneProva inst;
    ModelloModificabile()
    {
        // The set-up writes its progress to a stream; a local string takes it and keeps it out of
        // the test output.
        QString log;
        QTextStream s(&log);
        vx::setup::CreaModelliF24(inst.sistema, QStringLiteral(VX_SOURCE_DIR "/tools/data"), s);
    }
    QString cartella() const { return QDir(inst.sistema).filePath(CartellaModelloF24); }

    // A fillable F24 of `slip` slips for document `documento`; values by box name.
    QString stampa(int slip, int documento, const QString& nome, const QHash<QString, QString>& valori = {})
    {
        // Only the settings that matter to the fillable variant are filled in; the output goes to
        // the temporary folder under the given name with the extension PDF.
        StampaModello s;
        s.cartellaModello = cartella();
        s.tabella = TabellaPosizioniModificabile;
        s.modificabile = true;
        s.silenzioso = true;
        s.intestazione = "SCADENZA DEL 16 DICEMBRE 2021";
        s.documento.base = QDir(inst.temp).filePath(nome);
        s.documento.estensione = "PDF";
        // The callback ignores the slip number, so each slip of the document gets the same values.
        // It captures by reference and is used only while this call runs.
        return EseguiStampaModello(
            inst.archivio, s, slip,
            [&](CompilatorePosizioni& v, int) {
                // NEGATIVO is recognised by its variable and gets the constant -1. The others are
                // looked up by box name, and a name missing from the map gives an empty string, so
                // a test lists just the boxes it cares about.
                for (auto& r : v.righe())
                    r.stringa = r.variabile == "NEGATIVO" ? QStringLiteral("-1") : valori.value(r.nomeCampo);
                return true;
            },
            DisegnoModificabile(documento));
    }
};

// The objects of a qpdf --json answer.
struct OggettiPdf {
    QJsonObject oggetti;
    // The second element of the "qpdf" array maps object names to objects; the first is a header.
    // If it is missing, the map stays empty and the look-ups below give empty objects instead of
    // failing.
    explicit OggettiPdf(const QJsonObject& json) { oggetti = json.value("qpdf").toArray().at(1).toObject(); }
    // Resolves a value that may be written in place or as a reference. A dictionary is returned as
    // it is; a reference such as "5 0 R" is looked up under "obj:5 0 R" and its "value" part
    // returned.
    QJsonObject valore(const QJsonValue& rif) const
    {
        if (rif.isObject())
            return rif.toObject();
        return oggetti.value("obj:" + rif.toString()).toObject().value("value").toObject();
    }
    // Follows trailer, /Root and /AcroForm, resolving references on the way, since either of the
    // last two may be a separate object.
    QJsonObject acroForm() const
    {
        const QJsonObject trailer = oggetti.value("trailer").toObject().value("value").toObject();
        return valore(valore(trailer.value("/Root")).value("/AcroForm"));
    }
    // Drops the two-character prefix that qpdf puts before text. An absent value gives an empty
    // string. Names such as "/Yes" have no such prefix and must not go through here.
    static QString Testo(const QJsonValue& v) { return v.toString().mid(2); } // "u:..."
};

// One appearance of a field on one page: a field shown on three pages gives three of these with
// the same name. The value keeps qpdf's "u:" prefix, which is why the expected texts below carry
// it.
struct Widget {
    QString nome, tipo, valore;
    int pagina = 0;
    // Two separate sets of bits: the first belongs to the field (read-only, comb), the second to
    // its annotation on the page (hidden, printed).
    qint64 flagCampo = 0, flagAnnotazione = 0;
};

QVector<Widget> Widgets(const QJsonObject& json)
{
    QVector<Widget> out;
    for (const auto& v : json.value("acroform").toObject().value("fields").toArray()) {
        const QJsonObject f = v.toObject();
        Widget w;
        w.nome = f.value("fullname").toString();
        w.tipo = f.value("fieldtype").toString();
        // A field without a value has null here, which is turned into an empty string.
        w.valore = f.value("value").isString() ? f.value("value").toString() : QString();
        w.pagina = f.value("pageposfrom1").toInt();
        // JSON numbers are read as doubles and then converted, so that the bits can be tested; a
        // missing entry gives 0.
        w.flagCampo = qint64(f.value("fieldflags").toDouble());
        w.flagAnnotazione = qint64(f.value("annotation").toObject().value("annotationflags").toDouble());
        out.push_back(w);
    }
    return out;
}

// Keeps the order of the list, so element 0 is the first widget reported for that name.
QVector<Widget> Di(const QVector<Widget>& w, const QString& nome)
{
    QVector<Widget> out;
    for (const auto& x : w)
        if (x.nome == nome)
            out.push_back(x);
    return out;
}

} // namespace

TEST(F24ModificabileTest, FieldNames)
{
    Posizione senza, con;
    // A position with a variable takes its name from it and ignores the position number; one
    // without is called CAMPO plus the position.
    con.variabile = "ICI-SALDO";
    struct Caso {
        const Posizione* riga;
        int posizione, slip, documento;
        const char* atteso;
    } casi[] = {
        {&senza, 11, 1, 0, "CAMPO111_0"}, {&senza, 1, 11, 0, "CAMPO1-11_0"}, {&senza, 2, 10, 3, "CAMPO210_3"},
        {&con, 5, 3, 2, "ICI-SALDO3_2"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(NomeCampoF24(*c.riga, c.posizione, c.slip, c.documento), c.atteso);
    // The second argument follows the decimal separator, 3 for the comma and 1 for the dot. The
    // balance scripts differ from the amount scripts only in the third argument, -1 instead of 0.
    EXPECT_EQ(ScriptFormatoNumerico(','), "AFNumber_Format(2, 3, 0, 0, \"\", true)");
    EXPECT_EQ(ScriptFormatoNumerico('.'), "AFNumber_Format(2, 1, 0, 0, \"\", true)");
    EXPECT_EQ(ScriptFormatoSaldo(','), "AFNumber_Format(2, 3, -1, 0, \"\", true)");
    EXPECT_EQ(ScriptFormatoSaldo('.'), "AFNumber_Format(2, 1, -1, 0, \"\", true)");
}

TEST(F24ModificabileTest, TwoSlipsHaveTheirFieldsOnEveryPageWithKindsValuesAndFlags)
{
    ModelloModificabile m;
    const QString file = m.stampa(2, 0, "F24 5",
                                  {{"DELEGA", "BANCA DI PROVA"},
                                   {"CODFIS", "RSSMRA80A01H501U"},
                                   {"RAVV1", "X"},
                                   {"ACCONTO1", "Yes"},
                                   {"SEX", "MASCHIO"},
                                   {"IBAN", "IT60X0542811101000000123456"}});
    ASSERT_FALSE(file.isEmpty());
    QString esito;
    EXPECT_TRUE(vx::test::QpdfCheck(file, &esito)) << esito.toStdString();
    // Two slips of three pages each.
    EXPECT_EQ(vx::test::PaginePdf(file), 6);
    const QJsonObject json = vx::test::QpdfJson(file);
    const auto w = Widgets(json);
    // The same checks run for both slips, as stampa gives them equal values; the suffix selects
    // the slip and the trace names it on a failure.
    for (const char* d : {"1_0", "2_0"}) {
        SCOPED_TRACE(d);
        auto di = [&](const QString& n) { return Di(w, n + d); };
        const auto delega = di("CAMPO2");
        ASSERT_EQ(delega.size(), 3); // one field, a widget on each page of its slip
        EXPECT_EQ(delega[0].valore, "u:BANCA DI PROVA");
        EXPECT_EQ(delega[0].tipo, "/Tx");
        const auto codfis = di("CAMPO5");
        ASSERT_EQ(codfis.size(), 3);
        EXPECT_TRUE(codfis[0].flagCampo & (1 << 24)); // comb
        EXPECT_EQ(di("CAMPO10")[0].valore, "u:M");     // SEX: its first character
        const auto negativo = di("NEGATIVO");
        ASSERT_EQ(negativo.size(), 3);
        EXPECT_EQ(negativo[0].valore, "u:-1");
        EXPECT_TRUE(negativo[0].flagAnnotazione & 2); // hidden
        // Only RAVV1 and ACCONTO1 were given values. "X" and "Yes" both have to end up as the
        // checked state /Yes, while the box left without a value must be /Off and not lack a
        // state.
        const auto ravv = di("CAMPO126"), acconto = di("CAMPO128"), variati = di("CAMPO127");
        ASSERT_EQ(ravv.size(), 3);
        EXPECT_EQ(ravv[0].tipo, "/Btn");
        EXPECT_EQ(ravv[0].valore, "/Yes"); // the late-payment mark "X" shows
        EXPECT_EQ(acconto[0].valore, "/Yes");
        EXPECT_EQ(variati[0].valore, "/Off");
        EXPECT_TRUE(di("ICI-TOTALE-DEBITI")[0].flagCampo & 1); // read-only
        const auto hide = di("ICI-TOTALE-CREDITI-HIDE");
        EXPECT_TRUE(hide[0].flagAnnotazione & 2);
        EXPECT_FALSE(hide[0].flagAnnotazione & 4); // not printed
        // the box named IBAN has a field on the first page of its slip only
        const auto iban = di("CAMPO226");
        ASSERT_EQ(iban.size(), 1);
        EXPECT_EQ(iban[0].valore, "u:IT60X0542811101000000123456");
    }
    // Position 2 on slip 1 and on slip 2. With three pages a slip, the second slip starts on page
    // 4.
    EXPECT_EQ(Di(w, "CAMPO21_0")[0].pagina, 1);
    EXPECT_EQ(Di(w, "CAMPO22_0")[0].pagina, 4);

    const OggettiPdf o(json);
    const QJsonObject form = o.acroForm();
    // Asks the viewer to build the look of the fields from their values.
    EXPECT_EQ(form.value("/NeedAppearances").toBool(), true);
    // /CO lists the calculated fields in the order in which a viewer must recompute them.
    QStringList ordine;
    for (const auto& r : form.value("/CO").toArray())
        ordine << OggettiPdf::Testo(o.valore(r).value("/T"));
    // 31 calculated fields for each slip, with those of slip 1 before those of slip 2.
    ASSERT_EQ(ordine.size(), 2 * 31);
    EXPECT_EQ(ordine.first(), "ERARIO-TOTALE-DEBITI1_0");
    EXPECT_EQ(ordine.last(), "SALDO-FINALE2_0");
    for (const char* s : {"ERARIO", "INPS", "REGIONI", "ICI", "INAIL", "ALTRI"})
        for (const char* d : {"1_0", "2_0"}) {
            const QString sez = QString::fromLatin1(s);
            const int saldo = ordine.indexOf(sez + "-SALDO" + d), segno = ordine.indexOf(sez + "-SEGNOSALDO" + d);
            const int hide = ordine.indexOf(sez + "-TOTALE-CREDITI-HIDE" + d), crediti = ordine.indexOf(sez + "-TOTALE-CREDITI" + d);
            // Within a section the credits come first, then their hidden negated copy, the balance
            // and its sign; a field computed before one it reads would use an old value. indexOf
            // gives -1 for a missing name, and since the chain starts at 0 or more and keeps
            // rising, it also proves that all four are present.
            EXPECT_TRUE(crediti >= 0 && crediti < hide && hide < saldo && saldo < segno) << s << d;
        }
    // the amount cells carry the numeric scripts for the comma
    const QJsonObject cella = o.valore(o.oggetti.value("obj:" + [&] {
        for (const auto& r : form.value("/Fields").toArray())
            if (OggettiPdf::Testo(o.valore(r).value("/T")) == "ICI-ADDENDO-DEBITO-R1-1_0")
                return r.toString();
        return QString();
    }()).toObject().value("value"));
    EXPECT_EQ(OggettiPdf::Testo(cella.value("/AA").toObject().value("/F").toObject().value("/JS")),
              "AFNumber_Format(2, 3, 0, 0, \"\", true)");
}

TEST(F24ModificabileTest, GroupDocumentsKeepEveryTaxpayersFieldsWhenMerged)
{
    // The two files differ in document number, 0 and 1. PDF fields with the same full name count
    // as one field with one value, so without that number the second taxpayer's data could not
    // stand beside the first's.
    ModelloModificabile m;
    const QString a = m.stampa(1, 0, "F24 1", {{"DELEGA", "PRIMO"}});
    const QString b = m.stampa(1, 1, "F24 2", {{"DELEGA", "SECONDO"}});
    pdf::DocumentoPdf unito(a);
    unito.accodaFile(b);
    const QString file = QDir(m.inst.temp).filePath("unito.pdf");
    unito.salva(file);
    EXPECT_TRUE(vx::test::QpdfCheck(file));
    const QJsonObject json = vx::test::QpdfJson(file);
    const auto w = Widgets(json);
    ASSERT_EQ(Di(w, "CAMPO21_0").size(), 3);
    ASSERT_EQ(Di(w, "CAMPO21_1").size(), 3);
    EXPECT_EQ(Di(w, "CAMPO21_0")[0].valore, "u:PRIMO");
    EXPECT_EQ(Di(w, "CAMPO21_1")[0].valore, "u:SECONDO");
    // The first document takes pages 1 to 3, so the appended one begins on page 4.
    EXPECT_EQ(Di(w, "CAMPO21_1")[0].pagina, 4);
    const OggettiPdf o(json);
    // The merge must also join the calculation orders: 31 fields from each document.
    EXPECT_EQ(o.acroForm().value("/CO").toArray().size(), 62);
}

TEST(F24ModificabileTest, ValuesOfAFillableSlipOneARow)
{
    AnagraficaF24 p;
    p.delega = "BANCA";
    p.codiceFiscale = "RSSMRA80A01H501U";
    p.cognome = "ROSSI";
    p.nome = "MARIO";
    p.dataNascita = QDate(1980, 1, 2);
    p.sesso = "MASCHILE";
    p.provinciaNascita = "RM";
    // Lower case and with blanks on purpose: the compiled value below has neither the two country
    // letters nor the blanks.
    p.iban = "it 60 X0542811101000000123456";
    AnagraficaF24 societa = p;
    societa.persona = false;
    AnagraficaF24 senzaData = p;
    senzaData.dataNascita = QDate();
    senzaData.sesso.clear();

    std::vector<LineaIMU> linee(5);
    for (size_t i = 0; i < linee.size(); ++i) {
        linee[i].codiceComune = "H501";
        linee[i].codiceTributo = i == 0 ? "3912" : "3918";
        linee[i].anno = "2021";
        linee[i].acconto = true;
        linee[i].ravvedimento = i == 1;
        linee[i].numeroImmobili = 2;
        linee[i].importo = 1234.5 + i;
        linee[i].detrazione = i == 0 ? 200 : 0;
    }
    size_t prossima = 0;
    const ValoriModelloF24 primo = CompilaPosizioniModificabile(p, linee, prossima);
    ASSERT_EQ(primo.valori.size(), 226u);
    EXPECT_EQ(prossima, 4u);
    // The index is zero-based while box numbers start at 1: index 4 holds what the PDF shows in
    // CAMPO5, and index 225 what it shows in CAMPO226.
    auto t = [](const ValoriModelloF24& v, int i) { return v.valori[size_t(i)].testo; };
    EXPECT_EQ(t(primo, 0), "-1");
    EXPECT_EQ(t(primo, 4), "RSSMRA80A01H501U");
    // Day, month and year without separators: 2 January 1980 becomes 02011980.
    EXPECT_EQ(t(primo, 8), "02011980");
    EXPECT_EQ(t(primo, 9), "M");
    EXPECT_EQ(t(primo, 11), "RM");
    // the first line group after the 107 values of the sections before
    const QStringList gruppo{t(primo, 124), t(primo, 125), t(primo, 126), t(primo, 127), t(primo, 128), t(primo, 129),
                             t(primo, 130), t(primo, 131), t(primo, 132), t(primo, 133), t(primo, 134)};
    EXPECT_EQ(gruppo, (QStringList{"H501", "", "", "Yes", "", "2", "3912", "0101", "2021", "1234,50", ""}));
    // A line group has 11 values and the first starts at 124, so the second starts at 135 and its
    // mark, the second value, is at 136.
    EXPECT_EQ(t(primo, 136), "X"); // the late-payment mark of line 2
    EXPECT_EQ(t(primo, 168), "200,00");
    // The sum of the four lines placed: 1234.50 + 1235.50 + 1236.50 + 1237.50 = 4944.00. With no
    // credits the balance and the final balance are the same amount and the sign is "+".
    EXPECT_EQ(t(primo, 169), "4944,00");
    EXPECT_EQ(t(primo, 172), "+");
    EXPECT_EQ(t(primo, 173), "4944,00");
    EXPECT_EQ(t(primo, 224), "4944,00");
    EXPECT_EQ(t(primo, 225), "60X0542811101000000123456");
    for (const auto& v : primo.valori)
        EXPECT_EQ(v.righe, 0);
    // the second slip: one line, then empty groups of four blanks, nine empty values, two blanks
    const ValoriModelloF24 secondo = CompilaPosizioniModificabile(p, linee, prossima);
    // The fifth line, 1234.50 + 4, sits in the first group at index 124 + 9. The deduction below
    // is 0,00 because it belonged to a line of the first slip.
    EXPECT_EQ(t(secondo, 133), "1238,50");
    EXPECT_EQ(t(secondo, 135), "    ");
    EXPECT_EQ(t(secondo, 145), "  ");
    EXPECT_EQ(t(secondo, 168), "0,00");
    // a company: four empty values and two blanks; no birth date: empty
    size_t zero = 0;
    const ValoriModelloF24 s = CompilaPosizioniModificabile(societa, linee, zero);
    EXPECT_EQ((QStringList{t(s, 7), t(s, 8), t(s, 9), t(s, 10), t(s, 11)}), (QStringList{"", "", "", "", "  "}));
    zero = 0;
    const ValoriModelloF24 n = CompilaPosizioniModificabile(senzaData, linee, zero, '.');
    EXPECT_EQ(t(n, 8), "");
    EXPECT_EQ(t(n, 9), "");
    // The last argument replaces the decimal comma used by default with a dot.
    EXPECT_EQ(t(n, 133), "1234.50");
}

TEST(F24ModificabileTest, TheEntryRoutineMakesAFillableSlipOfEveryFourLines)
{
    ModelloModificabile m;
    db::Table comuni, soggetti, riepilogo, dettaglio;
    m.inst.archivio.apri(comuni, Cartella::Sistema, "COMUNI");
    // Gives the commune name in the summary a code to be found in the system table.
    comuni.append();
    comuni["COMUNE"] = "ROMA";
    comuni["CODICE"] = "H501";
    comuni.post();
    m.inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
    soggetti.append();
    soggetti["COGNOME-RAGSOC"] = "ROSSI";
    soggetti["NOME"] = "MARIO";
    soggetti["NATURA"] = "PERSONA FISICA";
    soggetti["SESSO"] = "MASCHILE";
    soggetti["CODFIS"] = "RSSMRA80A01H501U";
    soggetti.post();
    const qint64 id = soggetti.lastAutoInc();
    // The routine prints the taxpayer on which this table stands, so the cursor is put on the new
    // record explicitly.
    soggetti.locate("IDUNICO", id);
    // These working tables are created here and removed by EliminaTabelleRiepilogo below, once the
    // routine has finished with them.
    CreaTabelleRiepilogo(riepilogo, dettaglio);
    riepilogo.append();
    riepilogo["IDSOGGETTO"] = id;
    riepilogo["COMUNE"] = "ROMA";
    // Five amounts that add up to the total: 100 + 50 + 40 + 30 + 20 = 240. Each makes one line,
    // so with four lines a slip two slips are needed.
    for (const auto& [k, v] : {std::pair{"AP1", 100.0}, std::pair{"AL1-COMUNE", 50.0}, std::pair{"AL1-STATO", 40.0},
                               std::pair{"UP1-COMUNE", 30.0}, std::pair{"UP1-STATO", 20.0}, std::pair{"TOTALE", 240.0}})
        riepilogo[k] = v;
    riepilogo.post();

    ArgomentiModelloF24 a;
    a.nTipo = F24Acconto;
    a.lSilent = true;
    a.lModificabile = true;
    // Becomes the document number at the end of the field names, hence the "_3" below.
    a.nModCount = 3;
    a.riepilogo = &riepilogo;
    VariantiModelloF24 varianti;
    // The fillable print is reached through this function pointer, so it must be set along with
    // lModificabile.
    varianti.modificabile = StampaPDFModificabile;
    QString file;
    {
        // Lives just for this call, so that a message shown by the routine meets the scripted box
        // instead of waiting for a user.
        vx::test::ConMessaggiScriptati box;
        file = EseguiModelloF24(m.inst.archivio, soggetti, a, &varianti);
    }
    EliminaTabelleRiepilogo(riepilogo, dettaglio);
    ASSERT_EQ(file, QDir(m.inst.temp).filePath(QStringLiteral("F24 %1.PDF").arg(id)));
    EXPECT_TRUE(vx::test::QpdfCheck(file));
    EXPECT_EQ(vx::test::PaginePdf(file), 6);
    const auto w = Widgets(vx::test::QpdfJson(file));
    // five lines: four on slip 1, one on slip 2; the acconto boxes checked
    EXPECT_EQ(Di(w, "ICI-ADDENDO-DEBITO-R1-1_3").value(0).valore, "u:100,00");
    EXPECT_EQ(Di(w, "ICI-ADDENDO-DEBITO-R1-2_3").value(0).valore, "u:30,00"); // 3930 sorts after 3925
    EXPECT_EQ(Di(w, "ICI-ADDENDO-DEBITO-R2-2_3").value(0).valore, "u:");
    EXPECT_EQ(Di(w, "CAMPO1281_3").value(0).valore, "/Yes");
    // Slip 1 holds 100 + 50 + 40 + 20 = 210 and slip 2 the remaining 30, which together make the
    // 240 of the summary.
    EXPECT_EQ(Di(w, "ICI-SALDO1_3").value(0).valore, "u:210,00");
    EXPECT_EQ(Di(w, "SALDO-FINALE2_3").value(0).valore, "u:30,00");
    EXPECT_EQ(Di(w, "CAMPO71_3").value(0).valore, "u:ROSSI");
    // Intermediate files must be gone. The finished file has a blank after F24 and so does not
    // match the pattern.
    EXPECT_TRUE(QDir(m.inst.temp).entryList({"F24_*"}, QDir::Files).isEmpty());
}

#ifdef VX_CON_QJSENGINE

namespace {

// The few Acrobat functions the scripts call, over a plain table of field values.
const char* const Ambiente = R"JS(
var campi = {};
var event = { value: "" };
var doc = { getField: function (n) { if (!(n in campi)) throw new Error("campo " + n); return campi[n]; } };
function numero(v) {
    if (v === "" || v === null || v === undefined) return 0;
    var n = Number(String(v).replace(",", "."));
    return isNaN(n) ? 0 : n;
}
function AFSimple_Calculate(op, nomi) {
    var r = op == "PRD" ? 1 : 0;
    for (var i = 0; i < nomi.length; i++) {
        var v = numero(doc.getField(nomi[i]).value);
        r = op == "PRD" ? r * v : r + v;
    }
    event.value = r;
}
function AFNumber_Format() {}
function AFNumber_Keystroke() {}
function esegui(script, campo) {
    event = { value: campi[campo].value };
    (new Function(script)).call(doc);
    return event.value;
}
)JS";

} // namespace

// Plays the part of a PDF viewer: it takes the fields and their scripts from a printed slip,
// enters amounts, runs the scripts in the order given by /CO and reads the results. The script
// environment above treats blanks and non-numbers as 0 and accepts a decimal comma; its getField
// throws on an unknown name, so a script that refers to a field that is not there makes the test
// fail.
TEST(F24ModificabileTest, ScriptsComputeTotalsBalancesAndSigns)
{
    ModelloModificabile m;
    const QString file = m.stampa(1, 0, "F24 9");
    const OggettiPdf o(vx::test::QpdfJson(file));
    struct Campo {
        // calcolo is the script that computes the field's value, convalida the one run afterwards
        // on the computed value; either is empty when the field has none.
        QString nome, valore, calcolo, convalida;
    };
    QVector<Campo> campi;
    // From field name to place in campi, so that names from the calculation order lead straight to
    // their scripts.
    QHash<QString, int> indice;
    for (const auto& r : o.acroForm().value("/Fields").toArray()) {
        const QJsonObject f = o.valore(r);
        const QJsonObject aa = f.value("/AA").toObject();
        Campo c{OggettiPdf::Testo(f.value("/T")), f.value("/V").isString() ? OggettiPdf::Testo(f.value("/V")) : QString(),
                OggettiPdf::Testo(aa.value("/C").toObject().value("/JS")), OggettiPdf::Testo(aa.value("/V").toObject().value("/JS"))};
        indice.insert(c.nome, campi.size());
        campi.push_back(c);
    }
    QStringList ordine;
    for (const auto& r : o.acroForm().value("/CO").toArray())
        ordine << OggettiPdf::Testo(o.valore(r).value("/T"));

    struct Caso {
        const char* debito;
        const char* credito;
        double saldo; // of the IMU section; 0: shown empty
        const char* segno;
        const char* erario; // a debit in another section
        double finale;
    } casi[] = {
        {"10.50", "4.00", 6.5, "+", "", 6.5},
        {"3", "5", -2, "-", "", -2},
        {"0.50", "", 0.5, "+", "", 0.5}, // a balance between 0 and 1 gets its sign
        {"", "", 0, "", "", 0},
        {"10.50", "4.00", 6.5, "+", "100", 106.5},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.debito) + "/" + c.credito + "/" + c.erario);
        // A new engine for each case, so that no amount or total from the case before is left in
        // the table.
        QJSEngine js;
        ASSERT_FALSE(js.evaluate(QString::fromUtf8(Ambiente)).isError());
        // Loads the values stored in the PDF, among them the -1 printed into NEGATIVO.
        for (const auto& f : campi)
            js.evaluate(QStringLiteral("campi[%1] = { value: %2 };")
                            .arg(QString("\"%1\"").arg(f.nome), QString("\"%1\"").arg(f.valore)));
        // Checks the name first, because a mistyped one would make the assignment raise an error
        // that nobody looks at. A failed ASSERT leaves only this lambda, not the whole test.
        auto imposta = [&](const QString& n, const char* v) {
            ASSERT_TRUE(indice.contains(n)) << n.toStdString();
            js.evaluate(QStringLiteral("campi[\"%1\"].value = \"%2\";").arg(n, QString::fromLatin1(v)));
        };
        imposta("ICI-ADDENDO-DEBITO-R1-1_0", c.debito);
        imposta("ICI-ADDENDO-CREDITO-R2-1_0", c.credito);
        imposta("ERARIO-ADDENDO-DEBITO-R3-1_0", c.erario);
        // Later totals read the results of earlier ones, so the order of the PDF is followed
        // exactly and each result is stored before the next script runs.
        for (const QString& n : ordine) {
            const Campo& f = campi[indice.value(n)];
            // Passed as a property and not pasted into the evaluated text, so quotes within the
            // script need no escaping.
            js.globalObject().setProperty("copione", f.calcolo);
            QJSValue v = js.evaluate(QStringLiteral("campi[\"%1\"].value = esegui(copione, \"%1\");").arg(n));
            ASSERT_FALSE(v.isError()) << n.toStdString() << ": " << v.toString().toStdString();
            // Runs after the calculation, starting from the value just stored, and may replace it.
            if (!f.convalida.isEmpty()) {
                js.globalObject().setProperty("copione", f.convalida);
                v = js.evaluate(QStringLiteral("campi[\"%1\"].value = esegui(copione, \"%1\");").arg(n));
                ASSERT_FALSE(v.isError()) << n.toStdString();
            }
        }
        auto valore = [&](const char* n) { return js.evaluate(QStringLiteral("String(campi[\"%1\"].value)").arg(QLatin1String(n))).toString(); };
        // A zero balance must be shown as an empty field and not as "0", so it is compared as
        // text; other balances are compared as numbers.
        if (c.saldo == 0) {
            EXPECT_EQ(valore("ICI-SALDO1_0"), "");
        } else {
            EXPECT_DOUBLE_EQ(valore("ICI-SALDO1_0").toDouble(), c.saldo);
        }
        EXPECT_EQ(valore("ICI-SEGNOSALDO1_0"), c.segno);
        EXPECT_DOUBLE_EQ(valore("SALDO-FINALE1_0").toDouble(), c.finale);
        // Skipped when no credit was entered. With a credit of 4.00 the hidden field must hold -4.
        if (QByteArray(c.credito).size() > 0) { // the hidden field holds the credits negated
            EXPECT_DOUBLE_EQ(valore("ICI-TOTALE-CREDITI-HIDE1_0").toDouble(), -QString(c.credito).toDouble());
        }
        // No case enters amounts in this section, so its sign has to stay empty whatever the
        // others hold.
        EXPECT_EQ(valore("INPS-SEGNOSALDO1_0"), "");
    }
}

#endif

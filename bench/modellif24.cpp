// The slips on the F24 model: one taxpayer's slip (filled, drawn on three pages, saved
// as a temporary slip, merged with its heading and written) and the silent files of a
// group of 1,000 taxpayers merged into one document; each against its raw floor in the
// same run: the library drawing the same texts on the model and writing the file.
#include "core/Archivio.h"
#include "f24/ModelliPdf.h"
#include "platform/pdf/DocumentoPdf.h"
#include "setup/ModelliF24.h"

#include <podofo/podofo.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

using namespace vx;

namespace {

// Times the printing of F24 slips against the PDF library used directly, for one slip and for a
// merged group. Valori is the one source of texts: EseguiStampaModello calls it for the full slip,
// and RigheCompilate uses it to fill the rows that SlipGrezzo draws. The installation behind
// Inst() is made once and shared by all four benchmarks, which write their files into its TEMP
// folder. The single-slip runs repeat as often as the library decides, the group runs once.
constexpr int kGruppo = 1000;

// `dir` is declared first and therefore destroyed last, so the archive is gone before its folders
// are removed. SISTEMA and TEMP are created here; DATI is only given as a path.
struct Installazione {
    QTemporaryDir dir;
    QString sistema, temp;
    Archivio archivio;
    Installazione()
    {
        sistema = dir.filePath("SISTEMA");
        temp = dir.filePath("TEMP");
        QDir().mkpath(sistema);
        QDir().mkpath(temp);
        QString log;
        // The installer's log goes into a local string and is dropped.
        QTextStream s(&log);
        setup::CreaModelliF24(sistema, QStringLiteral(VX_SOURCE_DIR "/tools/data"), s);
        Cartelle c;
        c.temp = temp;
        c.sistema = sistema;
        c.dati = dir.filePath("DATI");
        // The member starts as a default Archivio and is replaced here, once the paths are known.
        archivio = Archivio(c);
    }
    // Gives the model's folder, not the PDF itself: callers add FileModello to reach the file.
    QString modello() const { return QDir(sistema).filePath(f24::CartellaModelloF24); }
};

Installazione& Inst()
{
    static Installazione i;
    return i;
}

// The values of a taxpayer with four IMU lines, in the order of the rows.
bool Valori(f24::CompilatorePosizioni& v, int)
{
    // Values carry no row number, so the order of the calls alone decides where each one lands.
    // Empty values count too: dropping one would shift all that follow. The calls are 17 for the
    // heading, 4 * 11 for the lines, 2 for the 200,00 and 7 for the totals, then the IBAN: 71 in
    // all.
    v.ImpostaValore("BANCA NAZIONALE DEL LAVORO");
    v.ImpostaValore("AGENZIA 12");
    v.ImpostaValore("RM");
    v.ImpostaValore("RSSMRA80A01H501U", 16);
    v.ImpostaValore("ROSSI");
    v.ImpostaValore("MARIO");
    v.ImpostaValore("01", 2);
    v.ImpostaValore("01", 2);
    v.ImpostaValore("1980", 4);
    v.ImpostaValore("M");
    v.ImpostaValore("ROMA");
    v.ImpostaValore("RM", 2);
    v.ImpostaValore("ROMA");
    v.ImpostaValore("RM", 2);
    v.ImpostaValore("VIA ROMA 1");
    v.ImpostaValore("                ", 16);
    v.ImpostaValore("  ", 2);
    for (int k = 0; k < 4; ++k) {
        v.ImpostaValore("H501", 4);
        v.ImpostaValore("");
        v.ImpostaValore("");
        v.ImpostaValore("X");
        v.ImpostaValore("");
        v.ImpostaValore("1");
        v.ImpostaValore(k == 0 ? "3912" : "3918");
        v.ImpostaValore(k == 0 ? "0101" : "");
        v.ImpostaValore("2021");
        v.ImpostaValore("1234");
        v.ImpostaValore("56", 2);
    }
    v.ImpostaValore("200");
    v.ImpostaValore("00", 2);
    // The total is written three times, the second time after a sign. It is the sum of the four
    // lines: 4 * 1234,56 = 4938,24, so a change to the amounts above has to be carried here by
    // hand.
    for (int i = 0; i < 3; ++i) {
        if (i == 1)
            v.ImpostaValore("+");
        v.ImpostaValore("4938");
        v.ImpostaValore("24", 2);
    }
    v.ImpostaValore("IT60X0542811101000000123456", 25);
    return true;
}

// `nome` is the base name of the slip's file in TEMP; the group run passes a different one for
// each taxpayer, since all its slips must exist together until the merge.
f24::StampaModello Stampa(const QString& nome)
{
    f24::StampaModello s;
    s.cartellaModello = Inst().modello();
    s.intestazione = "SCADENZA DEL 16 GIUGNO 2021";
    s.informazioni = {"Corvane Srl", "Modello F24", "Vantix IMU", "Corvane Srl"};
    s.documento.base = QDir(Inst().temp).filePath(nome);
    s.documento.estensione = "PDF";
    s.silenzioso = true;
    return s;
}

// The raw floor of one slip: the same rows' texts drawn by the library on a fresh copy
// of the model, one painter a page, the file written.
void SlipGrezzo(const QByteArray& modello, const QVector<f24::Posizione>& righe, const QString& file)
{
    // Parsed again from the bytes for each slip, so that texts drawn on one slip do not pile up on
    // the next.
    PoDoFo::PdfMemDocument doc;
    doc.LoadFromBuffer(modello.constData(), long(modello.size()));
    // The document owns the font, so it is not deleted here; one font serves all three pages.
    PoDoFo::PdfFont* f = doc.CreateFont("Courier-Bold", false, PoDoFo::PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                        PoDoFo::PdfFontCache::eFontCreationFlags_AutoSelectBase14, false);
    f->SetFontSize(10);
    for (int p = 0; p < 3; ++p) {
        PoDoFo::PdfPainter painter;
        painter.SetPage(doc.GetPage(p));
        painter.SetFont(f);
        for (const auto& r : righe)
            if (!r.stringa.isEmpty())
                painter.DrawText(r.colonna * pdf::PuntiPerMm, 841.89 - r.riga * pdf::PuntiPerMm,
                                 PoDoFo::PdfString(r.stringa.toLatin1().constData()));
        // Needed before the painter goes away: it completes the page's content.
        painter.FinishPage();
    }
    doc.Write(QFile::encodeName(file).constData());
}

QVector<f24::Posizione> RigheCompilate()
{
    // The texts come from the installed rows and from Valori, as in the full slip, so both runs
    // draw the same ones.
    QVector<f24::Posizione> righe = f24::LeggiPosizioni(Inst().modello());
    f24::CompilatorePosizioni v(righe);
    Valori(v, 1);
    return righe;
}

void BM_UnSoggetto(benchmark::State& state)
{
    const f24::StampaModello s = Stampa("F24 1");
    for (auto _ : state)
        benchmark::DoNotOptimize(f24::EseguiStampaModello(Inst().archivio, s, 1, Valori));
}

void BM_UnSoggettoGrezzo(benchmark::State& state)
{
    QFile m(QDir(Inst().modello()).filePath(f24::FileModello));
    m.open(QIODevice::ReadOnly);
    // Read once before the loop: the floor includes parsing the model but not reading it from
    // disk.
    const QByteArray modello = m.readAll();
    const auto righe = RigheCompilate();
    const QString file = QDir(Inst().temp).filePath("grezzo.pdf");
    for (auto _ : state)
        SlipGrezzo(modello, righe, file);
}

void BM_Gruppo1000(benchmark::State& state)
{
    for (auto _ : state) {
        QStringList file;
        for (int i = 1; i <= kGruppo; ++i)
            file << f24::EseguiStampaModello(Inst().archivio, Stampa(QStringLiteral("F24 %1").arg(i)), 1, Valori);
        // The first slip is the base and the others are appended from index 1, so the pages keep
        // the order of the taxpayers.
        pdf::DocumentoPdf unito(file.front());
        for (int i = 1; i < file.size(); ++i)
            unito.accodaFile(file[i]);
        unito.salva(QDir(Inst().temp).filePath("GRUPPO.PDF"));
        // Deleted only after the merged file is saved. The deletion is timed here and in the raw
        // run alike.
        for (const auto& f : file)
            QFile::remove(f);
    }
}

void BM_Gruppo1000Grezzo(benchmark::State& state)
{
    QFile m(QDir(Inst().modello()).filePath(f24::FileModello));
    m.open(QIODevice::ReadOnly);
    const QByteArray modello = m.readAll();
    const auto righe = RigheCompilate();
    for (auto _ : state) {
        QStringList file;
        for (int i = 1; i <= kGruppo; ++i) {
            file << QDir(Inst().temp).filePath(QStringLiteral("G%1.pdf").arg(i));
            SlipGrezzo(modello, righe, file.back());
        }
        PoDoFo::PdfMemDocument unito;
        unito.Load(QFile::encodeName(file.front()).constData());
        for (int i = 1; i < file.size(); ++i) {
            // Opened and released within one turn, so only one appended slip is held at a time.
            PoDoFo::PdfMemDocument altro;
            altro.Load(QFile::encodeName(file[i]).constData());
            unito.Append(altro);
        }
        unito.Write(QFile::encodeName(QDir(Inst().temp).filePath("GRUPPOGREZZO.PDF")).constData());
        for (const auto& f : file)
            QFile::remove(f);
    }
}

} // namespace

BENCHMARK(BM_UnSoggetto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnSoggettoGrezzo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gruppo1000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Gruppo1000Grezzo)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // SlipGrezzo uses the library without DocumentoPdf, so it would not get this effect by itself,
    // for instance when a filter selects only the raw runs.
    pdf::DocumentoPdf avvio; // the library's logging off before the raw floors run
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Start-up of the program offscreen, as main() composes it, up to the shown main window:
// on an archive of 10,000 taxpayers with 5 properties each, beside the same start-up on
// an empty archive (the part that does not depend on the archive's size).
#include "Composizione.h"
#include "core/Globali.h"
#include "core/ProgressBar.h"
#include "core/Tabelle.h"
#include "core/ui/MainForm.h"
#include "core/ui/ProgressBarForm.h"
#include "platform/Database.h"
#include "platform/Settings.h"
#include "platform/Table.h"
#include "support/Installazione.h"
#include "ArchivioBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vx;

namespace {

constexpr int kSoggetti = 10000;
constexpr int kImmobiliPerSoggetto = 5;

// One installation per archive size, built once.
test::InstallazioneProva& Installazione(int soggetti)
{
    static std::unique_ptr<test::InstallazioneProva> inst;
    static int pronta = -1;
    if (pronta != soggetti) {
        inst.reset();
        inst = std::make_unique<test::InstallazioneProva>();
        bench::RiempiArchivio(inst->dati, soggetti, kImmobiliPerSoggetto);
        db::Database::closeAll();
        pronta = soggetti;
    }
    return *inst;
}

Impostazioni ImpostazioniDi(const test::InstallazioneProva& inst)
{
    return Impostazioni::CaricaDaTesto(Impostazioni::Componi(
        {{Impostazioni::ChiaveProdotto,
          {{"BinPath", inst.bin}, {"TempPath", inst.temp}, {"TestiPath", inst.testi}, {"DataPath", inst.dati}, {"SystemPath", inst.sistema}}},
         {Impostazioni::SezioneInstallazione, {{ImpostazionePasswordDatabase, test::InstallazioneProva::Password}}}}));
}

void Avvio(benchmark::State& state, int soggetti)
{
    const Impostazioni impostazioni = ImpostazioniDi(Installazione(soggetti));
    for (auto _ : state) {
        db::Database::closeAll();
        QElapsedTimer orologio;
        orologio.start();
        {
            Composizione composizione;
            TMainForm::Opzioni opzioni;
            opzioni.splash = false;
            auto* finestra = new TMainForm(impostazioni, opzioni);
            finestra->FormCreate();
            auto* progresso = new TProgressBarForm(finestra);
            ImpostaProgressBar(progresso);
            finestra->show();
            ComponiMainForm(*finestra);
            QApplication::processEvents(); // the first paint of the window and its grids
            state.SetIterationTime(double(orologio.nsecsElapsed()) / 1e9);
            state.counters["righe_soggetti"] = finestra->dati().DBISAMTableSOGGETTI.recordCount();
            ImpostaProgressBar(nullptr);
            composizione.calcolo().Rilascia();
            delete finestra;
        }
    }
}

void BM_AvvioArchivio10000(benchmark::State& state) { Avvio(state, kSoggetti); }
void BM_AvvioArchivioVuoto(benchmark::State& state) { Avvio(state, 0); }

BENCHMARK(BM_AvvioArchivioVuoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AvvioArchivio10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return vx::bench::MainConQt(argc, argv);
}

#pragma once
// What the benchmarks share: a generated archive and a main() with a Qt application.
#include "platform/Database.h"
#include "platform/Table.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace vx::bench {

// Appends `soggetti` taxpayers to the archive of `dati`, each with `immobili` properties
// in ROMA (IMMOBILI is opened only when there are properties to write), in one transaction.
inline void RiempiArchivio(const QString& dati, int soggetti, int immobili)
{
    db::Table s(dati, "SOGGETTI"), im(dati, "IMMOBILI");
    s.open();
    if (immobili > 0)
        im.open();
    db::Transaction tx(s.database());
    for (int i = 0; i < soggetti; ++i) {
        s.append();
        s["COGNOME-RAGSOC"] = QStringLiteral("COGNOME %1").arg(i, 5, 10, QChar('0'));
        s["NOME"] = "NOME";
        s["CODFIS"] = "RSSMRA80A01H501U";
        s.post();
        const qint64 id = s.lastAutoInc();
        for (int k = 0; k < immobili; ++k) {
            im.append();
            im["IDSOGGETTO"] = id;
            im["ORDINE"] = k + 1;
            im["COMUNE"] = "ROMA";
            im["CATEGORIA"] = "A/2";
            im["CLASSE"] = "3";
            im["FOGLIO"] = QString::number(100 + k);
            im["RENDITA"] = 812.34 + k;
            im["VALORE"] = 100000.0 + k;
            im["QUOTA"] = 100.0;
            im["ALIQUOTA"] = 1.06;
            im["IMPOSTA"] = 1060.0 + k;
            im["DETRAZIONI"] = 0.0;
            im.post();
        }
    }
    tx.commit();
}

// main() of a benchmark that needs widgets: offscreen Qt application, then the benchmarks.
inline int MainConQt(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vx::bench

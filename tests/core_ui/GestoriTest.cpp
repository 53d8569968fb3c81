/*
 * Checks that an error thrown by a signal handler ends in a message box and does not reach the
 * code that emitted the signal. Most tests connect a spin box through Collega, change its value
 * and read the scripted messages; one runs EseguiGestore directly and looks at its result. The
 * last scans the source tree for connections made without Collega.
 */
#include "core/ui/Gestori.h"

#include "platform/Errors.h"
#include "support/MessaggiScriptati.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace vx;

namespace {

// A receiver whose member slots count their calls and may fail.
class Ricevitore : public QObject {
public:
    void senzaArgomenti() { ++chiamate; }
    void conValore(int v)
    {
        ++chiamate;
        ultimo = v;
        // Thrown after the call is counted, so a failing call still shows in chiamate.
        if (v < 0)
            throw Errore(QStringLiteral("Valore negativo"));
    }
    int chiamate = 0;
    int ultimo = 0;
};

} // namespace

TEST(Collega, ErrorOfASlotIsShownAndTheNextSlotsStillRun)
{
    struct Caso {
        const char* nome;
        std::function<void()> lancia;
        QString testo;
    };
    const Caso casi[] = {
        {"program error", [] { throw ErroreDatabase(QStringLiteral("Tabella SOGGETTI non trovata")); }, "Tabella SOGGETTI non trovata."},
        {"standard exception", [] { throw std::runtime_error("vettore esaurito"); }, "vettore esaurito."},
        {"anything else", [] { throw 42; }, "Errore imprevisto."},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // New for each case, so the texts compared below belong to that case alone.
        test::ConMessaggiScriptati messaggi;
        QSpinBox spin;
        QObject contesto;
        int dopo = 0;
        // Qt calls slots in the order of connection, so the failing one runs first and the second
        // proves that the signal went on.
        Collega(&spin, &QSpinBox::valueChanged, &contesto, [&] { c.lancia(); });
        Collega(&spin, &QSpinBox::valueChanged, &contesto, [&](int v) { dopo = v; });
        spin.setValue(7); // reaches here: the error did not go on into the caller
        EXPECT_EQ(dopo, 7);
        EXPECT_EQ(messaggi.testi(), QStringList{c.testo});
    }
}

TEST(Collega, MemberSlotsTakeTheArgumentsTheyAcceptAndEndWithTheirReceiver)
{
    test::ConMessaggiScriptati messaggi;
    QSpinBox spin;
    // A spin box starts at 0 by default and would turn the -2 below into 0, so the failing slot
    // would never fail.
    spin.setMinimum(-10);
    auto r = std::make_unique<Ricevitore>();
    Collega(&spin, &QSpinBox::valueChanged, r.get(), &Ricevitore::senzaArgomenti);
    Collega(&spin, &QSpinBox::valueChanged, r.get(), &Ricevitore::conValore);
    spin.setValue(3);
    EXPECT_EQ(r->chiamate, 2);
    EXPECT_EQ(r->ultimo, 3);

    spin.setValue(-2);
    // Two more calls, the one that threw included.
    EXPECT_EQ(r->chiamate, 4);
    EXPECT_EQ(messaggi.testi(), QStringList{"Valore negativo."});

    r.reset();
    spin.setValue(5); // the connections went with their receiver
    EXPECT_EQ(messaggi.testi().size(), 1);
}

TEST(EseguiGestore, ReportsWhetherTheWorkEndedWithoutError)
{
    test::ConMessaggiScriptati messaggi;
    EXPECT_TRUE(EseguiGestore([] {}));
    // An empty function counts as work that ended well.
    EXPECT_TRUE(EseguiGestore({}));
    EXPECT_FALSE(EseguiGestore([] { throw Errore(QStringLiteral("Spazio su disco esaurito")); }));
    EXPECT_EQ(messaggi.testi(), QStringList{"Spazio su disco esaurito."});
}

// Every signal of the program reaches its handler through Collega: a plain connect would
// let an error of the handler escape into the event loop.
TEST(Collega, NoSourceConnectsAroundIt)
{
    const QString sorgenti = qEnvironmentVariable("VX_SOURCE_DIR") + "/src";
    // A missing folder would give nothing to scan and the test would pass without checking
    // anything.
    ASSERT_TRUE(QFileInfo(sorgenti).isDir()) << sorgenti.toStdString();
    // The first form needs the line start or a character other than a letter, underscore or colon
    // before connect, so disconnect( does not match; the second catches the qualified call.
    const QRegularExpression connect(R"((^|[^A-Za-z_:])connect\(|QObject::connect\()");
    QStringList trovati;
    QDirIterator it(sorgenti, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith("/core/ui/Gestori.h") || file.endsWith("/platform/Segnali.h"))
            continue;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int riga = 0;
        while (!f.atEnd()) {
            const QString testo = QString::fromUtf8(f.readLine());
            ++riga;
            // Matching is line by line on the raw text, so a call written in a comment is reported
            // too.
            if (connect.match(testo).hasMatch())
                trovati << QString("%1:%2").arg(file.mid(sorgenti.size() + 1)).arg(riga);
        }
    }
    EXPECT_TRUE(trovati.isEmpty()) << trovati.join("\n").toStdString();
}

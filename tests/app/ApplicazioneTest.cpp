/*
 * Checks that an exception leaving a widget's event handler becomes one message box and that later
 * events are still delivered. The single test sends the same two keys by direct dispatch and
 * through the event queue, and main builds the Applicazione that handles both paths.
 */
#include "Applicazione.h"

#include "platform/Errors.h"
#include "support/MessaggiScriptati.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// A window whose key handler fails on F2 and records the keys it handled otherwise.
class FinestraFragile : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Throws before the key is recorded, and without a final full stop: the test expects the
        // box to add it.
        if (e->key() == Qt::Key_F2)
            throw Errore(QStringLiteral("Tabella IMMOBILI non aperta"));
        tasti << e->key();
    }

public:
    QList<int> tasti;
};

void Premi(QWidget& w, int tasto, bool accodato)
{
    if (accodato) {
        // The queue takes ownership of a posted event, so it must come from the heap; sendEvent
        // does not, so the other branch uses the stack.
        QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, tasto, Qt::NoModifier));
        QCoreApplication::processEvents();
    } else {
        QKeyEvent e(QEvent::KeyPress, tasto, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    }
}

} // namespace

TEST(Applicazione, ErrorOfAnEventHandlerIsShownAndTheProgramGoesOn)
{
    for (const bool accodato : {false, true}) {
        SCOPED_TRACE(accodato ? "posted event" : "sent event");
        test::ConMessaggiScriptati messaggi;
        FinestraFragile w;
        Premi(w, Qt::Key_F2, accodato);
        EXPECT_EQ(messaggi.testi(), QStringList{"Tabella IMMOBILI non aperta."});
        Premi(w, Qt::Key_A, accodato);
        EXPECT_EQ(w.tasti, QList<int>{Qt::Key_A});
        EXPECT_EQ(messaggi.testi().size(), 1);
    }
}

int main(int argc, char** argv)
{
    // Keeps a platform chosen by the caller; Qt reads the variable while the application object is
    // constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Applicazione app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Starts the main window with one taxpayer and one property, fixes it at 1280x800 and walks
 * through the pages by their navigation links. The rows are stored before the window exists, and
 * the window is built step by step here so that it can leave the maximized state. On each page the
 * minimum sizes are compared with the screen and with the page area, and a picture is saved.
 */
#include "Composizione.h"

#include "core/Avvio.h"
#include "core/Globali.h"
#include "core/Navigazione.h"
#include "core/Tabelle.h"
#include "core/ui/MainForm.h"
#include "core/ui/PaginaPrincipale.h"
#include "platform/Table.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "tax/Riepilogo.h"

#include <QApplication>
#include <QDir>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace vx;

namespace {

// The whole program's main window on a 1280x800 screen: every page must fit it (the
// window manager cannot make the window smaller than its minimum size). The pictures of
// the pages go to the build folder, under "schermate".
TEST(SchermoPiccolo, EveryPageFits1280x800)
{
    const QSize schermo(1280, 800);
    test::InstallazioneProva inst;
    test::ConMessaggiScriptati box;
    EstensioniAvvioProgramma estensioni;
    const Impostazioni impostazioni = inst.impostazioni();
    const QString cartella = QDir::currentPath();
    // one taxpayer with a property, so that the pages show their details
    {
        db::Table s;
        ApriTabella(s, inst.dati, QString(), "SOGGETTI");
        s.append();
        s["NATURA"] = "PERSONA FISICA";
        s["COGNOME-RAGSOC"] = "ROSSI";
        s["NOME"] = "MARIO";
        s.post();
        db::Table im;
        ApriTabella(im, inst.dati, QString(), "IMMOBILI");
        im.append();
        // Links the property to the taxpayer just posted, so s must still be open here.
        im["IDSOGGETTO"] = s.lastAutoInc();
        im["ORDINE"] = 1;
        im["COMUNE"] = "ROMA";
        im["CATASTO"] = "NCEU";
        im["SIMPLEINPUT"] = true;
        im["SIMPLEQUOTA"] = 100.0;
        im.post();
    }
    {
        TMainForm::Opzioni opzioni;
        opzioni.splash = false;
        auto finestra = std::make_unique<TMainForm>(impostazioni, opzioni);
        TMainForm& w = *finestra;
        w.avvio().ImpostaEstensioni(&estensioni);
        w.FormCreate();
        // Takes the window out of any maximized state, so that the size set below is the one it
        // keeps.
        w.setWindowState(Qt::WindowNoState);
        w.show(); // the start-up opens the tables
        ComponiMainForm(w);
        w.resize(schermo);
        // Lets the pending layout work finish before anything is measured.
        QApplication::processEvents();

        const QDir uscita(QDir(cartella).filePath(QStringLiteral("schermate")));
        QDir().mkpath(uscita.path());
        for (Pagina p : {Pagina::Soggetti, Pagina::Immobili, Pagina::RiepilogoImmobile, Pagina::RiepilogoComune,
                         Pagina::Ravvedimento, Pagina::F24, Pagina::Dichiarazioni, Pagina::RegistroDocumenti}) {
            w.dxNavBar1LinkClick(p);
            QApplication::processEvents();
            PaginaPrincipale* pagina = w.pagina(p);
            ASSERT_TRUE(pagina);
            const QString nome = pagina->objectName();
            EXPECT_EQ(w.cxPageControlMAIN()->currentWidget(), pagina) << nome.toStdString();
            // Takes the larger value in each direction. A hint of 900x850 with a set minimum of
            // 1000x700 gives 1000x850, which fits in width and fails in height.
            const QSize minimo = w.minimumSizeHint().expandedTo(w.minimumSize());
            EXPECT_LE(minimo.width(), schermo.width()) << nome.toStdString();
            EXPECT_LE(minimo.height(), schermo.height()) << nome.toStdString();
            EXPECT_LE(pagina->minimumSizeHint().width(), w.cxPageControlMAIN()->width()) << nome.toStdString();
            EXPECT_LE(pagina->minimumSizeHint().height(), w.cxPageControlMAIN()->height()) << nome.toStdString();
            // A page that needs more room would push the window beyond the size it was given.
            EXPECT_EQ(w.size(), schermo) << nome.toStdString() << ": the window keeps the screen's size";
            EXPECT_TRUE(w.grab().save(uscita.filePath(nome + QStringLiteral(".png")))) << nome.toStdString();
        }
        EXPECT_TRUE(box.messaggi().isEmpty()) << box.testi().join("\n").toStdString();
        finestra.reset();
    }
    QDir::setCurrent(cartella);
}

} // namespace

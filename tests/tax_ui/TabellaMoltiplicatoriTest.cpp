/*
 * Edits a multiplier in the grid as a user would and then reads the table again to see that it was
 * stored. The rows are written before the form opens, and the final checks use a newly opened
 * table after the form is gone, so they do not depend on the grid's own state.
 */
#include "tax/ui/TabellaMoltiplicatori.h"

#include "core/Tabelle.h"
#include "core/ui/Griglia.h"
#include "support/Installazione.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

TEST(TabellaMoltiplicatori, ValueTypedInPlaceIsStoredAndRowsCannotBeAdded)
{
    InstallazioneProva ins;
    {
        // Limited to this block, so the table is closed before the form opens it.
        db::Table m;
        ApriTabella(m, ins.sistema, "", "MULTI");
        for (const char* c : {"A/2", "C/1"}) {
            m.append();
            m["CATEGORIA"] = c;
            // Both rows start equal, so the final check can tell which one was changed.
            m["MULTI"] = 160.0;
            m["RIVALUTA"] = 5.0;
            m.post();
        }
    }
    Archivio archivio = ins.archivio;
    {
        TTabellaMoltiplicatoriForm form(archivio);
        auto* f = &form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
        EXPECT_EQ(f->windowTitle(), "Tabella moltiplicatori catastali");
        Griglia* g = f->cxGridMULTI;
        ASSERT_EQ(g->model()->rowCount(), 2);
        EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), "Categoria");
        EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal).toString(), "Rivalutazione");
        EXPECT_EQ(g->model()->headerData(2, Qt::Horizontal).toString(), "Moltiplicatore");
        // Row 1, column 2 is the multiplier of C/1.
        const QRect r = g->visualRect(g->model()->index(1, 2));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::keyClick(g, Qt::Key_F2);
        // F2 opens the in-place editor, which takes the focus; that is how the test gets hold of
        // it.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "55.5");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // Ctrl+Insert must not add a row: the count stays at 2.
        QTest::keyClick(g, Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(g->model()->rowCount(), 2);
        QTest::mouseClick(f->cxButtonCHIUDI, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }
    db::Table m;
    ApriTabella(m, ins.sistema, "", "MULTI");
    ASSERT_TRUE(m.locate("CATEGORIA", "C/1"));
    EXPECT_DOUBLE_EQ(m["MULTI"].asFloat(), 55.5);
    // The neighbouring row keeps 160, so the edit touched C/1 only.
    ASSERT_TRUE(m.locate("CATEGORIA", "A/2"));
    EXPECT_DOUBLE_EQ(m["MULTI"].asFloat(), 160.0);
    EXPECT_EQ(m.recordCount(), 2);
}

} // namespace

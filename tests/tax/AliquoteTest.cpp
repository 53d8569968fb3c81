/*
 * Fills the default rates of two municipalities through CreaAliquotePredefinite and reads them
 * back from ALIQUOTE. One municipality starts without rows and must receive nine; the other
 * already holds one and must be left alone. The same open table serves both checks, narrowed by a
 * range on the municipality's number, so the row of municipality 2 has to be posted before the
 * function runs.
 */
#include "core/Globali.h"
#include "core/Tabelle.h"
#include "support/Installazione.h"
#include "tax/Aliquote.h"
#include "tax/DatiProva.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(CreaAliquotePredefinite, NineRowsIn2020ColumnsOnlyWhenTheMunicipalityHasNone)
{
    test::InstallazioneProva inst;
    db::Table a;
    ApriTabella(a, SystemPath, QString(), "ALIQUOTE");
    a.append();
    a["IDCOMUNE"] = 2;
    a["DESCRIZIONE"] = "QUALSIASI";
    a.post();

    const Archivio archivio = ArchivioDi(inst);
    CreaAliquotePredefinite(archivio, 1, "2020");
    CreaAliquotePredefinite(archivio, 2, "2020");
    CreaAliquotePredefinite(archivio, 1, "2020"); // already has rows: nothing more

    // The third call ran for the same municipality, so nine here also proves that it added
    // nothing. The ASSERT stops the test on another count, which keeps i inside attesi in the loop
    // below.
    a.setRange({1}, {1});
    ASSERT_EQ(a.recordCount(), 9);
    struct Atteso {
        const char* desc;
        double aliquota;
        double detrazione;
        bool qs;
        int codice, sub;
    };
    // Rows stand in the order the table returns them, which is not alphabetical. A detrazione of 0
    // stands for an empty DETRAZIONI2020, not for a stored zero.
    const Atteso attesi[] = {
        {"ABITAZIONE PRINCIPALE", 0.5, 200, false, 2, 0},
        {"ABITAZIONE PRINCIPALE - COOP/IACP", 0.86, 200, false, 2, 6},
        {"ALTRI FABBRICATI", 0.86, 0, false, 1, 0},
        {"AREE FABBRICABILI", 0.86, 0, false, 10, 0},
        {"FABBRICATI REALIZZATI DA IMPRESE RIMASTI INVENDUTI", 0.1, 0, false, 8, -1},
        {"FABBRICATI RURALI AD USO STRUMENTALE", 0.1, 0, false, 7, 0},
        {"IMMOBILI CATEGORIA D AD USO PRODUTTIVO", 0.86, 0, true, 8, 1},
        {"TERRENI AGRICOLI", 0.76, 0, false, 9, 0},
        {"IMMOBILI LOCATI A CANONE CONCORDATO L. 431/98", 0.86, 0, false, 5, 2},
    };
    int i = 0;
    for (a.first(); !a.eof(); a.next(), ++i) {
        SCOPED_TRACE(attesi[i].desc);
        EXPECT_EQ(a["DESCRIZIONE"].asString(), attesi[i].desc);
        EXPECT_DOUBLE_EQ(a["ALIQUOTA2020"].asFloat(), attesi[i].aliquota);
        EXPECT_EQ(a["DETRAZIONI2020"].isNull(), attesi[i].detrazione == 0);
        EXPECT_DOUBLE_EQ(a["DETRAZIONI2020"].asFloat(), attesi[i].detrazione);
        EXPECT_TRUE(a["ALIQUOTA"].isNull());
        EXPECT_TRUE(a["DETRAZIONI"].isNull());
        EXPECT_TRUE(a["SISTEMA"].asBoolean());
        EXPECT_EQ(a["QUOTASTATALE"].asBoolean(), attesi[i].qs);
        EXPECT_EQ(a["CODICE"].asInteger(), attesi[i].codice);
        EXPECT_EQ(a["SUBCODICE"].asInteger(), attesi[i].sub);
    }
    a.setRange({2}, {2});
    EXPECT_EQ(a.recordCount(), 1);
}

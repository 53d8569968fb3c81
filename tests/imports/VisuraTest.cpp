#include "imports/Visura.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

struct Caso {
    const char* righe;
    const char* atteso;
};

class DescrizioneParticelleTest : public ::testing::TestWithParam<Caso> {};

TEST_P(DescrizioneParticelleTest, TextOfTheAnnexedParcels)
{
    EXPECT_EQ(DescrizioneParticelle(QString::fromUtf8(GetParam().righe)), QString::fromUtf8(GetParam().atteso)) << GetParam().righe;
}

INSTANTIATE_TEST_SUITE_P(
    Casi, DescrizioneParticelleTest,
    ::testing::Values(Caso{"12\t345\t6\r\n12\t346\t", "graffato ai mappali foglio 12/345 sub. 6 e foglio 12/346"},
                      Caso{"12\t345\t", "graffato al mappale foglio 12/345"},
                      Caso{"1\t2\t\r\n1\t3\t\r\n1\t4\t4", "graffato ai mappali foglio 1/2, foglio 1/3 e foglio 1/4 sub. 4"},
                      Caso{"\t345\t2", "graffato al mappale 345 sub. 2"},
                      Caso{"12\t\t3", "graffato al mappale foglio 12 sub. 3"},
                      Caso{"\t\t\r\n\r\n", ""}, Caso{"", ""}, Caso{"\t\t\r\n7\t8\t", "graffato al mappale foglio 7/8"}));

} // namespace

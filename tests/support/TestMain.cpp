#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // the source folder the tests read, also when the runner does not set it
    if (qEnvironmentVariableIsEmpty("VX_SOURCE_DIR"))
        qputenv("VX_SOURCE_DIR", VX_SOURCE_DIR_BUILD);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

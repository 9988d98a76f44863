// Entry point of the test programs of every layer but the windows: a plain Qt
// core application, as an unattended run has. They never link Qt Widgets.
#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

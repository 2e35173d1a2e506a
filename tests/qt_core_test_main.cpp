#include <gtest/gtest.h>

#include <QCoreApplication>

// Test programs of the console without a window run their tests inside a core application
// object: no display, no widgets, as a program without a window runs.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

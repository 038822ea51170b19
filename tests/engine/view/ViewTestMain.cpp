// The view's tests need a running application with an OpenGL-capable display
// (an X server; under CTest they run through xvfb-run when there is none).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();  // listing needs no display
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

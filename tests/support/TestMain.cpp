// main() of the test programs: the Qt application object the platform needs,
// made after GoogleTest has read its options so that listing the tests needs
// no display.
#include "QtApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QtApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    // The results are out. Leave without closing the X connection: Mesa's
    // software renderer can hang in it while an OpenGL context that a test left
    // behind still lives.
    std::fflush(nullptr);
    std::_Exit(status);
}

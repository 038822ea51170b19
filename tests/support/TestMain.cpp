// main() of the test programs: the Qt application object the platform needs,
// made after GoogleTest has read its options so that listing the tests needs
// no display.
#include "QtApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QtApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// The main of every test program: the program's start-up services first, as in the program itself,
// then the tests.
#include "netlist/support_services.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    InstallSupportServices();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

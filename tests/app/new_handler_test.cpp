#include "app/new_handler.h"

#include "support/allocation.h"

#include <gtest/gtest.h>

#include <new>

TEST(NewHandler, FirstFailureSpendsTheReserveThenAllocationFails)
{
    AllocReserve();
    ASSERT_NE(ReserveBlock(), nullptr);
    EXPECT_NO_THROW(MyNewHandler());  // gives the reserve back: the allocation may try again
    EXPECT_EQ(ReserveBlock(), nullptr);
    EXPECT_THROW(MyNewHandler(), std::bad_alloc);
    AllocReserve();
    EXPECT_NE(ReserveBlock(), nullptr);
}

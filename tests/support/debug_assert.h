#pragma once
// Tests of the engine's debug asserts: `statement` must stop the program with `message`. Skipped where
// asserts are compiled out. Each runs in a fresh process of the test program rather than a fork, since
// the engine keeps threads (the store's writer, the GL driver) that a fork would not carry over.
#include <gtest/gtest.h>

#ifdef NDEBUG
#define LEAPRUN_EXPECT_ASSERT(statement, message) GTEST_SKIP() << "asserts are compiled out"
#else
#define LEAPRUN_EXPECT_ASSERT(statement, message)             \
    do {                                                      \
        GTEST_FLAG_SET(death_test_style, "threadsafe");       \
        EXPECT_DEATH(statement, message);                     \
    } while (0)
#endif

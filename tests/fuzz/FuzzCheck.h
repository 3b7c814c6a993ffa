#pragma once

#include <cstdio>
#include <cstdlib>

/** A broken promise: say which and stop, so that libFuzzer keeps the input that broke it. Plain C++,
    for fuzz targets of framework-free parts too. */
#define FUZZ_CHECK(condition)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        if (! (condition))                                                                                   \
        {                                                                                                    \
            std::fprintf (stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

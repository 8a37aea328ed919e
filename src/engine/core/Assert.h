#pragma once

#include <cstdio>
#include <cstdlib>

// Asserts are for our own broken contracts, never for outside input. They stay on in
// Release: a broken contract in a player's game is better stopped than carried on.
#define ENGINE_ASSERT(cond)                                                                  \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            std::fprintf(stderr, "%s:%d: contract broken: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)

#pragma once
// Tests that need a process of their own (fork, the prowl binary) run only in the native build;
// the browser build's suite under node skips them and says why.
#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define PROWL_NATIVE_ONLY(why) GTEST_SKIP() << "native only: " << (why)
#else
#define PROWL_NATIVE_ONLY(why) static_cast<void>(0)
#endif

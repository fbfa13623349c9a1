#pragma once

// Included by the main of each test program, once: the address sanitiser's defaults, which
// ASAN_OPTIONS overrides option by option.

// The leak check misreads the thread-local blocks of libraries loaded and unloaded at run time
// (the print system's and Qt's plugins among them) and crashes its tracer at exit after every
// test passed; it is kept off those blocks.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

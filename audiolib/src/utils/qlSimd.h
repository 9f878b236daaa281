// Hot loops get a second copy built for AVX2, chosen when the program loads.
// ThreadSanitizer's runtime is not ready yet when that choice runs, so builds
// with it keep the one portable copy (both copies give the same results).
#pragma once

#if defined(__SANITIZE_THREAD__)
#define QL_AVX2_CLONES
#else
#define QL_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// Hot loops get further copies built for AVX2 (and, where 512-bit vectors pay,
// AVX-512), chosen when the program loads. Every copy does the same operations
// on each value and gives the same results, as long as no multiply and add are
// fused: AVX-512 brings fused multiply-adds, so a source using the wide copies
// is built with -ffp-contract=off. ThreadSanitizer's runtime is not ready yet
// when the choice runs, so builds with it keep the one portable copy.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define QL_AVX2_CLONES
#define QL_WIDE_CLONES
#else
#define QL_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#define QL_WIDE_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#endif

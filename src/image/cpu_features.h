// What the processor offers the vectorised kernels, asked once at run time.
#pragma once

namespace tessaro {

// True where the processor runs the kernels compiled with target("avx2").
inline bool CpuHasAvx2() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

// True where the processor also has fused multiply-adds (every AVX2 processor but a
// few), for kernels compiled with target("avx2,fma").
inline bool CpuHasAvx2Fma() {
#if defined(__x86_64__)
  static const bool has = CpuHasAvx2() && __builtin_cpu_supports("fma");
  return has;
#else
  return false;
#endif
}

}  // namespace tessaro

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

}  // namespace tessaro

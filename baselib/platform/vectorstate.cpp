#include "baselib/platform/vectorstate.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

namespace {

// The AVX state component of the XSAVE feature set: the upper halves of ymm0 to ymm15.
constexpr unsigned AVX_STATE = 1u << 2;

__attribute__((target("avx"))) void ZeroUpper()
{
    _mm256_zeroupper();
}

// XGETBV with ECX = 1 answers the components in use (CPUID leaf 0xD, subleaf 1, EAX bit 2).
bool CanReadStateInUse()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __builtin_cpu_supports("avx") && __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) && (eax & (1u << 2));
}

} // namespace

void ClearUpperVectorState()
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        ZeroUpper();
}

bool IsUpperVectorStateInUse()
{
    static const bool canRead = CanReadStateInUse();
    if (!canRead)
        return false;
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & AVX_STATE) != 0;
}

#else

void ClearUpperVectorState() {}

bool IsUpperVectorStateInUse()
{
    return false;
}

#endif

#include "baselib/platform/vectorstate.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Fills ymm15 whole, as hand-written vector code leaves it. Not compiled for AVX, so that the
// compiler adds no clearing of its own on return.
void UseUpperHalves()
{
    __asm__ volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
}

} // namespace

TEST(VectorStateTest, ClearingFreesTheUpperHalves)
{
    if (!__builtin_cpu_supports("avx"))
        GTEST_SKIP() << "no 256-bit vector registers";
    IsUpperVectorStateInUse();
    UseUpperHalves();
    // A processor that cannot tell answers false throughout; one that can shows the halves in use.
    const bool seen = IsUpperVectorStateInUse();
    ClearUpperVectorState();
    EXPECT_FALSE(IsUpperVectorStateInUse());
    if (!seen)
        GTEST_SKIP() << "the processor does not tell which state is in use";
}
#endif

TEST(VectorStateTest, ClearingTwiceIsHarmless)
{
    ClearUpperVectorState();
    ClearUpperVectorState();
    EXPECT_FALSE(IsUpperVectorStateInUse());
}

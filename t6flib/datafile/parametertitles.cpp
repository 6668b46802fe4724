/*
 * Keeps one process-wide lookup pointer in an atomic; a title request copies it once, then tests
 * and calls that copy.
 */
#include "t6flib/datafile/parametertitles.h"

#include <atomic>

namespace {

std::atomic<VParameterTitleLookup> installed{nullptr};

} // namespace

void SetParameterTitleLookup(VParameterTitleLookup lookup)
{
    installed = lookup;
}

std::wstring LookUpParameterTitle(int code)
{
    const VParameterTitleLookup lookup = installed;
    return lookup != nullptr ? lookup(code) : L"Неизвестный параметр";
}

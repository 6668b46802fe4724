/*
 * Judges whether a parameter has repeated one value too often, against a limit read from a debug
 * option on first use and mirrored, widened, in an atomic threshold.
 */
#include "calclib/derived/constparamchecker.h"

#include "baselib/log/log.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

namespace {

std::uint64_t Widen(std::int32_t limit)
{
    // Sign extension turns -1 into the largest 64-bit value, which no repeat count can exceed.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(limit));
}

} // namespace

std::int32_t& VConstParamLimit::Value()
{
    static std::int32_t limit = [] {
        const std::int32_t read = DebugOptionValue<debugtags::CONST_PARAM_ERROR>();
        threshold.store(Widen(read), std::memory_order_relaxed);
        return read;
    }();
    return limit;
}

std::int32_t VConstParamLimit::Get()
{
    return Value();
}

void VConstParamLimit::Set(std::int32_t limit)
{
    // Value() runs its one-time initialiser first, so the option cannot overwrite this limit
    // later.
    Value() = limit;
    threshold.store(Widen(limit), std::memory_order_relaxed);
}

bool VConstParamLimit::Judge(std::int32_t code, std::uint64_t repeatCount)
{
    const std::uint64_t limit = Widen(Get());
    if (code == 0 || repeatCount <= limit)
        return false;
    // Equality logs once per run of repeats: with limit 10, count 11 warns, while 12 only returns
    // true.
    if (repeatCount == limit + 1)
        VLogStream(LOG_LEVEL_WARN) << L"Параметр " << GetParameterTitle(code) << L" помечен как сбойный: константа";
    return true;
}

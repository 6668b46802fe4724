#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// The repeat limit of the constant-value check, one for the whole process: CONST_PARAM_ERROR of
// the live debug options, read from ".livedebug" on first use. A later change of the file takes
// effect only in a new process.
class VConstParamLimit
{
public:
    // The limit; the first call reads it.
    static std::int32_t Get();
    // Replaces the limit for the rest of the process (tests set it; the programs never do).
    static void Set(std::int32_t limit);

    // The repeat count above which a channel must be judged: the limit widened with its sign and
    // taken unsigned (so a negative limit is never exceeded), and 0 until the limit is read. A
    // relaxed read is enough: a stale 0 only sends the channel to Judge, which reads the limit.
    static std::uint64_t GetThreshold() { return threshold.load(std::memory_order_relaxed); }

    // Whether a channel with the code and repeat count is frozen: never for code 0, else when the
    // count exceeds the limit. The warning is written when the count is the limit plus one.
    static bool Judge(std::int32_t code, std::uint64_t repeatCount);

private:
    static std::int32_t& Value();

    inline static std::atomic<std::uint64_t> threshold{0};
};

// One channel of a frame record: its value with its corrupt flag, and what it takes to notice a
// frozen sensor: the value before, how many times in a row the value came again, and the
// channel's parameter code (0 switches the check off). A channel never set counts as corrupt.
// The check compares the values as they were set, so a rule that rounds the stored value does
// not hide a sensor stuck at a value that rounding changes.
// Set is not synchronised: one thread at a time fills a record.
template <class T>
class VConstParamChecker
{
public:
    explicit VConstParamChecker(std::int32_t code = 0, T initial = T())
        : value(initial), seen(initial), code(static_cast<std::int16_t>(code))
    {
    }
    VConstParamChecker(const VConstParamChecker&) = default;
    // Takes value, previous value, repeat count and both flags; the code stays this channel's.
    VConstParamChecker& operator=(const VConstParamChecker& other)
    {
        value = other.value;
        previous = other.previous;
        seen = other.seen;
        repeatCount = other.repeatCount;
        rawCorrupt = other.rawCorrupt;
        corrupt = other.corrupt;
        return *this;
    }

    // The next value of the channel with its corrupt flag. A value equal to the one set before
    // counts as a repetition (a NaN never equals anything, so it always counts as a change); a
    // channel with a code is corrupt for this value when the repetitions exceed the limit, and
    // the warning is written once, at the first repetition beyond it. A negative limit never trips.
    void Set(T newValue, bool newCorrupt) { Set(newValue, newCorrupt, VConstParamLimit::GetThreshold()); }
    // The same with the limit's threshold as VConstParamLimit::GetThreshold gave it, so that a
    // decoder setting many channels reads it once for them all.
    [[gnu::always_inline]] void Set(T newValue, bool newCorrupt, std::uint64_t threshold)
    {
        previous = seen;
        value = newValue;
        rawCorrupt = newCorrupt;
        corrupt = newCorrupt;
        // Without a branch: a change of value comes at random, so a branch would be mispredicted.
        repeatCount = (repeatCount + 1) & -std::uint32_t(seen == newValue);
        seen = newValue;
        if (repeatCount > threshold && VConstParamLimit::Judge(code, repeatCount)) [[unlikely]]
            corrupt = true;
    }

    // Starts the channel's next frame: the value as given and both flags set, while what the
    // constant check has seen (the value before, the repeat count, the value compared with)
    // stays, so that a record filled anew for every frame of a stream still notices a frozen
    // sensor.
    void Restart(T initial)
    {
        value = initial;
        rawCorrupt = true;
        corrupt = true;
    }

    // Replaces the stored value after Set (a rule that rounds what the check has seen); the value
    // before, the repeat count, the flags and the value the next Set is compared with stay.
    void ReplaceValue(T newValue) { value = newValue; }
    // Judges the stored value corrupt (a check of the processing found it unconfirmed); the value,
    // what the constant check has seen and the flag as given stay.
    void MarkCorrupt() { corrupt = true; }
    // Exchanges the stored values with their flags with another channel; what each channel's
    // constant check has seen and each code stay, since they belong to the channel's own stream.
    void ExchangeMeasurement(VConstParamChecker& other)
    {
        std::swap(value, other.value);
        std::swap(rawCorrupt, other.rawCorrupt);
        std::swap(corrupt, other.corrupt);
    }

    T GetValue() const { return value; }
    // The flag given with the value, raised by the constant check.
    bool IsCorrupt() const { return corrupt; }
    // The flag as it was given with the value.
    bool IsRawCorrupt() const { return rawCorrupt; }
    // The value given to the Set before the last one.
    T GetPrevious() const { return previous; }
    std::uint64_t GetRepeatCount() const { return repeatCount; }
    std::int32_t GetCode() const { return code; }

private:
    T value;
    T previous = T();
    // The value last given to Set (the initial value before), which the next Set is compared with.
    T seen;
    // 32 bits keep a channel of a frame record small; a ride has far fewer frames.
    std::uint32_t repeatCount = 0;
    // Parameter codes are below 32768, so 16 bits take them and, with the two flags, fill the word
    // after the count: a float channel takes 20 bytes, and a record per frame copies less.
    std::int16_t code;
    bool rawCorrupt = true;
    bool corrupt = true;
};

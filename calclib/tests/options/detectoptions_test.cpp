/*
 * Checks that the threshold getters of the detection options, the options found by key hash and
 * the value texts agree. A table row pairs a getter with its key in two encodings and its default;
 * the loop reads the default, writes a new text through the option the hash finds and reads it
 * back through the getter. The hash is worked out here, so a change of the library's hash shows as
 * a failed lookup.
 */
#include "calclib/options/detectoptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// FNV-1a over the UTF-16 code units of the text, worked out here on its own.
std::uint64_t Fnv1aUtf16(const std::u16string& text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char16_t unit : text)
    {
        hash ^= std::uint64_t(unit);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

struct VThresholdCase
{
    const wchar_t* key;
    // The width of wchar_t depends on the platform, so the text to hash is held in UTF-16 as well.
    std::u16string utf16Key;
    std::function<float(const VDetectOptions&)> get;
    float byDefault;
};

} // namespace

TEST(DetectOptions, ExpressThresholds)
{
    const std::vector<VThresholdCase> cases{
        {L"EXPRESS_WIDEN_THRESHOLD", u"EXPRESS_WIDEN_THRESHOLD", &VDetectOptions::GetExpressWidenThreshold, 1548.0f},
        {L"EXPRESS_NARROW_THRESHOLD", u"EXPRESS_NARROW_THRESHOLD", &VDetectOptions::GetExpressNarrowThreshold,
         1510.0f},
        {L"EXPRESS_WEAR_THRESHOLD", u"EXPRESS_WEAR_THRESHOLD", &VDetectOptions::GetExpressWearThreshold, 18.0f},
        {L"EXPRESS_ZAZOR_THRESHOLD", u"EXPRESS_ZAZOR_THRESHOLD", &VDetectOptions::GetExpressZazorThreshold, 26.0f},
    };
    for (const VThresholdCase& c : cases)
    {
        VDetectOptions options;
        EXPECT_EQ(c.get(options), c.byDefault) << c.utf16Key.size();
        // The option the hash of its key finds is the one the getter reads.
        VOption& option = options.GetOptionByHash(Fnv1aUtf16(c.utf16Key));
        EXPECT_EQ(option.GetKey(), c.key);
        option.SetValue(L"12.25");
        // 12.25 is exact in binary, so an exact comparison of floats is right here.
        EXPECT_EQ(c.get(options), 12.25f);
        option.SetValue(L"порог");
        try
        {
            c.get(options);
            ADD_FAILURE() << "no error for a value that is no number";
        }
        catch (const std::runtime_error& error)
        {
            const std::string what = error.what();
            EXPECT_NE(what.find("Некорректное значение порог параметра Порог"), std::string::npos) << what;
        }
    }
}

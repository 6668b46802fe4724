/*
 * Takes the first 16 bytes of the input as a rail-profile header and the rest as its points, has
 * the points written forward and reversed, and compares the two lines field by field. The payload
 * that CheckPprProfileHeader returns is held against the cap and the header's own numbers before
 * any point is used. Comparison is by text, with the sign of x set aside. PointsInput lays out the
 * seeds in the same form.
 */
#include "calclib/fuzz/pprprofilefuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/imagesource/pprprofileanswer.h"

#include <bit>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t HEADER_SIZE = 16;

// Each field has its separator in front, so ", 1.5, -0.25" gives "1.5" and "-0.25". A line that
// starts otherwise gives no fields, which Run's count check catches when there are points.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < line.size())
    {
        if (line.compare(at, 2, ", ") != 0)
            return {};
        const std::size_t next = line.find(", ", at + 2);
        fields.push_back(line.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2));
        // Left on the separator, not past it, because the next round checks for it there.
        at = next == std::string::npos ? line.size() : next;
    }
    return fields;
}

bool IsNumber(const std::string& field)
{
    // On an empty field strtod converts nothing and its end is also the field's end, which would
    // pass as a number.
    if (field.empty())
        return false;
    char* end = nullptr;
    std::strtod(field.c_str(), &end);
    // The whole field must be used up, so "1.5x" fails; "inf" and "nan" are numbers to strtod and
    // pass.
    return end == field.c_str() + field.size();
}

std::string Unsigned(const std::string& field)
{
    return !field.empty() && field[0] == '-' ? field.substr(1) : field;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    if (size < HEADER_SIZE)
        return;
    const VPprProfileHeader header = VPprProfileHeader::FromBytes(data);
    if (header.size == 0)
    {
        outcome.reached.insert("zero size");
        return;
    }
    std::uint64_t payload = 0;
    try
    {
        payload = CheckPprProfileHeader(header);
    }
    catch (const std::runtime_error& error)
    {
        const std::string text = error.what();
        if (text.rfind("Неверные данные в заголовке посылки [", 0) != 0 && text.rfind("Ошибка чтения [", 0) != 0)
            outcome.failure = "a header is refused with another text: " + text;
        else
            outcome.reached.insert("refused");
        return;
    }
    // Widening rows first makes the product 64-bit; in 32 bits 65536 × 65536 would come out as 0.
    if (payload > PPR_PROFILE_MAX_PAYLOAD || payload != std::uint64_t(header.rows) * header.columns * header.pointSize)
    {
        outcome.failure = "an accepted header announces a payload past the cap or other than its points";
        return;
    }
    // The size is at least the header's by now, so the subtraction cannot wrap.
    if (size - HEADER_SIZE < payload)
    {
        outcome.reached.insert("cut off");
        return;
    }
    const std::string points(reinterpret_cast<const char*>(data + HEADER_SIZE), payload);
    std::ostringstream forward;
    std::ostringstream reversed;
    WritePprProfilePoints(forward, points, header.pointSize, false);
    WritePprProfilePoints(reversed, points, header.pointSize, true);
    const std::vector<std::string> ahead = Fields(forward.str());
    const std::vector<std::string> back = Fields(reversed.str());
    const std::size_t count = static_cast<std::size_t>(payload / header.pointSize);
    if (ahead.size() != 2 * count || back.size() != 2 * count)
    {
        outcome.failure = "the line does not hold two fields per point";
        return;
    }
    for (std::size_t k = 0; k < count; ++k)
    {
        const std::string& x = ahead[2 * k];
        const std::string& y = ahead[2 * k + 1];
        // Point k forward is point count - 1 - k in the reversed line: with 3 points, fields 0 and
        // 1 are matched with 4 and 5.
        const std::string& backX = back[2 * (count - 1 - k)];
        const std::string& backY = back[2 * (count - 1 - k) + 1];
        // backY is left out because it must equal y, which is tested here.
        if (!IsNumber(x) || !IsNumber(y) || !IsNumber(backX))
        {
            outcome.failure = "a field is not a number";
            return;
        }
        // y must be the same text, x the same apart from its sign. A zero x must not turn into
        // "-0" when negated; the first point of the seeds has such an x.
        if (backY != y || Unsigned(backX) != Unsigned(x) || backX == "-0")
        {
            outcome.failure = "the reversed line is not the points from the last with x negated";
            return;
        }
    }
    outcome.reached.insert("written");
}

std::string PointsInput(std::uint32_t rows, std::uint32_t columns, std::uint32_t pointSize,
                        std::uint32_t size, std::size_t pointBytes)
{
    std::string bytes;
    for (const std::uint32_t field : {size, rows, columns, pointSize})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(field >> (8 * i)));
    for (std::size_t i = 0; i < pointBytes; ++i)
    {
        // x, y pairs of 1.5 · i and -0.25 · i, then the point's padding.
        const std::size_t point = i / pointSize;
        const std::size_t within = i % pointSize;
        const float value = within < 4 ? 1.5f * float(point) : -0.25f * float(point);
        const auto word = std::bit_cast<std::uint32_t>(value);
        // Bytes 0 to 3 are x and 4 to 7 are y, lowest byte first: byte 5 takes y shifted by 8.
        // With points of 4 bytes y is not reached.
        bytes.push_back(within < 8 ? static_cast<char>(word >> (8 * (within % 4))) : '\0');
    }
    return bytes;
}

} // namespace

VFuzzOutcome FuzzPprProfileAnswer(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "rail-profile answer", data, size);
}

std::vector<VFuzzSeed> MakePprProfileAnswerSeeds()
{
    // 2 × 3 × 8 gives 48 point bytes and the announced size is 12 more, 60. In wrapping-product
    // 0xffffffff + 12 comes to 11 in 32 bits, the size announced there.
    return {{"six-points", PointsInput(2, 3, 8, 60, 48)},
            {"zero-size", PointsInput(2, 3, 8, 0, 0)},
            {"size-one-short", PointsInput(2, 3, 8, 59, 48)},
            {"wrapping-product", PointsInput(0xffffffffu, 1, 1, 11, 0)},
            {"past-the-cap", PointsInput(4096, 4096, 8, 4096u * 4096 * 8 + 12, 0)},
            {"points-of-4", PointsInput(2, 3, 4, 36, 24)},
            {"points-of-12", PointsInput(1, 2, 12, 36, 24)},
            {"cut-off", PointsInput(2, 3, 8, 60, 20)}};
}

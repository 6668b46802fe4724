#include "keeper/fuzz/rmnkpackagefuzz.h"

#include "baselib/log/log.h"
#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/rmnkpackagereader.h"

#include <string>

namespace {

constexpr std::size_t MOST_PARTS = 3;

// The ID of each row (or "-" for a row without one) to the end of the table.
std::string WalkRows(VRmnkPackageReader& reader, std::size_t mostRows, std::vector<std::wstring>& ids)
{
    if (!reader.IsValid())
        return "";
    do
    {
        ids.push_back(reader.GetField(L"ID", L"-"));
        if (ids.size() > mostRows)
            return "more rows than elements";
    } while (reader.Next());
    return "";
}

std::string Part(int num, int count, const std::string& rows)
{
    return "<?xml version=\"1.0\"?>\n<objects version_bpd=\"2024.3\" dor=\"17\" package_num=\"" + std::to_string(num) +
           "\" package_count=\"" + std::to_string(count) + "\">" + rows + "</objects>";
}

} // namespace

VFuzzOutcome FuzzRmnkPackage(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the РМН-К package", [&](VFuzzOutcome& outcome) {
        const VPackageInput input("rmnkpackage");
        std::vector<std::string> parts = SplitParts(data, size);
        parts.resize(std::min(parts.size(), MOST_PARTS));
        std::size_t mostRows = 0;
        for (std::size_t i = 0; i < parts.size(); ++i)
        {
            input.Write("PODR.0" + std::to_string(i) + ".xml", parts[i]);
            mostRows += MostRows(parts[i]);
        }
        const std::size_t logged = VLog::Instance().GetRecordCount();
        VRmnkPackageReader reader(input.GetFolder(), L"PODR");
        if (!reader.IsValid())
        {
            outcome.reached.insert("refused");
            if (reader.Next())
                outcome.failure = "a table that is not valid gives a row";
            return;
        }
        outcome.reached.insert("rows");
        std::vector<std::wstring> first;
        outcome.failure = WalkRows(reader, mostRows, first);
        if (!outcome.failure.empty())
            return;
        if (reader.Next())
        {
            outcome.failure = "a row after the end";
            return;
        }
        if (!reader.IsValid())
        {
            outcome.reached.insert("ended on a part");
            if (VLog::Instance().GetRecordCount() == logged)
            {
                outcome.failure = "a table ends on a part without a line";
                return;
            }
        }
        if (!reader.Rewind() || !reader.IsValid())
        {
            outcome.failure = "the table does not start again";
            return;
        }
        std::vector<std::wstring> again;
        outcome.failure = WalkRows(reader, mostRows, again);
        if (outcome.failure.empty() && again != first)
            outcome.failure = "read again the rows differ";
    });
}

std::vector<VFuzzSeed> MakeRmnkPackageSeeds()
{
    const std::string separator = "\n--part--\n";
    return {
        {"three-parts.xml", Part(1, 3, "<PODR ID=\"a\" LEN=\"1,5\"/><!-- c --><PODR ID=\"b\"/>") + separator +
                                Part(2, 3, "<PODR ID=\"c\"/>") + separator + Part(3, 3, "<podr id=\"d\"/><PODR/>")},
        {"one-part-beside-01.xml", Part(1, 1, "<PODR ID=\"a\"/>") + separator + Part(2, 2, "<PODR ID=\"b\"/>")},
        {"missing-continuation.xml", Part(1, 2, "<PODR ID=\"a\"/>")},
        {"copied-header.xml", Part(1, 3, "<PODR ID=\"a\"/>") + separator + Part(1, 3, "<PODR ID=\"b\"/>")},
        {"lower-case.xml", Part(1, 1, "<podr ID=\"a\"/>")},
        {"num-not-a-number.xml", "<objects package_num=\"x\" package_count=\"1\"><PODR ID=\"a\"/></objects>"},
    };
}

#include "keeper/fuzz/vektonrowsfuzz.h"

#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/vekton/vektoncurvesstep.h"
#include "keeper/vekton/vektonsteps.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <algorithm>
#include <string>

namespace
{

// The frame's steps and the curves, whose rule reads the same kind of row.
const std::vector<VVektonStep>& FuzzedSteps()
{
    static const std::vector<VVektonStep> steps = [] {
        std::vector<VVektonStep> all = VektonSteps();
        all.push_back(VektonCurvesStep());
        return all;
    }();
    return steps;
}

// The codes a step's row rule may journal.
bool OfTheStep(const VVektonFinding& finding)
{
    return (finding.code == -7 && (finding.type == 'E' || finding.type == 'W')) ||
           (finding.code == -20 && finding.type == 'E') ||
           // A line class or group that is empty, bad or of no kind.
           (finding.code == -18 && finding.type == 'E') || (finding.code == -22 && finding.type == 'W');
}

} // namespace

VFuzzOutcome FuzzVektonRows(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the ВЕКТОН rows", [&](VFuzzOutcome& outcome) {
        if (size == 0)
            return;
        const std::vector<VVektonStep>& steps = FuzzedSteps();
        const VVektonStep& step = steps.at(data[0] % steps.size());
        const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
        const VPackageInput input("vektonrows");
        VVektonXmlReader reader(input.Write(WStringToUtf8(step.file) + ".xml", bytes), step.file + L"_result",
                                step.rowElement);
        if (!reader.IsValid())
        {
            outcome.reached.insert("refused");
            return;
        }
        const VVektonRowFields fields = VektonReaderFields(reader);
        do
        {
            if (!step.ignoreField.empty() && fields.text(step.ignoreField) == step.ignoreValue)
            {
                outcome.reached.insert("passed over");
                continue;
            }
            if (!step.keepField.empty() && fields.text(step.keepField) != step.keepValue)
            {
                outcome.reached.insert("passed over");
                continue;
            }
            // The dates of a row of a period of its own are read apart from its rule.
            if (step.rowDates)
                outcome.reached.insert(step.rowDates(fields) ? "dated row" : "undated row");
            const VVektonRowResult row = step.rule(fields, fields.text(L"UP_NOM") + L" - " + fields.text(step.wayField));
            for (const VVektonFinding& finding : row.findings)
            {
                if (!OfTheStep(finding))
                    outcome.failure = "a finding with another code";
                else if (finding.text.size() > JOURNAL_TEXT_LIMIT)
                    outcome.failure = "a finding longer than the journal keeps";
                else if (JournalText(finding.text).empty())
                    outcome.failure = "a finding without text";
            }
            if (!outcome.failure.empty())
                return;
            if (row.refused)
            {
                outcome.reached.insert("refused row");
                if (row.findings.empty())
                    outcome.failure = "a refused row without a finding";
                continue;
            }
            outcome.reached.insert("mapped row");
            if (row.values.size() != step.columns.size())
                outcome.failure = "a row with another number of values than columns";
            for (const std::vector<VIBField>& more : row.moreValues)
                if (more.size() != step.columns.size())
                    outcome.failure = "a further row of the record with another number of values than columns";
            if (!outcome.failure.empty())
                return;
        } while (reader.Next());
    });
}

std::vector<VFuzzSeed> MakeVektonRowsSeeds()
{
    const std::vector<VVektonStep>& steps = FuzzedSteps();
    std::vector<VFuzzSeed> seeds;
    for (std::size_t index = 0; index < steps.size(); ++index)
    {
        const VVektonStep& step = steps[index];
        const VVektonPackageRow good = {{"SITEID", L"17"}, {"UP_NOM", L"90001"},          {"PUT_NOM", L"1"},
                                        {"TYPE", L"0"},    {WStringToUtf8(step.idField), L"1"}, {"BEGIN_KM", L"11"},
                                        {"BEGIN_M", L"1"}, {"END_KM", L"12"},             {"END_M", L"2"},
                                        {"ROWSTAMP", L"7"}, {"ASSETNUM", L"V-1"},
                                        {"KMN", L"11"},    {"MN", L"1"},              {"KMK", L"12"},
                                        {"MK", L"2"},
                                        // The values of the check sections and of the curve points.
                                        {"SH_MO", L"1520,25"}, {"UR_MO", L"1.5"},          {"SH_SKO", L"2.345"},
                                        {"UR_SKO", L"3"},      {"KM", L"12"},              {"M", L"300"},
                                        {"RIHT", L"-650"},     {"SHAB", L"1520"},          {"IZN", L"0"},
                                        {"UROV", L"5"},
                                        // The way category and class, the line class and group.
                                        {"CAT", L"1"}, {"CLASS", L"3"}, {"GROUP_CODE", L"П"},
                                        // The coordinates of the GNSS points.
                                        {"LAT", L"55,75"},     {"LON", L"37.61"},          {"HGT", L"150"},
                                        // A temporary restriction's dates, reason and speed.
                                        {"B_DATE", L"2024-06-01T00:00:00"}, {"E_DATE", L"2024-06-30T00:00:00"},
                                        {"KOD", L"440"},       {"SPEED", L"60"}};
        VVektonPackageRow kept = good;
        if (!step.keepField.empty())
            kept[3] = {WStringToUtf8(step.keepField), step.keepValue};
        VVektonPackageRow bad = kept;
        for (auto& [name, value] : bad)
            if (name != "SITEID" && name != "UP_NOM" && (step.keepField.empty() || name != WStringToUtf8(step.keepField)))
                value = name == "ASSETNUM" ? L"" : L" +2147483648x";
        std::vector<VVektonPackageRow> rows = {kept, bad};
        if (!step.ignoreField.empty())
        {
            VVektonPackageRow passed = good;
            passed[3] = {WStringToUtf8(step.ignoreField), step.ignoreValue};
            rows.push_back(passed);
        }
        if (!step.keepField.empty())
            rows.push_back(good);
        const std::string table = WStringToUtf8(step.file);
        // Steps of one file are told apart by their entity.
        const bool fileTaken = std::any_of(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(index),
                                           [&step](const VVektonStep& other) { return other.file == step.file; });
        const std::string name = fileTaken ? step.entityName : boost::algorithm::to_lower_copy(table);
        seeds.push_back({name + "-rows.xml", std::string(1, static_cast<char>(index)) +
                                                 VVektonPackageBuilder::Text({table, rows})});
        seeds.push_back({name + "-no-row.xml",
                         std::string(1, static_cast<char>(index)) + VVektonPackageBuilder::Text({table, {}})});
    }
    return seeds;
}

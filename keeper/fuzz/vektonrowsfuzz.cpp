#include "keeper/fuzz/vektonrowsfuzz.h"

#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/vekton/stationsstep.h"
#include "keeper/vekton/setspeedstep.h"
#include "keeper/vekton/vektoncurvesstep.h"
#include "keeper/vekton/vektonsteps.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <algorithm>
#include <string>

namespace
{

// The frame's steps, the curves, whose rule reads the same kind of row, and the switches' places
// that the stations' step reads from STR.xml.
const std::vector<VVektonStep>& FuzzedSteps()
{
    static const std::vector<VVektonStep> steps = [] {
        std::vector<VVektonStep> all = VektonSteps();
        all.push_back(VektonCurvesStep());
        VVektonStep switches;
        switches.file = L"STR";
        switches.rowElement = L"str";
        switches.entityName = "stankm";
        switches.idField = L"STRID";
        switches.columns = {"km", "m"};
        switches.rule = [](const VVektonRowFields& fields, const std::wstring&) { return StationSwitchPlaceRow(fields); };
        all.push_back(switches);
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
           (finding.code == -18 && finding.type == 'E') || (finding.code == -22 && finding.type == 'W') ||
           // A repair date that is no day of the calendar.
           (finding.code == -19 && finding.type == 'E') ||
           // A switch of unknown lie.
           (finding.code == -18 && finding.type == 'W');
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
            // A step of several tables maps the row by the rule and the columns of its kind.
            const VVektonRowRule* rule = &step.rule;
            const std::vector<std::string>* columns = &step.columns;
            if (!step.kinds.empty())
            {
                const std::wstring code = fields.text(step.kindField);
                const auto kind = std::find_if(step.kinds.begin(), step.kinds.end(), [&code](const VVektonStepKind& k) {
                    return std::find(k.codes.begin(), k.codes.end(), code) != k.codes.end();
                });
                if (kind == step.kinds.end())
                {
                    outcome.reached.insert("passed over");
                    continue;
                }
                rule = &kind->rule;
                columns = &kind->columns;
            }
            const std::wstring wayKey = fields.text(L"UP_NOM") + L" - " + fields.text(step.wayField);
            const VVektonRowResult row = (*rule)(fields, wayKey);
            std::vector<VVektonFinding> findings = row.findings;
            // The set speeds read their train kinds beside the rule: a kind's speed, or its finding.
            if (step.entity == VVektonEntity::SPEEDS)
                for (const VTrainKindSpeed& speed : ReadTrainKindSpeeds(fields, wayKey))
                {
                    outcome.reached.insert("train kind");
                    if (speed.speed.has_value() != speed.findings.empty())
                        outcome.failure = "a train kind's speed that is both read and told, or neither";
                    findings.insert(findings.end(), speed.findings.begin(), speed.findings.end());
                }
            for (const VVektonFinding& finding : findings)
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
            if (row.values.size() != columns->size())
                outcome.failure = "a row with another number of values than columns";
            for (const std::vector<VIBField>& more : row.moreValues)
                if (more.size() != columns->size())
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
                                        // The date of a repair.
                                        {"DATEREM", L"2021-07-15"},
                                        // The set speeds and one train kind's.
                                        {"VPASS", L"120"}, {"VGR", L"80"}, {"VPOR", L"60"}, {"VTARV", L"200"},
                                        // The coordinates of the GNSS points.
                                        {"LAT", L"55,75"},     {"LON", L"37.61"},          {"HGT", L"150"},
                                        // The side and the lie of the switches.
                                        {"OTB", L"3"},         {"POSH", L"1"},
                                        // A temporary restriction's dates, reason and speed.
                                        {"B_DATE", L"2024-06-01T00:00:00"}, {"E_DATE", L"2024-06-30T00:00:00"},
                                        {"KOD", L"440"},       {"SPEED", L"60"}};
        VVektonPackageRow kept = good;
        if (!step.keepField.empty())
            kept[3] = {WStringToUtf8(step.keepField), step.keepValue};
        // The field that chooses the rows, which the bad row keeps.
        const std::string chooser = WStringToUtf8(!step.keepField.empty() ? step.keepField : step.kindField);
        VVektonPackageRow bad = kept;
        for (auto& [name, value] : bad)
            if (name != "SITEID" && name != "UP_NOM" && (chooser.empty() || name != chooser))
                value = name == "ASSETNUM" ? L"" : L" +2147483648x";
        std::vector<VVektonPackageRow> rows = {kept, bad};
        // A good row of each kind, and one of no kind.
        for (const VVektonStepKind& kind : step.kinds)
        {
            rows.push_back(good);
            rows.back()[3] = {chooser, kind.codes.front()};
        }
        if (!step.kinds.empty())
        {
            rows.push_back(good);
            rows.back()[3] = {chooser, L"no kind"};
        }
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

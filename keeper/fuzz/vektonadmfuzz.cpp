/*
 * Fuzzes the row rules of the administrative import on a file chosen by the first input byte. The
 * byte picks the file, its root and row names and the rule; each row's reading is then reduced to
 * its findings and two flags, held and silent, on which the checks common to units and sections
 * work. The first row that breaks a property ends the walk.
 */
#include "keeper/fuzz/vektonadmfuzz.h"

#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/vekton/admimport.h"

#include <algorithm>
#include <string>

namespace
{

// The errors -18, -8, -7 and -4 are allowed, but as a warning only -7; a finding without a text
// fails whatever its code.
bool OfTheRules(const VAdmFinding& finding)
{
    const bool error =
        finding.type == 'E' && (finding.code == -18 || finding.code == -8 || finding.code == -7 || finding.code == -4);
    return (error || (finding.type == 'W' && finding.code == -7)) && !finding.text.empty();
}

bool HasError(const std::vector<VAdmFinding>& findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const VAdmFinding& f) { return f.type == 'E'; });
}

} // namespace

VFuzzOutcome FuzzVektonAdm(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the ВЕКТОН administrative structure", [&](VFuzzOutcome& outcome) {
        // An empty input has no mode byte, and going on would read data[0] and let size - 1 wrap
        // around.
        if (size == 0)
            return;
        const bool sections = (data[0] & 1) != 0;
        // Has an effect on sections only: byte 3 reads PODRGR.xml as an update, while byte 2 reads
        // PODR.xml just as byte 0 does.
        const bool update = (data[0] & 2) != 0;
        const std::wstring file = sections ? L"PODRGR" : L"PODR";
        const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
        const VPackageInput input("vektonadm");
        VVektonXmlReader reader(input.Write(sections ? "PODRGR.xml" : "PODR.xml", bytes), file + L"_result",
                                sections ? L"podrgr" : L"podr");
        if (!reader.IsValid())
        {
            outcome.reached.insert("refused");
            return;
        }
        const VVektonRowFields fields = VektonReaderFields(reader);
        // Taken from the first row, before the loop, and handed to the unit rule for all the rows.
        const std::wstring road = fields.text(L"SITEID");
        do
        {
            std::vector<VAdmFinding> findings;
            bool held = false;
            bool silent = false;
            if (sections)
            {
                const VAdmSectionReading reading = ReadVektonAdmSection(fields, update);
                findings = reading.findings;
                held = reading.section.has_value();
                // A section row whose kind was not recognised may be left out without an error.
                // For units the flag stays false, so a unit that is not held must have one.
                silent = !reading.kind;
            }
            else
            {
                const VAdmUnitReading reading = ReadVektonAdmUnit(fields, road);
                findings = reading.findings;
                held = reading.unit.has_value();
                if (held && (reading.unit->record.num.size() > ADM_CODE_LENGTH ||
                             reading.unit->record.chiefName.size() > ADM_CHIEF_LENGTH))
                    outcome.failure = "a unit whose number or head's name does not fit its column";
            }
            // A failure set above for an overlong field survives this chain unless one of its
            // branches replaces it; either way the row ends the run.
            if (!std::all_of(findings.begin(), findings.end(), OfTheRules))
                outcome.failure = "a finding the rules do not journal";
            else if (held && HasError(findings))
                outcome.failure = "a held row with an error";
            else if (!held && !silent && !HasError(findings))
                outcome.failure = "a row left out without an error";
            if (!outcome.failure.empty())
                return;
            outcome.reached.insert(held ? "held row" : silent ? "passed over" : "refused row");
        } while (reader.Next());
    });
}

std::vector<VFuzzSeed> MakeVektonAdmSeeds()
{
    const VVektonPackageRow unit = {{"TYPE", L"ПЧУ"},          {"SITEID", L"17"},  {"ID", L"3"},
                                    {"PARENT_ID", L"2"},       {"NUM", L"5"},      {"CLIMATE", L"2"},
                                    {"CHIEF_NAME", L"Иванов"}, {"ROWSTAMP", L"7"}, {"PODRID", L"103"}};
    const VVektonPackageRow section = {{"TYPE", L"ПД"},      {"UP_NOM", L"90001"}, {"PUT_NOM", L"1"}, {"ID", L"4"},
                                       {"PODRGRID", L"204"}, {"BEGIN_KM", L"1"},   {"BEGIN_M", L"0"}, {"END_KM", L"5"},
                                       {"END_M", L"900"},    {"ROWSTAMP", L"8"},   {"ISDELETE", L"0"}};
    // Takes its row by value, so the good row stays as it was. The replacement has a leading
    // space, a plus sign, a number one above the greatest 32-bit signed integer and a trailing
    // letter. SITEID and TYPE are kept so that the row still gets to the rules for the other
    // fields.
    const auto bad = [](VVektonPackageRow row) {
        for (auto& [name, value] : row)
            if (name != "SITEID" && name != "TYPE")
                value = L" +2147483648x";
        return row;
    };
    VVektonPackageRow otherKind = section;
    // Addressed by position: TYPE must stay first in the section row, and NUM fifth in the unit
    // row for the long number below.
    otherKind[0].second = L"X";
    VVektonPackageRow longNumber = unit;
    longNumber[4].second = std::wstring(17, L'9');
    std::vector<VFuzzSeed> seeds;
    // The mode byte is built as a string of length one, because a literal "\0" converted to a
    // string would come out empty.
    seeds.push_back(
        {"podr-rows.xml", std::string(1, '\0') + VVektonPackageBuilder::Text({"PODR", {unit, bad(unit), longNumber}})});
    seeds.push_back({"podr-no-row.xml", std::string(1, '\0') + VVektonPackageBuilder::Text({"PODR", {}})});
    // Both modes have the low bit set and so choose sections; 3 adds the update bit.
    for (const char mode : {'\1', '\3'})
        seeds.push_back(
            {std::string(mode == '\1' ? "podrgr" : "podrgr-update") + "-rows.xml",
             std::string(1, mode) + VVektonPackageBuilder::Text({"PODRGR", {section, bad(section), otherKind}})});
    return seeds;
}

/*
 * Fuzzes the row rules for parks and station ways on a file chosen by the low bit of the first
 * input byte. That one choice runs through the whole check: it sets the file and row names, the
 * shortest UP_NOM that is read, the rule and the findings it may give. Rows with a shorter UP_NOM
 * are passed over, and the others are reduced to their findings and whether they were held, which
 * the common checks at the end of the loop compare.
 */
#include "keeper/fuzz/vektonparksfuzz.h"

#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/vekton/parkimport.h"

#include <algorithm>
#include <string>

namespace
{

// The columns of a park's name and a way's code.
constexpr std::size_t COLUMN_LENGTH = 80;

// Code -20 differs between the two: for a way it must be an error, for a park only a warning, so a
// park may be held in spite of it. Code -7 is an error for both.
bool OfTheRule(const VVektonFinding& finding, bool ways)
{
    const bool known = ways ? finding.type == 'E' && (finding.code == -20 || finding.code == -7)
                            : (finding.type == 'W' && finding.code == -20) || (finding.type == 'E' && finding.code == -7);
    return known && !finding.text.empty();
}

bool HasError(const std::vector<VVektonFinding>& findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const VVektonFinding& f) { return f.type == 'E'; });
}

} // namespace

VFuzzOutcome FuzzVektonParks(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the ВЕКТОН parks", [&](VFuzzOutcome& outcome) {
        // Guards the read of data[0] and the subtraction size - 1 below.
        if (size == 0)
            return;
        const bool ways = (data[0] & 1) != 0;
        const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
        const VPackageInput input("vektonparks");
        VVektonXmlReader reader(input.Write(ways ? "WAY.xml" : "UP.xml", bytes), ways ? L"WAY_result" : L"UP_result",
                                ways ? L"way" : L"up");
        if (!reader.IsValid())
        {
            outcome.reached.insert("refused");
            return;
        }
        const VVektonRowFields fields = VektonReaderFields(reader);
        do
        {
            const std::wstring upNom = fields.text(L"UP_NOM");
            // The same number can count in one file and not in the other: "200000" with six
            // characters is read as a way's but passed over among the parks, and "90001" is too
            // short for both.
            if (upNom.size() < (ways ? 6u : 8u))
            {
                outcome.reached.insert("passed over");
                // In a do-while loop continue goes to the condition, so Next is still called and
                // the walk moves on.
                continue;
            }
            std::vector<VVektonFinding> findings;
            bool held = false;
            if (ways)
            {
                const VStationWayReading reading = ReadStationWayRow(fields);
                findings = reading.findings;
                held = reading.code.has_value();
                // The code is looked at only for a held way, as it is absent otherwise. The kind
                // is checked here too, so a way that is left out may have any kind.
                if (held && (reading.code->empty() || reading.code->size() > COLUMN_LENGTH ||
                             (reading.kind != 2 && reading.kind != 8)))
                    outcome.failure = "a held way whose code does not fit its column or of another kind";
            }
            else
            {
                const VParkReading reading = ReadParkRow(fields, upNom, L"Станция");
                findings = reading.findings;
                held = reading.name.has_value();
                if (held && (reading.name->empty() || reading.name->size() > COLUMN_LENGTH))
                    outcome.failure = "a held park whose name does not fit its column";
                // Checked outside the held condition, so a refused park must have a code of two
                // characters as well.
                if (reading.code.size() != 2)
                    outcome.failure = "a park code of other than two characters";
            }
            // The order matters for the reported failure: findings outside the rule come first,
            // then an error on a held row, then a missing error on one left out.
            if (!std::all_of(findings.begin(), findings.end(),
                             [ways](const VVektonFinding& finding) { return OfTheRule(finding, ways); }))
                outcome.failure = "a finding the rules do not journal";
            else if (held && HasError(findings))
                outcome.failure = "a held row with an error";
            else if (!held && !HasError(findings))
                outcome.failure = "a row left out without an error";
            if (!outcome.failure.empty())
                return;
            // Only a park can be held with a warning. The findings of a way may only be errors,
            // and a held row with an error has already failed above.
            outcome.reached.insert(held ? (findings.empty() ? "held row" : "held row with a warning") : "refused row");
        } while (reader.Next());
    });
}

std::vector<VFuzzSeed> MakeVektonParksSeeds()
{
    const VVektonPackageRow station = {
        {"SITEID", L"17"}, {"UP_NOM", L"200000"}, {"NAME", L"Дельта"}, {"TYPE", L"Станция"}};
    const VVektonPackageRow mainWay = {{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"NOM", L"1"}};
    std::vector<VFuzzSeed> seeds;
    // The station's number of six characters is passed over, and the parks' numbers of eight and
    // nine are read. The last name has 81 characters, one more than COLUMN_LENGTH.
    seeds.push_back({"up-rows.xml", std::string(1, '\0') +
                                        VVektonPackageBuilder::Text(
                                            {"UP",
                                             {station, VektonParkRow(L"20000001", L"Парк А"),
                                              VektonParkRow(L"200000012", L""),
                                              VektonParkRow(L"20000003", std::wstring(81, L'П'))}})});
    // The main way's number of five characters is passed over and "200000" is the shortest that is
    // read. An empty way number and one of 81 characters try both ends of the length check.
    seeds.push_back({"way-rows.xml", std::string(1, '\1') +
                                         VVektonPackageBuilder::Text(
                                             {"WAY",
                                              {mainWay, VektonStationWayRow(L"200000", L"1"),
                                               VektonStationWayRow(L"20000001", L"2", L"Прочий"),
                                               VektonStationWayRow(L"20000001", L""),
                                               VektonStationWayRow(L"20000001", std::wstring(81, L'9'))}})});
    seeds.push_back({"up-no-row.xml", std::string(1, '\0') + VVektonPackageBuilder::Text({"UP", {}})});
    return seeds;
}

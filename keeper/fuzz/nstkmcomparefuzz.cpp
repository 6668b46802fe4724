/*
 * Feeds arbitrary bytes as a package's KM.xml through the reader, the merge with a fixed database
 * side and the comparator, then judges the result. SameSides decides independently whether the two
 * sides are equal, and the result must be empty exactly when they are. A result that is not empty
 * must also have the expected XML structure, which CheckResult and CheckKm verify down to the
 * attributes. The seeds start from rows that match the fixed side and vary them.
 */
#include "keeper/fuzz/nstkmcomparefuzz.h"

#include "dblib/connection/database.h"
#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/nstkmcomparison.h"
#include "keeper/imports/vektonxmlreader.h"
#include "keeper/tests/fixtures/vektonpackage.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// The database's kilometres of the fixture way.
VKmSideMap DatabaseSide()
{
    // Direction 90001, way 1, with two kilometres whose length is end less start: 1200 - 1 = 1199
    // and 901 - 1 = 900. The first two seed rows repeat these numbers, so a change here must be
    // made there too.
    return {{L"90001", {{L"1", {{12, 1, 1200, 1199}, {13, 1, 901, 900}}}}}};
}

// The ways with kilometres, as the merge sees them: a way whose rows were all refused has none.
VKmSideMap WaysWithKms(const VKmSideMap& side)
{
    VKmSideMap ways;
    for (const auto& [direction, byWay] : side)
        for (const auto& [way, kms] : byWay)
            if (!kms.empty())
                ways[direction][way] = kms;
    return ways;
}

// Walks both maps in step. The sizes are compared first at each level, so the second iterator
// cannot run past its end.
bool SameSides(const VKmSideMap& a, const VKmSideMap& b)
{
    const auto same = [](const VKmSide& x, const VKmSide& y) {
        return x.km == y.km && x.startM == y.startM && x.endM == y.endM && x.length == y.length;
    };
    if (a.size() != b.size())
        return false;
    for (auto d = a.begin(), e = b.begin(); d != a.end(); ++d, ++e)
    {
        if (d->first != e->first || d->second.size() != e->second.size())
            return false;
        for (auto w = d->second.begin(), v = e->second.begin(); w != d->second.end(); ++w, ++v)
            if (w->first != v->first || w->second.size() != v->second.size() ||
                !std::equal(w->second.begin(), w->second.end(), v->second.begin(), same))
                return false;
    }
    return true;
}

// xmlFreeDoc releases the whole tree, so the node pointers used in CheckResult are valid only
// while the document's owner lives.
struct VDocumentFree
{
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

// xmlNodeListGetString returns a newly allocated string that the caller must release with xmlFree.
struct VTextFree
{
    void operator()(xmlChar* text) const { xmlFree(text); }
};

bool Named(const xmlNode* node, const char* name)
{
    // The type is tested first, so text and comment nodes never match by name.
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// A whole number, or empty when allowed.
bool IsNumberText(const std::string& text, bool emptyAllowed)
{
    if (text.empty())
        return emptyAllowed;
    // A leading minus is skipped, and "-" alone is refused because no digit follows. The length is
    // not limited, so a number too large for an integer still passes.
    std::size_t at = text[0] == '-' ? 1 : 0;
    if (at == text.size())
        return false;
    for (; at < text.size(); ++at)
        if (text[at] < '0' || text[at] > '9')
            return false;
    return true;
}

// The failure of one "km" element, empty when it holds.
std::string CheckKm(const xmlNode* km)
{
    // The order counts: CheckKm compares attributes by position. Index 0 is the kilometre, 1 to 3
    // the start, end and length of the t side, 4 to 6 those of the v side.
    static const char* const NAMES[] = {"km", "t_start_m", "t_end_m", "t_len", "v_start_m", "v_end_m", "v_len"};
    std::string values[7];
    std::size_t count = 0;
    for (const xmlAttr* attribute = km->properties; attribute != nullptr; attribute = attribute->next, ++count)
    {
        // The count is tested before it is used as an index, so an eighth attribute fails here
        // without reading past NAMES.
        if (count >= 7 || std::strcmp(reinterpret_cast<const char*>(attribute->name), NAMES[count]) != 0)
            return "a km element with other attributes";
        const std::unique_ptr<xmlChar, VTextFree> value(xmlNodeListGetString(km->doc, attribute->children, 1));
        // An attribute without content can give a null string, which counts as empty.
        values[count] = value ? reinterpret_cast<const char*>(value.get()) : "";
    }
    if (count != 7)
        return "a km element lacks attributes";
    // Only the kilometre, at index 0, must be filled; a side's values may be empty.
    for (int i = 0; i < 7; ++i)
        if (!IsNumberText(values[i], i > 0))
            return std::string("an attribute that is no number: ") + NAMES[i];
    // Start and end must be both filled or both empty, and a length needs them. So "1", "1200" and
    // an empty length pass, while two empty values with the length "900" fail.
    for (const int side : {1, 4})
        if (values[side].empty() != values[side + 1].empty() || (values[side].empty() && !values[side + 2].empty()))
            return "a side half empty";
    // Testing the starts is enough, because the loop above has shown that an empty start means an
    // empty end and length.
    if (values[1].empty() && values[4].empty())
        return "a km element without sides";
    return "";
}

// The failure of the result document, empty when it holds.
std::string CheckResult(const std::string& result)
{
    // XML_PARSE_NONET keeps libxml from fetching anything over the network while it parses.
    const std::unique_ptr<xmlDoc, VDocumentFree> document(
        xmlReadMemory(result.data(), static_cast<int>(result.size()), "result.xml", "UTF-8", XML_PARSE_NONET));
    if (!document)
        return "the result does not parse";
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (root == nullptr || !Named(root, "result"))
        return "the result's root is not result";
    std::size_t kmsCount = 0;
    for (const xmlNode* kms = root->children; kms != nullptr; kms = kms->next)
    {
        // Text between the elements, such as line breaks, is skipped here and at the levels below.
        if (kms->type != XML_ELEMENT_NODE)
            continue;
        // The counter grows only for an element named kms; an element of another name fails here
        // too.
        if (!Named(kms, "kms") || ++kmsCount > 1)
            return "the root holds more than one kms";
        for (const xmlNode* napr = kms->children; napr != nullptr; napr = napr->next)
        {
            if (napr->type != XML_ELEMENT_NODE)
                continue;
            // Exactly one attribute is required, but its name and value are not tested.
            if (!Named(napr, "napr") || napr->properties == nullptr || napr->properties->next != nullptr)
                return "kms holds something else than napr";
            for (const xmlNode* km = napr->children; km != nullptr; km = km->next)
            {
                if (km->type != XML_ELEMENT_NODE)
                    continue;
                if (!Named(km, "km"))
                    return "napr holds something else than km";
                if (std::string failure = CheckKm(km); !failure.empty())
                    return failure;
            }
        }
    }
    return kmsCount == 1 ? "" : "the root holds no kms";
}

// SITEID and ROWSTAMP are the same in every row, so the seeds differ only in the values passed in.
VVektonPackageRow Row(const wchar_t* direction, const wchar_t* way, const wchar_t* km, const wchar_t* start,
                      const wchar_t* end, const wchar_t* length)
{
    return {{"SITEID", L"17"}, {"UP_NOM", direction}, {"PUT_NOM", way}, {"KM", km},
            {"BEGIN_M", start}, {"END_M", end},     {"LENGTH", length}, {"ROWSTAMP", L"1"}};
}

} // namespace

VFuzzOutcome FuzzNstKmCompare(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the comparison of non-standard kilometres", [&](VFuzzOutcome& outcome) {
        const VPackageInput input("nstkmcompare");
        VVektonXmlReader reader(input.Write("KM.xml", std::string(reinterpret_cast<const char*>(data), size)),
                                L"KM_result", L"km");
        // Input the reader does not accept is a normal end, recorded as reached and not as a
        // failure.
        if (!reader.IsValid())
        {
            outcome.reached.insert("refused");
            return;
        }
        std::atomic<std::int32_t> done{0};
        const VKmSideMap package = ReadPackageKms(reader, done);
        // MostRows gives the upper limit for this text; a higher count from ReadPackageKms is a
        // failure.
        if (static_cast<std::size_t>(done.load()) > MostRows(std::string(reinterpret_cast<const char*>(data), size)))
        {
            outcome.failure = "more rows than elements";
            return;
        }
        // The database is never opened here: the comparator needs one to be constructed, but the
        // kilometres come from DatabaseSide.
        const VIBDatabase database;
        VVEKTON_Comparator comparator(database, input.GetFolder());
        MergeKmSides(DatabaseSide(), package, comparator);
        const std::string result = comparator.GetResultXml();
        // Ways without kilometres are dropped from the package first, otherwise a way left empty
        // would count as a difference that the merge does not see.
        const bool same = SameSides(DatabaseSide(), WaysWithKms(package));
        if (result.empty())
        {
            outcome.reached.insert("no difference");
            if (!same)
                outcome.failure = "differing sides give no difference";
            return;
        }
        outcome.reached.insert("differences");
        if (same)
        {
            outcome.failure = "the same sides give differences";
            return;
        }
        // Only the structure is checked from here on; the numbers in the result are not compared
        // with the two sides.
        outcome.failure = CheckResult(result);
    });
}

std::vector<VFuzzSeed> MakeNstKmCompareSeeds()
{
    const VVektonPackageRow km12 = Row(L"90001", L"1", L"12", L"1", L"1200", L"1199");
    const VVektonPackageRow km13 = Row(L"90001", L"1", L"13", L"1", L"901", L"900");
    const auto file = [](std::vector<VVektonPackageRow> rows, bool cutShort = false) {
        VVektonPackageTable table;
        table.table = "KM";
        table.rows = std::move(rows);
        table.cutShort = cutShort;
        return VVektonPackageBuilder::Text(table);
    };
    // The first seed has the database's rows in reverse order. The second lacks kilometre 12 and
    // adds way 2, which the database does not have. The third puts a row with the direction "NULL"
    // and one with the kilometre "x" before the matching rows. The fourth leaves out the length of
    // kilometre 13, which is 900 in the database, and the last repeats kilometre 12 and sets
    // cutShort.
    return {
        {"same.xml", file({km13, km12})},
        {"one-side-each.xml", file({km13, Row(L"90001", L"2", L"5", L"0", L"1000", L"1000")})},
        {"refused-rows.xml", file({Row(L"NULL", L"1", L"12", L"1", L"1200", L"1199"),
                                   Row(L"90001", L"1", L"x", L"1", L"1200", L"1199"), km12, km13})},
        {"empty-length.xml", file({km12, Row(L"90001", L"1", L"13", L"1", L"901", L"")})},
        {"cut-short.xml", file({km12, km13, km12}, true)},
    };
}

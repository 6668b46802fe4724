/*
 * Writes the input to a scratch file and reads its rows three times: row by row, by the parser's
 * own pass, and row by row again after the header is read anew. The rows of the first walk are the
 * measure for the other two, so that walk has to end without a failure before anything is
 * compared. A file the reader refuses is only asked for a row, which it must not give. The checks
 * after the first walk return at the first break, since each builds on the one before.
 */
#include "keeper/fuzz/vektonxmlfuzz.h"

#include "baselib/text/strlib.h"
#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/packagefiles.h"
#include "keeper/imports/vektonxmlreader.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Stands for "no value" in the answers of the reader. As it is not empty, an empty attribute stays
// apart from an absent one, and as it has no comma, the number check in WalkRows holds for it too.
const wchar_t DEFAULT[] = L"\x2205";

using VRows = std::vector<std::pair<std::wstring, std::wstring>>;

// The rows from the current one on, as (ROWSTAMP, KMN); a failure when a property breaks.
std::string WalkRows(VVektonXmlReader& reader, std::size_t mostRows, VRows& rows)
{
    // A valid reader already stands on a row, so the row is read before Next is called; calling
    // Next first would lose it.
    do
    {
        const std::wstring kmn = reader.GetField(L"KMN", DEFAULT);
        // Only the first comma changes: "12,5" must come as "12.5" and "1,2,3" as "1.2,3".
        if (reader.GetNumberText(L"KMN", DEFAULT) != FirstCommaAsPoint(kmn))
            return "a number text is not its field with a point";
        rows.emplace_back(reader.GetField(L"ROWSTAMP", DEFAULT), kmn);
        // The bound also ends the walk should Next go on giving rows for ever.
        if (rows.size() > mostRows)
            return "more rows than elements";
    } while (reader.Next());
    // The end has to last: the fields fall back to the default and a further Next still gives
    // nothing.
    if (reader.GetField(L"ROWSTAMP", DEFAULT) != DEFAULT || reader.Next())
        return "a row after the last";
    return "";
}

} // namespace

VFuzzOutcome FuzzVektonXml(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the ВЕКТОН file", [&](VFuzzOutcome& outcome) {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        const VPackageInput input("vektonxml");
        VVektonXmlReader reader(input.Write("KM.xml", bytes), L"KM_result", L"km");
        if (!reader.IsValid())
        {
            outcome.reached.insert("refused");
            if (reader.Next() || reader.GetField(L"KMN", DEFAULT) != DEFAULT)
                outcome.failure = "a file that is not valid gives a row";
            return;
        }
        outcome.reached.insert("rows");
        const std::wstring version = reader.GetVersionDate();
        VRows first;
        outcome.failure = WalkRows(reader, MostRows(bytes), first);
        if (!outcome.failure.empty())
            return;
        // The reader must still be valid once all the rows are read, not just when it was opened.
        if (!reader.IsValid())
        {
            outcome.failure = "a file checked whole breaks while its rows are read";
            return;
        }
        if (first.size() != reader.GetRowCount())
        {
            outcome.failure = "the check of the file counts other rows than the reader gives";
            return;
        }
        VRows visited;
        // The values come in the order the names are asked for, so each pair compares directly
        // with the (ROWSTAMP, KMN) pairs of the first walk.
        const bool whole = reader.VisitRows({L"ROWSTAMP", L"KMN"}, DEFAULT, [&visited](const std::vector<std::wstring>& values) {
            visited.emplace_back(values[0], values[1]);
        });
        if (!whole || visited != first)
        {
            outcome.failure = "the parser's pass over the rows gives other fields than the reader";
            return;
        }
        // The first walk ran past the last row, so the header is read again to bring the reader
        // back to the first one before the second walk.
        if (!reader.ReadHeader() || reader.GetVersionDate() != version)
        {
            outcome.failure = "the header does not read again";
            return;
        }
        VRows again;
        outcome.failure = WalkRows(reader, MostRows(bytes), again);
        if (outcome.failure.empty() && again != first)
            outcome.failure = "read again the rows differ";
        if (first.size() > 1)
            outcome.reached.insert("several rows");
    });
}

std::vector<VFuzzSeed> MakeVektonXmlSeeds()
{
    // The comment between the rows and the element inside the second one must not count as rows.
    const std::string rows = "<km ROWSTAMP=\"1\" KMN=\"12,5\" KMK=\"13\"/>\n<!-- c -->\n<km ROWSTAMP=\"2\" KMN=\"1,2,3\"><x/></km>\n";
    const std::string cyrillic = WStringToCp1251(L"Озёрная");
    // In references.xml the references are to be resolved once: "&amp;#38;" gives the text
    // "&#38;", not "&". The comma of its KMN comes from a reference as well, and must still be
    // changed to a point in the number text.
    return {
        {"km.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KM_result VersionDate=\"2024-05-17 10:42:05\">\n" + rows +
                       "</KM_result>\n"},
        {"one-row-other-case.xml", "<km_RESULT><KM ROWSTAMP=\"1\" NAME=\"a&amp;b&#1072;\"/></km_RESULT>"},
        {"references.xml", "<KM_result><km ROWSTAMP=\"&amp;#38;&#38;&lt;\" KMN=\"1&#x2C;5\tx\"/></KM_result>"},
        {"windows-1251.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<KM_result VersionDate=\"v\">"
                             "<km ROWSTAMP=\"1\" NAME=\"" + cyrillic + "\"/><km ROWSTAMP=\"2\"/></KM_result>"},
        {"header-element.xml", "<KM_result><header/>" + rows + "</KM_result>"},
        {"no-row.xml", "<KM_result VersionDate=\"v\"> </KM_result>"},
        {"broken-after-rows.xml", "<KM_result>" + rows + "<km ROWSTAMP=\"3\">"},
        {"entities.xml", "<!DOCTYPE KM_result [<!ENTITY e \"x\"><!ENTITY f SYSTEM \"file:///etc/passwd\">]>"
                         "<KM_result><km ROWSTAMP=\"&e;\">&f;</km></KM_result>"},
    };
}

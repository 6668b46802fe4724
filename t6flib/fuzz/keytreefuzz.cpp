/*
 * Fuzzes the INI, JSON and XML imports of the key tree and supplies their seeds. Each target turns
 * the input bytes into the forms its importer accepts and passes them to CheckImport, which tests
 * the store left behind and not the values read from the text. A refused text is a normal outcome;
 * only a store in the wrong state or an escaping exception is a failure. The seeds cover both
 * accepted and malformed texts.
 */
#include "t6flib/fuzz/keytreefuzz.h"

#include "baselib/text/strlib.h"
#include "baselib/text/textfile.h"
#include "t6flib/multidata/multidata.h"

#include <functional>
#include <string>

namespace {

// Entries that the import itself leaves in the store. The control-names seeds use the same names
// as keys in their texts, to see whether input can disturb them.
const std::wstring FORMAT_KEY = L"<formatImported>";
const std::wstring ERROR_KEY = L"<errorMessage>";

using VImport = std::function<bool(VMultiData&)>;

// Imports twice into a store that held another entry and checks both; the stage reached is
// "parsed" or "refused".
void CheckImport(VFuzzOutcome& outcome, const VImport& import, const wchar_t* format, const char* form)
{
    // The old entry shows whether an import clears the store first; it must be gone even when the
    // text is refused.
    VMultiData store;
    store.SetString(L"old", L"entry");
    const bool parsed = import(store);
    const std::string what = std::string(" (") + form + ")";
    // The first broken rule is the one reported. The format entry is required in both outcomes.
    // After a refusal exactly two entries may remain, the format and a message that is not empty;
    // after success there must be no message.
    if (store.GetString(FORMAT_KEY, L"") != format)
        outcome.failure = "the format entry is missing" + what;
    else if (store.Has(L"old"))
        outcome.failure = "an entry of the old store stayed" + what;
    else if (!parsed && (store.GetCount() != 2 || store.GetString(ERROR_KEY, L"").empty()))
        outcome.failure = "a refused text left " + std::to_string(store.GetCount()) + " entries" + what;
    else if (parsed && store.Has(ERROR_KEY))
        outcome.failure = "a parsed text left an error message" + what;
    if (!outcome.failure.empty())
        return;
    outcome.reached.insert(parsed ? "parsed" : "refused");
    // The second import runs into the store the first one filled, so it also shows whether
    // leftovers of the same text add up. Only the result and the number of entries are compared,
    // not the values.
    const std::uint64_t count = store.GetCount();
    if (import(store) != parsed || store.GetCount() != count)
        outcome.failure = "the second import differs from the first" + what;
}

std::string Bytes(const std::uint8_t* data, std::size_t size)
{
    // Built from pointer and size, so zero bytes in the input are kept and do not shorten it.
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::vector<VFuzzSeed> Seeds(const std::vector<std::pair<const char*, std::string>>& texts)
{
    std::vector<VFuzzSeed> seeds;
    // The texts are std::string and not C strings so that a seed can hold a zero byte.
    for (const auto& [name, text] : texts)
        seeds.push_back({name, text});
    return seeds;
}

} // namespace

VFuzzOutcome FuzzKeyTreeIni(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = Bytes(data, size);
    const std::wstring text = Utf8ToWString(bytes);
    // The second reading goes through DecodeTextBytes, so bytes that are not UTF-8, such as the
    // CP1251 seeds, are also tried as a text file would be read.
    const std::wstring file = DecodeTextBytes(bytes);
    return RunFuzzChecks("the INI import", [&](VFuzzOutcome& outcome) {
        CheckImport(outcome, [&](VMultiData& store) { return store.ImportIni(text); }, L"ini", "text");
        // CheckImport takes any failure in the outcome for its own, so the second form runs only
        // when the first one held. Both forms add to the same set: one input can reach "parsed" in
        // one form and "refused" in the other.
        if (outcome.failure.empty())
            CheckImport(outcome, [&](VMultiData& store) { return store.ImportIni(file); }, L"ini", "file");
    });
}

VFuzzOutcome FuzzKeyTreeJson(const std::uint8_t* data, std::size_t size)
{
    // JSON is tried in one form only, the text decoded from UTF-8.
    const std::wstring text = Utf8ToWString(Bytes(data, size));
    return RunFuzzChecks("the JSON import", [&](VFuzzOutcome& outcome) {
        CheckImport(outcome, [&](VMultiData& store) { return store.ImportJson(text); }, L"json", "text");
    });
}

VFuzzOutcome FuzzKeyTreeXml(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = Bytes(data, size);
    const std::wstring text = Utf8ToWString(bytes);
    return RunFuzzChecks("the XML import", [&](VFuzzOutcome& outcome) {
        // The bytes go in undecoded, so an encoding declared in the document reaches the importer
        // together with the bytes it describes. The text form below has already been decoded as
        // UTF-8, whatever the declaration says.
        CheckImport(outcome, [&](VMultiData& store) { return store.ImportXmlBytes(bytes); }, L"xml", "bytes");
        if (outcome.failure.empty())
            CheckImport(outcome, [&](VMultiData& store) { return store.ImportXml(text); }, L"xml", "text");
    });
}

std::vector<VFuzzSeed> MakeKeyTreeIniSeeds()
{
    // "Путь" in UTF-8 and in CP1251.
    const std::string utf8 = "\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C";
    const std::string cp1251 = "\xCF\xF3\xF2\xFC";
    // In realtime-utf8.ini the byte order mark is a literal of its own because a hex escape takes
    // in all hex digits that follow, and the "Da" of "Database" would join it; "[" ends the escape
    // by itself. The zero byte in zero-byte.ini is added as a char, since a literal converted to a
    // string would end there.
    return Seeds({{"section-key.ini", "[s]\nk=v\n"},
                  {"key-before-section.ini", "top = 1\n[s]\nk = v"},
                  {"blanks.ini", "[s]\na =  \t \nb =  x \nc =\n"},
                  {"byte-order-mark.ini", "\xEF\xBB\xBF[" + utf8 + "]\n" + utf8 + "=" + utf8},
                  {"only-byte-order-mark.ini", "\xEF\xBB\xBF"},
                  {"crlf.ini", "top=1\r\n[s]\r\nk = v \r\nj=\r\n"},
                  {"comments-and-empty-section.ini", "; note\n# note\n[empty]\n[s]\nk=a=b ; c\n"},
                  {"control-names.ini", "<errorMessage>=x\n<formatImported>=json\n[s]\n<errorMessage>=y"},
                  {"typed-values.ini", "one=1\nyes=true\nn=12a\nx=x\n"},
                  {"realtime-utf8.ini", "\xEF\xBB\xBF" "Database=" + utf8 + "\r\nPORT=12345\r\nPrintingExtra2330=1\r\n"},
                  {"realtime-cp1251.ini", "Database=" + cp1251 + "\nPORT=12345\nPrintingExtra2330=1\n"},
                  {"zero-byte.ini", std::string("a=") + cp1251 + '\0' + "\nb=2\n"},
                  {"no-equals.ini", "[s]\nk\n"},
                  {"unmatched-bracket.ini", "[s\nk=v"},
                  {"duplicate-key.ini", "[s]\nk=1\nk=2"}});
}

std::vector<VFuzzSeed> MakeKeyTreeJsonSeeds()
{
    // The route appears as an array of two, an array of one and, in start-message.json, a plain
    // object, and siteid both as text and as a number. slash-in-name.json sets the name "a/b"
    // beside a nested a and b, two entries that would meet if names were joined with a slash.
    return Seeds({{"route-of-two.json", "{\"common\": {\"route\": [{\"siteid\": \"17\"}, {\"siteid\": 18}]}}"},
                  {"route-of-one.json", "{\"common\": {\"route\": [{\"siteid\": \"17\"}]}}"},
                  {"blanks.json", "{\"a\": \"  \\t \", \"b\": \" x \", \"c\": \"\"}"},
                  {"byte-order-mark.json", "\xEF\xBB\xBF{\"a\": {\"b\": \"\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C\"}}"},
                  {"slash-in-name.json", "{\"a/b\": \"1\", \"a\": {\"b\": \"2\"}}"},
                  {"start-message.json",
                   "{\"common\": {\"guid\": \"G-1\", \"regStatus\": 1, \"route\": {\"siteid\": \"17\", \"upnom\": "
                   "\"90001\", \"putnom\": \"1\", \"start_km\": 12, \"start_m\": 0, \"end_km\": 14, \"end_m\": 0, "
                   "\"start_type\": 1, \"end_type\": 0}}, \"lumora\": {\"ride\": 2, \"start\": 1, \"bindpk\": "
                   "[{\"button\": 0}, {\"button\": 3}], \"repway\": 2, \"Instr\": 0, \"zeroLiner\": 1}}"},
                  {"control-names.json",
                   "{\"<errorMessage>\": \"x\", \"<formatImported>\": \"xml\", \"a\": {\"<errorMessage>\": \"y\"}}"},
                  {"typed-values.json", "{\"one\": \"1\", \"yes\": \"true\", \"n\": \"12a\", \"x\": \"x\"}"},
                  {"unclosed.json", "{\"a\": [1, 2"}});
}

std::vector<VFuzzSeed> MakeKeyTreeXmlSeeds()
{
    // The text in cp1251.xml is not valid UTF-8, so its two import forms get different characters.
    // In repeated-with-attribute.xml two elements share a name and only the first has an
    // attribute; text-and-children.xml has text and an element under one parent. unclosed.xml ends
    // before its root is closed.
    return Seeds(
        {{"repeated-with-attribute.xml", "<a><b x=\"7\">first</b><b>second</b></a>"},
         {"text-and-children.xml", "<a>\n  text <c> 5 </c>\n</a>"},
         {"byte-order-mark.xml", "\xEF\xBB\xBF<a><b>1</b></a>"},
         {"escapes-and-cdata.xml", "<a><!-- note --><b>x &amp; y</b><c><![CDATA[<z>]]></c></a>"},
         {"cp1251.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><r><d>\xCC\xEE\xF1\xEA\xE2\xE0</d></r>"},
         {"document-type.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a><b>&e;</b></a>"},
         {"registration.xml",
          "<registrationStart><direction>90001</direction><putNumber>1</putNumber><startCOORD_KM>124</startCOORD_KM>"
          "<startCOORD_M>350</startCOORD_M><startType>1</startType><kmChange>1</kmChange><rideType>0</rideType>"
          "<Inst_num>0</Inst_num><Zero_line>1</Zero_line><RegStart>1</RegStart><seansID>S</seansID>"
          "<seansFragID>F</seansFragID></registrationStart>"},
         {"blanks.xml", "<a><b>   </b><c/><d> x </d></a>"},
         {"unclosed.xml", "<a><b>1</b>"}});
}

/*
 * Runs arbitrary bytes through the path of a ride-control message: text conversion, the acceptance
 * check, import into a key tree and the reader for the XML or JSON form. Each stage runs only if
 * the one before it succeeded, and the names put into reached tell how far an input came. A broken
 * property is reported as text in the outcome's failure. The seeds supply accepted, incomplete and
 * malformed messages of both forms.
 */
#include "live/fuzz/controlmessagefuzz.h"

#include "baselib/text/strlib.h"
#include "live/control/controlparse.h"
#include "live/control/controlreaders.h"

#include <string>

namespace {

// The value of the option is one of its allowed values.
bool Allowed(const VDetectOptions& options, const wchar_t* key)
{
    // With three allowed values the indexes 0 to 2 pass; an index equal to the count already
    // fails.
    const VOption& option = options.GetOption(key);
    return option.GetValueIndex() < option.GetAllowedValueCount();
}

} // namespace

VFuzzOutcome FuzzControlMessage(const std::uint8_t* data, std::size_t size)
{
    // The size is passed explicitly, so NUL bytes inside the input do not cut the text short.
    const std::wstring text = Utf8ToWString(std::string(reinterpret_cast<const char*>(data), size));
    return RunFuzzChecks("the control message", [&](VFuzzOutcome& outcome) {
        if (!ParseControlXml(text))
        {
            outcome.reached.insert("refused");
            return;
        }
        // front() needs a non-empty text, so this line depends on ParseControlXml refusing an
        // empty one. Anything accepted that does not begin with '<' is imported as JSON.
        const bool xml = text.front() == L'<';
        VMultiData store;
        if (!(xml ? store.ImportXml(text) : store.ImportJson(text)))
        {
            outcome.failure = "an accepted message does not import";
            return;
        }
        // Created anew for each input, so that no value left by an earlier message can satisfy the
        // checks below.
        VLiveRideDescr ride;
        VLiveRideSettings settings;
        VControlRequest request;
        VDetectOptions options;
        if (xml)
        {
            ReadXmlControl(store, ride, settings, request, options, VLog::Instance());
            outcome.reached.insert("xml read");
            if (ride.route.size() != 1)
                outcome.failure = "the XML reader gave " + std::to_string(ride.route.size()) + " fragments";
        }
        else
        {
            ReadTreeControl(store, ride, settings, request, options, VLog::Instance());
            // Command 0 is counted as a stop, which needs no route. The fragment check below is
            // therefore limited to other commands whose request is marked sufficient.
            outcome.reached.insert(request.command == 0 ? "tree stop" : "tree read");
            if (request.command != 0 && request.sufficient && ride.route.empty())
                outcome.failure = "a sufficient start has no fragment";
        }
        // Applies to both forms. The outcome holds one text, so a failure found here replaces one
        // set by the reader checks above.
        if (!Allowed(options, L"INSTRUCTION") || !Allowed(options, L"PASSPORT"))
            outcome.failure = "an option holds a value it does not allow";
    });
}

std::vector<VFuzzSeed> MakeControlMessageSeeds()
{
    // Left without its closing tag, so that the seeds can add the instruction number or omit it.
    // The escaped bytes in the chief's name are a two-byte UTF-8 letter, which exercises the
    // conversion beyond ASCII.
    const std::string registration =
        "<registrationStart><direction>90001</direction><putNumber>1</putNumber><startCOORD_KM>124</startCOORD_KM>"
        "<startCOORD_M>350.7</startCOORD_M><startType>1</startType><kmChange>1</kmChange><rideType>0</rideType>"
        "<Zero_line>1</Zero_line><RegStart>1</RegStart><roadBaseID>base</roadBaseID><seansID>S</seansID>"
        "<seansFragID>F</seansFragID><chief>\xD0\x98</chief><dfxPath>/data</dfxPath><dfxFilename>r.dfx</dfxFilename>";
    const std::string fragment = "{\"siteid\": \"17\", \"upnom\": \"90001\", \"putnom\": \"1\", \"start_km\": 120, "
                                 "\"start_m\": 300, \"end_km\": 118, \"end_m\": 0, \"start_type\": 1, \"end_type\": 0}";
    const std::string lumora = "\"lumora\": {\"ride\": 2, \"start\": 1, \"bindpk\": [{\"button\": 0}, {\"button\": 3}], "
                               "\"repway\": 5, \"Instr\": 0, \"zeroLiner\": 3}";
    // The route is a single object in one start and an array of three in the other. The last seed
    // begins with a space, so its first character is not '<' although XML follows.
    return {{"registration.xml", registration + "<Inst_num>0</Inst_num></registrationStart>"},
            {"registration-without-instruction.xml", registration + "</registrationStart>"},
            {"registration-incomplete.xml", "<registrationStart><direction>1</direction></registrationStart>"},
            {"stop.json", "{\"common\": {\"guid\": \"G\", \"regStatus\": \"0\"}}"},
            {"start-one-fragment.json", "{\"common\": {\"guid\": \"G\", \"regStatus\": 1, \"route\": " + fragment + "}, " +
                                            lumora + "}"},
            {"start-three-fragments.json", "{\"common\": {\"guid\": \"G\", \"regStatus\": 1, \"route\": [" + fragment +
                                               ", " + fragment + ", " + fragment + "]}, " + lumora + "}"},
            {"broken.json", "{\"common\": "},
            {"unknown-form.txt", " <registrationStart/>"}};
}

/*
 * Takes the input through load, save and load of the live settings and compares what comes back.
 * Each load uses a new VFileConfig on the same scratch file, so the comparison is with what
 * reached the disk and not with what is still in memory. An ERROR_MESSAGE_KEY entry in the store
 * marks a file that does not read, and after it a save must be refused. Entries are compared first
 * as text, then some settings as values.
 */
#include "live/fuzz/settingsfilefuzz.h"

#include "baselib/text/strlib.h"
#include "live/settings/liveconfig.h"
#include "t6flib/fuzz/scratchfile.h"

#include <map>
#include <memory>
#include <string>

namespace {

// The text entries that come back from the file: not the bookkeeping ones, not the empty ones (a
// line "key=" reads as no key).
std::map<std::wstring, std::wstring> SavedEntries(const VFileConfig& store)
{
    // Two such maps are equal when keys and texts are, whatever the order of lines in the files.
    std::map<std::wstring, std::wstring> entries;
    for (const std::wstring& key : store.GetSortedKeys())
    {
        const VMultiDataValue& value = store.Find(key);
        if (key != FORMAT_IMPORTED_KEY && key != ERROR_MESSAGE_KEY && value.type == MULTIDATA_STRING &&
            !value.text.empty())
            entries[key] = value.text;
    }
    return entries;
}

} // namespace

VFuzzOutcome FuzzSettingsFile(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the settings file", [&](VFuzzOutcome& outcome) {
        const VScratchFile file(".realtime", data, size);
        const std::string input = file.ReadBytes();
        VLiveConfig config(std::make_shared<VFileConfig>(file.GetPath()));
        if (config.store->Has(ERROR_MESSAGE_KEY))
        {
            outcome.reached.insert("refused");
            // Either sign is enough for a failure: a save that reports success, or bytes that
            // changed although it reported none.
            if (config.Save() || file.ReadBytes() != input)
                outcome.failure = "a file that does not read is written over";
            return;
        }
        outcome.reached.insert("read");
        if (!config.Save())
        {
            outcome.failure = "a file that reads is not saved";
            return;
        }
        const VLiveConfig again(std::make_shared<VFileConfig>(file.GetPath()));
        if (again.store->Has(ERROR_MESSAGE_KEY))
        {
            outcome.failure = "the saved file does not read: " + WStringToUtf8(again.store->Find(ERROR_MESSAGE_KEY).text);
            return;
        }
        if (SavedEntries(*again.store) != SavedEntries(*config.store))
        {
            outcome.failure = "the saved file reads back other entries";
            return;
        }
        // Compares the values the program works with, beyond the stored texts: the receiver
        // addresses, the way selection and the type of trail.
        if (again.MakeRideSettings().GetReceiverAddresses() != config.MakeRideSettings().GetReceiverAddresses() ||
            again.WaySelection.value != config.WaySelection.value || again.TypeOfTrail.value != config.TypeOfTrail.value)
        {
            outcome.failure = "the saved file reads back other settings";
            return;
        }
        // A third load makes the second save, and a fourth reads its result. The entries must
        // equal those read after the first save.
        VLiveConfig(std::make_shared<VFileConfig>(file.GetPath())).Save();
        if (SavedEntries(VFileConfig(file.GetPath())) != SavedEntries(*again.store))
            outcome.failure = "a second save loses entries";
        outcome.reached.insert("saved");
    });
}

std::vector<VFuzzSeed> MakeSettingsFileSeeds()
{
    // Kept apart from the text that follows: written directly before "ChrouteButton", the last
    // escape would take the C as one more hex digit.
    const std::string bom = "\xEF\xBB\xBF";
    // The seed with a zero byte gives its length, 32, as a string made from the bare literal would
    // end at that byte and keep just "WaySelection=a".
    return {{"program.realtime", bom + "ChrouteButton=2\r\nMaximized=0\r\nRecv2=10.0.0.2\r\nSensor=10.0.0.5\r\n"
                                       "WaySelection=\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C 1\r\nZzUnknown=kept\r\n"},
            {"by-hand.realtime", "; edited by hand\ntop = 1\n[Section]\nk = a=b ; c\n# note\nTypeOfTrail= 3 \n"},
            {"comment-section.realtime", "Recv1=10.0.0.1\n[#old]\nk=1\n"},
            {"cp1251.realtime", "WaySelection=\xCF\xF3\xF2\xFC 1 \xE3\xEB\xE0\xE2\xED\xFB\xE9\r\n"},
            {"zero-byte.realtime", std::string("WaySelection=a\0b\nRecv1=10.0.0.1\n", 32)},
            {"empty.realtime", ""},
            {"no-equals.realtime", "Maximized=0\nthis line has no equals sign\n"},
            {"open-section.realtime", "[Section\nk=v\n"},
            {"duplicate-key.realtime", "Maximized=0\nMaximized=1\n"}};
}

/*
 * Turns fuzz bytes into one import of beacon marks or sleepers and checks what the import leaves
 * behind. Two leading bytes pick the kind and the binding, the rest goes as text to
 * ImportRaDocument, and CheckDocument then either matches the refusal with the expected messages
 * or inspects the lists of the data set. That data set is shared by the inputs of one process, so
 * a refused document returns before any list is looked at.
 */
#include "uilib/fuzz/raxmlfuzz.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/trips/tripprogress.h"
#include "uilib/importexport/rabeaconimport.h"
#include "uilib/importexport/rasleeperimport.h"
#include "t6flib/fuzz/scratchfile.h"

#include <boost/make_shared.hpp>


#include <filesystem>
#include <set>
#include <string>

namespace {

// No file is written here: the document is passed as text, and the path serves to recognise the
// refusals, which have to quote it.
const std::wstring XML_PATH = L"/fuzz/trip.xml";

// A trip of 200 m from 12 km 0 m (frames every 0.25 m) with its system coordinates, written once
// into a folder of the process and read once: the kinds replace their lists on every input.
VDataSet& Trip()
{
    struct VTrip
    {
        VTrip()
        {
            VSyntheticTripSpec spec;
            spec.startCoordinate = 11000;
            spec.length = 200;
            spec.codes = {ABS_COORD, RA_SYSCOORD};
            spec.aprinfoBlocks = {10};
            const std::wstring path = FromFsPath(ScratchFolderOfProcess("raxml") / "trip.t6f");
            WriteSyntheticTrip(path, spec);
            dataSet->Open(VFileName(path), 1);
            dataSet->Load(ABS_COORD);
            dataSet->Load(APRINFO);
            dataSet->Load(RA_SYSCOORD);
            // The file can go once the three parameters are loaded; CheckDocument later takes the
            // frame count from the data set without opening it again.
            dataSet->CloseFile();
        }
        // Initialised before the constructor body although it is declared after it, so the body
        // can already use it.
        boost::shared_ptr<VDataSet> dataSet = boost::make_shared<VDataSet>();
    };
    // Built on the first call and kept until the process ends. If the constructor throws, the
    // static counts as not built and the next call tries again.
    static VTrip trip;
    return *trip.dataSet;
}

bool IsFileFailure(const std::wstring& failure, const VRaImportKind& kind)
{
    // These messages are a prefix followed directly by the path, so they are compared whole.
    for (const std::wstring& prefix : {std::wstring(L"Ошибка загрузки XML "), std::wstring(L"Неверный корневой тэг XML "),
                                       kind.GetTexts().emptyMessage})
        if (failure == prefix + XML_PATH)
            return true;
    // The middle of this message varies, so its two ends are compared. The length test keeps
    // size() - end.size() from wrapping round, whatever the two lengths are.
    const std::wstring start = L"Неверная координата начала файла XML: неверный ";
    const std::wstring end = L"(" + XML_PATH + L")";
    return failure.compare(0, start.size(), start) == 0 && failure.size() >= end.size() &&
           failure.compare(failure.size() - end.size(), end.size(), end) == 0;
}

// The list's frames lie on the trip, each once, none corrupt.
void CheckList(const VUgonList& list, std::uint64_t frames, VFuzzOutcome& outcome)
{
    std::set<std::uint64_t> seen;
    // A later breach overwrites an earlier one, so the outcome names the last one found.
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VUgon& item = list.GetItem(i);
        if (item.frameIndex >= frames)
            outcome.failure = "an entry outside the trip";
        // insert() reports false for a frame already in the set: with frames 4, 9, 4 the third
        // entry fails.
        if (!seen.insert(item.frameIndex).second)
            outcome.failure = "two entries of one list at one frame";
        if (item.corrupt)
            outcome.failure = "a corrupt entry";
    }
}

void CheckDocument(VRaImportKind& kind, bool beacons, VRaBinding binding, const std::string& text,
                   VFuzzOutcome& outcome)
{
    VDataSet& dataSet = Trip();
    VQuietProgress progress;
    const VRaDocumentResult result = ImportRaDocument(kind, dataSet, text, XML_PATH, binding, progress);
    if (!result.failure.empty())
    {
        // A refusal with known wording is a good outcome; other wording is reported with its text,
        // in UTF-8.
        if (!IsFileFailure(result.failure, kind))
            outcome.failure = "an unknown refusal: " + WStringToUtf8(result.failure);
        outcome.reached.insert("refused");
        return;
    }
    outcome.reached.insert("records");
    if (result.added > result.total)
        outcome.failure = "more records added than read";
    if (result.added > 0)
        outcome.reached.insert("added");
    // Both marks can be set by one document: 5 records with 3 added give "added" and "skipped".
    if (result.added < result.total)
        outcome.reached.insert("skipped");
    const std::uint64_t frames = dataSet.GetAbsCoord().GetCount();
    if (beacons)
    {
        const VUgonList& left = dataSet.GetUgonList(BEACONS_LEFT);
        const VUgonList& right = dataSet.GetUgonList(BEACONS_RIGHT);
        CheckList(left, frames, outcome);
        CheckList(right, frames, outcome);
        // A record may enter one rail's list or both, so the sum may exceed the count but not fall
        // below it. With 3 added, lists of 3 and 0 or of 2 and 2 pass, while 1 and 1 fail.
        if (left.GetCount() > result.added || right.GetCount() > result.added ||
            left.GetCount() + right.GetCount() < result.added)
            outcome.failure = "the lists do not hold the records added";
        return;
    }
    const VUgonList& sleepers = dataSet.GetUgonList(SLEEPERS);
    CheckList(sleepers, frames, outcome);
    // Sleepers have a single list, so here the count must match exactly.
    if (sleepers.GetCount() != result.added)
        outcome.failure = "the list does not hold the records added";
}

} // namespace

VFuzzOutcome FuzzRaXml(const std::uint8_t* data, std::size_t size)
{
    // The size is tested first, so neither byte is read from an input too short to hold it.
    if (size < 2 || (data[0] != 'B' && data[0] != 'S') || data[1] < '0' || data[1] > '2')
        return VFuzzOutcome();
    const bool beacons = data[0] == 'B';
    const VRaBinding binding = data[1] == '0'   ? VRaBinding::WAY
                               : data[1] == '1' ? VRaBinding::SYSTEM
                                                : VRaBinding::SYSTEM_AFTER_120;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    return RunFuzzChecks("the import", [&](VFuzzOutcome& outcome) {
        VRaBeaconKind beaconKind;
        VRaSleeperKind sleeperKind;
        // The cast gives both arms of the conditional the base type; two unrelated derived types
        // would not compile. Both kinds are built anew for each input.
        VRaImportKind& kind = beacons ? static_cast<VRaImportKind&>(beaconKind) : sleeperKind;
        CheckDocument(kind, beacons, binding, text, outcome);
    });
}

// In beacons-after-120 the first record is at 12 km 10 m, so 129.9 m lies 119.9 m further on and
// 130 m lies exactly 120 m further on. In sleepers-system the two coordinates give (3000000025 -
// 3000000000) / 25 = 1 and 1.036, two records close to frame 1.
std::vector<VFuzzSeed> MakeRaXmlSeeds()
{
    // 12 km 100 m is frame 400; 3000000000 + 25 n is the system coordinate of frame n.
    return {
        {"beacons-way", "B0<Proezd><r km=\"12\" m=\"100\" thread=\"0\" Val=\"1.5\"/>"
                        "<r km=\"12\" m=\"100\" thread=\"2\" Val=\"-2\"/><r km=\"12\" m=\"150\" thread=\"1\" Val=\"x\"/>"
                        "<r km=\"12\" m=\"50\" thread=\" 1\" Val=\"1\"/><r km=\"13\" m=\"5\" thread=\"2\" Val=\"1\"/></Proezd>"},
        {"beacons-system", "B1<PROEZD>\n <!-- c -->\n <r syskoor=\"3000000100.5\" thread=\"2\" Val=\"3\"/>\n"
                           " <r syskoor=\"12\" thread=\"1\" Val=\"3\"/>\n</PROEZD>"},
        {"beacons-after-120", "B2<Proezd><r km=\"12\" m=\"10\" syskoor=\"3000000000\" thread=\"0\" Val=\"1\"/>"
                              "<r km=\"12\" m=\"130\" syskoor=\"3000010000\" thread=\"0\" Val=\"1\"/>"
                              "<r km=\"12\" m=\"129.9\" syskoor=\"3000000000\" thread=\"1\" Val=\"1\"/>"
                              "<r km=\"12\" m=\"10\" syskoor=\"3000000000\" thread=\"0\" Val=\"2\"/></Proezd>"},
        {"beacons-bad-start", "B2<Proezd><r km=\"x\" m=\"10\" thread=\"0\" Val=\"1\"/></Proezd>"},
        {"sleepers-way", "S0<Proezd><s km=\"12\" m=\"100\" sm=\"50\"/><s km=\"12\" m=\"100\" sm=\"60\"/>"
                         "<s km=\"12\" m=\"100\"/><s km=\"12\" m=\"2,5\" sm=\"0\"/></Proezd>"},
        {"sleepers-system", "S1<Proezd><s syskoor=\"3000000025\"/><s syskoor=\"3000000025.9\"/></Proezd>"},
        {"sleepers-bad-start", "S2<Proezd><s km=\"12\" m=\"10\"/><s km=\"12\" m=\"20\" sm=\"0\"/></Proezd>"},
        {"empty", "S0<Proezd>  <!-- none --> </Proezd>"},
        {"other-root", "B0<Trip><r/></Trip>"},
        {"not-xml", "S1<Proezd><s"},
    };
}

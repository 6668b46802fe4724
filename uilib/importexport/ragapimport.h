#pragma once

// The rail joints that the flaw-detector system delivers as XML records, one file per trip: the
// gap and the state of every joint, the rail temperature and a camera picture of the joint. They
// replace the trip's gap list and rail temperature of each rail, its joint pictures and its
// joint records.

#include "calclib/joints/rarailgap.h"
#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"
#include "uilib/importexport/raimportframe.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The longest Base64 text of a joint picture taken unless the caller names its own bound.
constexpr std::size_t DEFAULT_MAX_RA_PICTURE_TEXT = 16 * 1024 * 1024;

// The joint picture made of a Base64 JPEG text: exactly 640 x 480 pixels (scaled with
// high-quality resampling, the aspect ratio not kept), as PNG bytes. Empty when the text does not
// decode into a readable JPEG image.
std::vector<std::uint8_t> MakeRaJointPicture(const std::string& base64);

// The gap kind of record. Each record: its rail (`left` "1" or "0"), its frame by the binding,
// a duplicate check per rail, the joint's values each with its check (a failed check leaves its
// key out; a gap that does not read skips the record), then the joint, the gap, the rail
// temperature at the frame and the picture. Nothing is written to the trip file: the data set's
// save writes the new lists in place of the old blocks.
class VRaGapKind : public VRaImportKind
{
public:
    // pictureLimit bounds the Base64 text of a picture, in bytes; a longer one is dropped with a
    // warning and its record still added.
    explicit VRaGapKind(std::size_t pictureLimit = DEFAULT_MAX_RA_PICTURE_TEXT);

    const VRaKindTexts& GetTexts() const override;
    bool ShowsEveryRecord() const override { return true; }
    int GetSideCount() const override { return 2; }

    // Empties the gap lists and the joint records, makes the rail temperatures anew (0 at every
    // frame) and keeps of the stored pictures those of other sources than the rails' cameras.
    void Prepare(VRaImportFile& file) override;
    bool ProcessRecord(VRaImportFile& file, const VRaRecord& record, std::size_t number) override;
    // Puts the lists in frame order, fills each rail's temperature between its gaps whose
    // temperature passed its check, and marks the codes changed.
    void Finish(VRaImportFile& file) override;

private:
    struct VRail
    {
        std::int32_t zazorCode;
        std::int32_t temperatureCode;
        std::int32_t pictureType;
        // The frames of the gaps whose temperature passed its check.
        std::vector<std::uint64_t> measuredFrames;
    };

    void AddPicture(VRaImportFile& file, const VRaRecord& record, const VRail& rail, std::size_t frame);

    std::size_t pictureLimit;
    VRail rails[2];
    std::vector<VRaRailgap> joints;
};

// The picture bound of the option RA_PICTURE_MAX_SIZE (MiB of Base64 text).
std::size_t RaPictureLimitOption();

// The gap import over the trip files (RA_ZAZ_XML_FOLDER): true when any record was added and
// saved; file-level failures are journal lines.
bool ImportRaGaps(const std::vector<VFileName>& trips, std::wstring& journal, const VTripProgressFactory& newProgress);

#pragma once

// The beacon-mark shifts of the flaw-detector system's XML files, into the trips' two beacon
// shift lists (BEACONS_LEFT, BEACONS_RIGHT), replacing what the trip files held.

#include "uilib/importexport/raimportframe.h"

// A record: the binding attributes, "thread" ("0" left, "1" right, "2" both rails) and "Val",
// the shift as delivered.
class VRaBeaconKind : public VRaImportKind
{
public:
    const VRaKindTexts& GetTexts() const override;
    bool JournalsSysCoordFailure() const override { return false; }
    int GetSideCount() const override { return 2; }
    void Prepare(VRaImportFile& file) override;
    bool ProcessRecord(VRaImportFile& file, const VRaRecord& record, std::size_t number) override;
    void Finish(VRaImportFile& file) override;
};

// The import of the XML folder RA_BEACONS_XML_FOLDER into the trip files, as RunRaImport.
bool ImportRaBeaconShifts(const std::vector<VFileName>& trips, std::wstring& journal,
                          const VTripProgressFactory& newProgress);

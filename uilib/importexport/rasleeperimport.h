#pragma once

// The sleepers of the flaw-detector system's XML files, into the trips' sleeper lists
// (SLEEPERS), replacing what the trip files held.

#include "uilib/importexport/raimportframe.h"

// A record: the binding attributes, the way coordinate's metre being m + sm / 100.
class VRaSleeperKind : public VRaImportKind
{
public:
    const VRaKindTexts& GetTexts() const override;
    bool UsesCentimetre() const override { return true; }
    void Prepare(VRaImportFile& file) override;
    bool ProcessRecord(VRaImportFile& file, const VRaRecord& record, std::size_t number) override;
    void Finish(VRaImportFile& file) override;
};

// The import of the XML folder RA_SLEEPERS_XML_FOLDER into the trip files, as RunRaImport.
bool ImportRaSleepers(const std::vector<VFileName>& trips, std::wstring& journal,
                      const VTripProgressFactory& newProgress);

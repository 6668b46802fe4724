#pragma once

#include "baselib/time/timelib.h"
#include "grlib/providers/textprovider.h"

#include <cstddef>
#include <string>

// The header line of a tape page, built anew from the fields at every GetLine, so a page painted
// twice with another duplicate flag gets another header. The processor sets the trip's fields
// once; each kilometre drawing sets the instruction, signs and road name, the page pipeline the
// kilometre time and the duplicate flag.
class VLiveHeaderProvider : public VTextProvider
{
public:
    // The kilometre time is now, everything else empty or 0.
    VLiveHeaderProvider();

    // One line.
    std::size_t GetCount() const override { return 1; }
    // The line whatever the index; it stays valid until the next call.
    const std::wstring& GetLine(std::size_t i) const override;

    std::wstring carNumber;
    std::wstring vehicleVendor;
    std::wstring vehicleModel;
    // The INSTRUCTION option's value, which a tape may extend.
    std::wstring instructionText;
    std::wstring chief;
    VTime tripTime;
    // "Вперед" at 1, else "Назад".
    int motionSign = 0;
    // "Прям" at 1, else "Обр".
    int coordSign = 0;
    bool duplicate = false;
    std::wstring aprinfoDateText;
    std::wstring roadName;
    std::wstring rideKindText;
    VTime kmTime;

private:
    mutable std::wstring text;
};

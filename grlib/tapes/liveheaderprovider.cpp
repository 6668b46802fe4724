/*
 * Formats the header line of a tape page from the provider's public fields and keeps the result in
 * a member, since GetLine returns a reference.
 */
#include "grlib/tapes/liveheaderprovider.h"

#include "baselib/core/version.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

VLiveHeaderProvider::VLiveHeaderProvider()
{
    kmTime.Now();
}

const std::wstring& VLiveHeaderProvider::GetLine(std::size_t /*i*/) const
{
    // The arguments follow the placeholders 1 to 15 in order. Signs still at 0 print as "Обр" and
    // "Назад".
    text = (ClassicFormat(L"%1%: ПО %2% (%3%) %4%: %5% (%6%) (БПД от %7%) <%8%><%9%><%10%><%11%><%12% %13%>"
                          L"<Проезд:%14% %15%>") %
            vehicleVendor % GetVersionWithDate() % instructionText % vehicleModel % carNumber % chief %
            aprinfoDateText % roadName % kmTime.ToWStringRu(1) % (coordSign == 1 ? L"Прям" : L"Обр") %
            (motionSign == 1 ? L"Вперед" : L"Назад") % StringToWString(tripTime.FormatMonthYear()) % rideKindText %
            tripTime.ToWStringRu(1) % (duplicate ? L"Дубликат" : L""))
               .str();
    return text;
}

/*
 * Reads the image server's address from a debug option and writes a log line for each joint-bar
 * picture wanted; an empty address keeps both functions silent.
 */
#include "live/processing/jointbarimages.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

std::wstring GetRaImageServerAddress()
{
    // The option's text is UTF-8, so it is widened before it goes to the wide log stream.
    const std::wstring address = Utf8ToWString(DebugOptionValue<debugtags::RA_IMAGE_SERVER>());
    if (!address.empty())
        VLogStream(LOG_LEVEL_INFO) << L"Адрес сервера изображений: " << address;
    return address;
}

void LogJointBarImageRequest(const std::wstring& address, int coordinate, int side)
{
    if (address.empty() || coordinate == 0)
        return;
    VLogStream(LOG_LEVEL_DEBUG) << L"Запрос изображения накладки: системная координата " << coordinate
                                << L"; сторона " << SideShortName(side);
}

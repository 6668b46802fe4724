/*
 * Fetches a picture for the rail gaps of an open trip and merges the converted ones into its
 * picture list. The work is a chain of five steps sharing the members of one run object: the trip
 * check fills the gap entries and the selector, the session query sets the coordinate range, the
 * fetch turns entries into a batch, and the last step merges that batch. Each step relies on what
 * the earlier ones left, so the order is fixed. A failing step adds an error row and returns
 * false, which ends the chain before the list is replaced.
 */
#include "calclib/imagesource/avikondownload.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/imagesource/avikonclient.h"
#include "calclib/lists/jpeg12topng.h"
#include "calclib/options/calcoptions.h"
#include "calclib/parameters/parametercodes.h"

#include <boost/system/system_error.hpp>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The camera numbers double as the picture type: Fetch passes them to the conversion and Store
// drops the old pictures whose type equals either one.
constexpr std::int32_t LEFT_CAMERA = 1;
constexpr std::int32_t RIGHT_CAMERA = 2;

// One gap to fetch: its side (-1 left, +1 right) and its record.
struct VDownloadEntry
{
    int side = 0;
    VZazor gap;
};

std::wstring CalcOptionText(const wchar_t* key)
{
    return VSingleton<VCalcOptions>::Instance().GetOption(key).GetValue();
}

// Good for one Run: entries, batch and fetched accumulate and are not reset at the start. The data
// set, client and sink are held by reference and must outlive the object.
class VDownloadRun
{
public:
    VDownloadRun(VDataSet& dataSet, VAvikonClient& client, VAvikonDownloadSink& sink)
        : dataSet(dataSet), client(client), sink(sink)
    {
    }

    bool Run()
    {
        // The && chain stops at the first step that returns false, so Store is reached only after
        // all gaps have been handled.
        return CheckTrip() && Connect() && AskSession() && Fetch() && Store();
    }

    // Returns false so that a step can report and leave in one statement. It writes to the sink
    // and not to the log.
    bool Fail(const std::wstring& text)
    {
        sink.AddMessage(text, true);
        return false;
    }

private:
    bool CheckTrip();
    bool AddEntries(int side, const wchar_t* name);
    bool Connect();
    bool AskSession();
    bool Fetch();
    bool Store();

    VDataSet& dataSet;
    VAvikonClient& client;
    VAvikonDownloadSink& sink;
    std::vector<VDownloadEntry> entries;
    int selector = 2;
    // Both ends of the range belong to the session.
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::vector<VPicture> batch;
    // Counts non-empty answers, converted or not, so it can exceed the number of pictures stored.
    std::size_t fetched = 0;
};

bool VDownloadRun::CheckTrip()
{
    // A channel that loads but holds no values is refused like a missing one, because Fetch reads
    // both channels at every gap's frame.
    if (!dataSet.Load(RA_SYSCOORD) || dataSet.GetUlongParameter(RA_SYSCOORD).GetCount() == 0)
        return Fail(L"В файле отсутствует системная координата");
    if (!dataSet.Load(DPP) || dataSet.GetUlongParameter(DPP).GetCount() == 0)
        return Fail(L"В файле отсутствует ДПП");
    // The code of the left side is enough to tell which family of gap channels is set. The right
    // side's code is asked for in AddEntries.
    switch (dataSet.GetZazorSourceCode(-1))
    {
    case ZAZOR_LEFT:
        VLogStream(LOG_LEVEL_INFO) << L"Используются стандартные каналы зазоров";
        break;
    case PPR_ZAZOR_LEFT:
        VLogStream(LOG_LEVEL_INFO) << L"Используются каналы зазоров ППР";
        break;
    case RA_ZAZOR_LEFT:
        VLogStream(LOG_LEVEL_INFO) << L"Используются каналы зазоров Радиоавионика";
        break;
    default:
        return Fail(L"Некорректная настройка Источник зазоров");
    }
    // Left before right fixes the order of entries, and through it the order of the requests and
    // of the new pictures.
    if (!AddEntries(-1, L"Зазор левый") || !AddEntries(1, L"Зазор правый"))
        return false;
    // The pictures of other cameras stay: they are read before any is replaced, and a stored
    // list that cannot be read would be lost by the replacement.
    if (!dataSet.Load(RA_PICTURES) && dataSet.GetPictureList(RA_PICTURES).IsDamaged())
        return Fail(dataSet.GetLastError());
    int orientation = dataSet.GetCarOrientation();
    // An unknown orientation does not stop the run: it is logged and treated as 1, so the selector
    // becomes 2.
    if (orientation == 0)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось определить знак скорости, измерения левого и правого каналов "
                                       L"могут быть перепутаны местами";
        orientation = 1;
    }
    selector = orientation == 1 ? 2 : 3;
    return true;
}

bool VDownloadRun::AddEntries(int side, const wchar_t* name)
{
    // The code depends on the side, so the same function serves both lists. An empty list is no
    // failure and adds nothing.
    const std::int32_t code = dataSet.GetZazorSourceCode(side);
    if (!dataSet.Load(code))
        return Fail(std::wstring(L"В файле отсутствует параметр: ") + name);
    const VZazorList& gaps = dataSet.GetZazorList(code);
    // Fetch indexes both channels with the gap's frame without a further check, so the shorter one
    // sets the limit. With 1000 coordinates and 998 DPP values, a gap at frame 997 passes and one
    // at 998 stops the run.
    const std::uint64_t frames = std::min(dataSet.GetUlongParameter(RA_SYSCOORD).GetCount(),
                                          dataSet.GetUlongParameter(DPP).GetCount());
    for (std::size_t i = 0; i < gaps.GetCount(); ++i)
    {
        const VZazor& gap = gaps.GetItem(i);
        if (gap.frameIndex >= frames)
            return Fail(std::wstring(name) + L": кадр " + std::to_wstring(gap.frameIndex) + L" вне файла");
        // The gap is copied, so the entry does not depend on the gap list later.
        entries.push_back({side, gap});
    }
    return true;
}

bool VDownloadRun::Connect()
{
    const std::wstring address = CalcOptionText(L"AVIKON_SERVER_ADDRESS");
    const std::wstring port = CalcOptionText(L"AVIKON_SERVER_PORT");
    sink.AddMessage(L"Соединение с сервером: " + address + L":" + port, false);
    std::wstring error;
    bool connected = false;
    try
    {
        // The client reports most failures by its result and text, but an unresolved name by an
        // exception. Both ways end in the same error row below.
        connected = client.Connect(address, port, error);
    }
    catch (const boost::system::system_error& failure)
    {
        // A name that does not resolve is a connection failure like any other.
        error = L"Соединение с сервером: Ошибка ввода/вывода. " + Utf8ToWString(failure.code().message());
        // Fail does not log, so the text built from the exception is logged here.
        VLogStream(LOG_LEVEL_ERROR) << error;
    }
    if (!connected)
        return Fail(error);
    // Reached only once connected: a failed connection leaves saving as it was, while a later
    // failure leaves it disabled until a run completes.
    sink.EnableSave(false);
    return true;
}

bool VDownloadRun::AskSession()
{
    const std::wstring session = dataSet.GetSessionId();
    sink.AddMessage(L"Установка сессии " + session, false);
    std::wstring text;
    if (!client.SetSession(WStringToUtf8(session), text))
        return Fail(text);
    sink.AddMessage(L"Запрос индексов границы сессии", false);
    std::pair<std::int32_t, std::int32_t> bounds;
    // Without the bounds every gap would be skipped and the run look complete.
    if (!client.GetSessionBounds(bounds, text))
        return Fail(text);
    // On success the text argument carries the bounds as a readable line, which is shown as an
    // ordinary row.
    sink.AddMessage(text, false);
    // The coordinates of the equipment are unsigned; the server sends them as 32-bit fields.
    begin = static_cast<std::uint32_t>(bounds.first);
    end = static_cast<std::uint32_t>(bounds.second);
    return true;
}

bool VDownloadRun::Fetch()
{
    const VTemplateParameter<unsigned int>& sysCoord = dataSet.GetUlongParameter(RA_SYSCOORD);
    const VTemplateParameter<unsigned int>& dpp = dataSet.GetUlongParameter(DPP);
    std::size_t skipped = 0;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Stopping returns before Store, so pictures already fetched are dropped with the batch.
        if (sink.IsStopAsked())
            return Fail(L"Загрузка прервана");
        const VDownloadEntry& entry = entries[i];
        const std::size_t frame = static_cast<std::size_t>(entry.gap.frameIndex);
        const std::uint32_t coordinate = sysCoord.GetItem(frame);
        // Both bounds are included: for 100 to 200, the coordinates 100 and 200 are requested and
        // 201 is counted as skipped. Skipping does not fail the run.
        if (coordinate < begin || coordinate > end)
            ++skipped;
        else
        {
            std::wstring error;
            std::uint8_t channel = 0;
            std::uint32_t found = 0;
            // The channel and frame found here are the input of the picture request, which then
            // replaces the frame by the one the server answered with. The log line below shows
            // that answered frame.
            if (!client.FindFrame(selector, coordinate, channel, found, error))
                return Fail(error);
            std::vector<std::uint8_t> image;
            std::uint64_t received = 0;
            if (!client.RequestFrame(true, channel, found, image, received, error))
                return Fail(error);
            // An empty picture after a successful exchange is neither counted nor stored, and the
            // run goes on.
            if (!image.empty())
            {
                ++fetched;
                VPicture picture;
                picture.Clear();
                VTime now;
                now.Now();
                const std::int32_t camera = entry.side < 0 ? LEFT_CAMERA : RIGHT_CAMERA;
                // A picture that does not convert is left out: a record without bytes would
                // replace a stored picture with nothing.
                if (JPEG12ToPNG(picture, image, static_cast<std::int32_t>(frame),
                                static_cast<std::int32_t>(dpp.GetItem(frame)), now, camera))
                    batch.push_back(std::move(picture));
                else
                    sink.AddMessage(L"Изображение кадра " + std::to_wstring(frame) + L" не удалось преобразовать, "
                                    L"оно не добавлено", true);
            }
            VLogStream(LOG_LEVEL_INFO) << L"Загрузка изображений: SC Req " << coordinate << L"; Ans " << found
                                       << L"; Image " << image.size() << L" bytes";
        }
        // The percentage uses the index before this gap is counted: four gaps show 0, 25, 50 and
        // 75. Store then sets the closing text. Inside the loop the count cannot be zero.
        sink.SetDownloadText(L"Загрузка изображений: " + std::to_wstring(i * 100 / count) + L"%");
    }
    if (skipped > 0)
    {
        const std::wstring text = L"Пропущено " + std::to_wstring(skipped) + L" измерений вне границ сессии";
        VLogStream(LOG_LEVEL_WARN) << text;
        sink.AddMessage(text, false);
    }
    return true;
}

bool VDownloadRun::Store()
{
    // Without a converted picture the stored list stays as it is, earlier pictures of both cameras
    // included, and nothing is marked changed.
    if (!batch.empty())
    {
        VPictureList& list = dataSet.GetPictureList(RA_PICTURES);
        // The kept pictures are copied into a separate vector, so the stored list stays whole
        // until Assign replaces it.
        std::vector<VPicture> pictures;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            const VPicture& picture = list.GetItem(i);
            if (picture.GetType() != LEFT_CAMERA && picture.GetType() != RIGHT_CAMERA)
                pictures.push_back(picture);
        }
        // Taken before the batch is moved from and cleared, because the message needs the number
        // afterwards.
        const std::size_t added = batch.size();
        for (VPicture& picture : batch)
            pictures.push_back(std::move(picture));
        batch.clear();
        // The frame count of the list is passed back unchanged, since only the pictures are
        // replaced.
        list.Assign(std::move(pictures), list.GetFrameCount());
        sink.AddMessage(L"Добавлено " + std::to_wstring(added) + L" изображений", false);
        dataSet.MarkChanged(RA_PICTURES);
    }
    sink.SetDownloadText(L"Операция завершена");
    // With ten pictures received and one not converted, the earlier row says 9 added and this one
    // says 10 downloaded.
    const std::wstring total = L"Всего выгружено изображений: " + std::to_wstring(fetched);
    VLogStream(LOG_LEVEL_INFO) << total;
    sink.AddMessage(total, false);
    sink.EnableSave(true);
    return true;
}

} // namespace

bool DownloadAvikonPictures(VDataSet& dataSet, VAvikonClient& client, VAvikonDownloadSink& sink)
{
    // Created outside the try block so that both handlers can still report through its Fail.
    VDownloadRun run(dataSet, client, sink);
    try
    {
        return run.Run();
    }
    catch (const VException& failure)
    {
        return run.Fail(failure.GetDescription());
    }
    catch (const std::exception& failure)
    {
        return run.Fail(Utf8ToWString(failure.what()));
    }
}

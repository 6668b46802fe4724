/*
 * Imports a control message into a temporary key store and looks there for the keys its form
 * requires. ParseControlXml chooses the importer and the matching check, and both checks report
 * absent keys through HasAll. Apart from the test for a stop, only the presence of a key counts;
 * the readers judge the values later.
 */
#include "live/control/controlparse.h"

#include "baselib/log/log.h"
#include "t6flib/multidata/multidata.h"

#include <vector>

namespace {

const wchar_t MISSING[] = L"В управляющей посылке отсутствует необходимый параметр: ";

// Logs each absent key by the name given for it; true when none is absent.
bool HasAll(const VMultiData& store, const std::vector<std::pair<std::wstring, std::wstring>>& keys)
{
    bool all = true;
    // The loop goes on past an absent key, so one message logs all its gaps at once.
    for (const auto& [key, name] : keys)
        if (!store.Has(key))
        {
            VLogStream(LOG_LEVEL_ERROR) << MISSING << name;
            all = false;
        }
    return all;
}

bool CheckXml(const VMultiData& store)
{
    std::vector<std::pair<std::wstring, std::wstring>> keys;
    for (const wchar_t* name :
         {L"direction", L"putNumber", L"startCOORD_KM", L"startCOORD_M", L"startType", L"kmChange", L"rideType"})
        keys.emplace_back(std::wstring(L"registrationStart/") + name, name);
    return HasAll(store, keys);
}

bool CheckTree(const VMultiData& store)
{
    // A stop needs no route. Only the exact text "0" counts: "00" goes on to the full check.
    if (store.GetString(L"common/regStatus", std::wstring()) == L"0")
        return true;
    // A route list has a record count and numbered entries, of which the first is checked here; a
    // single route has neither.
    const std::wstring route = store.Has(L"common/route/<recCount>") ? L"common/route#0/" : L"common/route/";
    bool all = HasAll(store, {{route + L"upnom", route + L"upnom"},
                              {route + L"putnom", route + L"putnom"},
                              {route + L"start_km", route + L"start_km"},
                              {route + L"start_m", route + L"start_m"},
                              {L"lumora/start", route + L"start_type"}});
    if (!store.Has(route + L"end_km") || !store.Has(route + L"end_m"))
    {
        VLogStream(LOG_LEVEL_ERROR) << MISSING << route << L"end_km";
        all = false;
    }
    // HasAll comes before all: the other way round, an earlier gap would keep this one out of the
    // log.
    return HasAll(store, {{L"lumora/ride", L"lumora/ride"}}) && all;
}

} // namespace

bool ParseControlXml(const std::wstring& text)
{
    if (text.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Пустая управляющая посылка";
        return false;
    }
    if (text.front() != L'<' && text.front() != L'{')
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Неопознанный формат управляющей посылки";
        return false;
    }
    const bool xml = text.front() == L'<';
    VMultiData store;
    if (!(xml ? store.ImportXml(text) : store.ImportJson(text)))
    {
        VLogStream(LOG_LEVEL_ERROR) << store.GetString(L"<errorMessage>", std::wstring());
        return false;
    }
    return xml ? CheckXml(store) : CheckTree(store);
}

/*
 * Translates between graph type names and their titles through one table held as two parallel
 * vectors. GetTable builds it on the first call; the public methods either return a whole column
 * or run Lookup, which searches one column and answers from the other. The results are references
 * into the table, so callers can hold them without copying until static objects are destroyed at
 * exit.
 */
#include "uilib/charts/graphtyperegistry.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace
{

// Entry i of names and entry i of titles come from the same row, so both must have equal length.
// Nothing fills notFound; it gives Lookup something to refer to when no key matches.
struct VGraphTypeTable
{
    std::vector<std::wstring> names;
    std::vector<std::wstring> titles;
    std::wstring notFound;
};

const VGraphTypeTable& GetTable()
{
    static const VGraphTypeTable table = [] {
        // The row order is the order GetNames and GetTitles return. A repeated name or title would
        // be found only in its first row.
        const std::pair<const wchar_t*, const wchar_t*> rows[] = {
            {L"CONSTANT", L"Константа"},
            {L"RANGE", L"Диапазон"},
            {L"LINE", L"Линия"},
            {L"SPLINE", L"Сплайн"},
            {L"POINT", L"Точки"},
            {L"POINT_LINE", L"Точки соединенные линиями"},
            {L"PICTURES", L"Изображения"},
            {L"BARCHART", L"Гистограмма"},
            {L"SQUARE", L"Прямоугольная область"},
            {L"STICK", L"Вертикальные линии"},
            {L"POINT_STICK", L"Вертикальные линии с точками"},
            {L"XMARK", L"Метки"},
            {L"XLINE", L"Границы"},
            {L"XTEXT", L"Текст на оси X"},
            {L"SECTION", L"Участки"},
            {L"PROF_OBJECTS", L"Объекты на профиле"},
            {L"SLOPE", L"Уклоны"},
            {L"KM", L"Значки километров"},
            {L"BRIDGES", L"Мосты"},
            {L"TUNNELS", L"Тоннели"},
            {L"CROSSINGS", L"Переезды"},
            {L"BUTTSTRAP", L"Накладки"},
            {L"LONG_RAILS", L"Плети бесстыкового пути"},
        };
        VGraphTypeTable built;
        for (const auto& [name, title] : rows)
        {
            built.names.emplace_back(name);
            built.titles.emplace_back(title);
        }
        return built;
    }();
    return table;
}

// The text of the other column in the first row whose text in one column equals the key.
const std::wstring& Lookup(const std::vector<std::wstring>& keys, const std::vector<std::wstring>& values,
                           const std::wstring& key)
{
    const auto found = std::find(keys.begin(), keys.end(), key);
    // GetTitle(L"LINE") finds position 2 in names and returns titles[2], L"Линия".
    return found == keys.end() ? GetTable().notFound : values[static_cast<std::size_t>(found - keys.begin())];
}

} // namespace

const std::wstring& VGraphTypeRegistry::GetTitle(const std::wstring& name)
{
    return Lookup(GetTable().names, GetTable().titles, name);
}

const std::wstring& VGraphTypeRegistry::GetName(const std::wstring& title)
{
    return Lookup(GetTable().titles, GetTable().names, title);
}

const std::vector<std::wstring>& VGraphTypeRegistry::GetNames()
{
    return GetTable().names;
}

const std::vector<std::wstring>& VGraphTypeRegistry::GetTitles()
{
    return GetTable().titles;
}

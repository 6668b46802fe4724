/*
 * Writes the objects of an interval as comma-separated text under a heading line. The whole text
 * is built in memory before the file is touched, so an exception while reading the rows leaves no
 * partial file. The provider's indices serve directly as row numbers, so point i and row i must be
 * the same object.
 */
#include "grlib/providers/objectscsv.h"

#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/platform/atomicfile.h"
#include "baselib/text/csvcell.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/calcoptions.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/dataprovider.h"

#include <iomanip>
#include <locale>
#include <sstream>

void SaveObjectsCsv(const VDataProvider& provider, const VIBDataHandlerParameter& rows, const VAprinfo& aprinfo,
                    const std::wstring& path, const VInterval& xInterval)
{
    // A profile of 12.347 is written as 12 with the option on and as 12.35 otherwise.
    const int profileDecimals =
        VSingleton<VCalcOptions>::Instance().GetOption(L"EXPORT_PROFILE_PRECISION_CM").IsYes() ? 0 : 2;
    std::wostringstream text;
    // A locale with a decimal comma or digit grouping would split one number into two cells.
    text.imbue(std::locale::classic());
    text << std::fixed << L"Координата, Км, М, Длина, Профиль, Тип, Сторона, Название\n";
    for (std::size_t i : provider.GetIndicesIn(xInterval))
    {
        const double x = provider.GetX(i);
        const VWayCoord coord = aprinfo.GetRealCoord(x);
        // A precision stays in force until the next one, so each number sets its own: coordinate
        // 1234.5 becomes 1234.50, length 25.4 becomes 25.
        text << std::setprecision(2) << x << L", " << coord.km << L", " << coord.m << L", " << std::setprecision(0)
             << provider.GetSizeX(i) << L", " << std::setprecision(profileDecimals) << provider.GetY(i) << L", "
             << rows.GetValue(i, 5).GetInt64() << L", " << rows.GetValue(i, 6).GetInt64() << L", "
             << CsvCell(rows.GetValue(i, 4).ToString(std::locale::classic()), L",") << L'\n';
    }
    if (!WriteFileAtomically(WStringToUtf8(path), WStringToUtf8(text.str())))
        throw VSimpleException(L"Не удалось открыть файл для записи", path, V_SOURCE);
}

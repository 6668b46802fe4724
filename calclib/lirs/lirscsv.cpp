#include "calclib/lirs/lirscsv.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/csvcell.h"
#include "baselib/text/numberlocale.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"

#include <algorithm>
#include <fstream>

VLIRS_CSV::VLIRS_CSV(VLIRS_PackageInfo& info, std::vector<std::wstring>& packageFiles, const std::string& workFolder,
                     const std::wstring& fileName, const std::wstring& errorSuffix, std::uint8_t span, float step)
    : windowFrames(static_cast<std::int16_t>(static_cast<float>(span) / step)), info(info), packageFiles(packageFiles),
      fileName(fileName), errorSuffix(errorSuffix), file(workFolder + WStringToUtf8(fileName))
{
    if (!file.Create())
        Fail();
    imbue(NumberLocale());
}

VLIRS_CSV::~VLIRS_CSV() = default;

void VLIRS_CSV::Fail() const
{
    throw VSimpleException(L"Ошибка", L"Не удалось создать файл " + fileName + errorSuffix, V_SOURCE);
}

void VLIRS_CSV::WriteHeader(const std::vector<std::wstring>& names)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        *this << (i ? L";" : L"") << names[i];
    *this << L'\n';
}

std::wstring VLIRS_CSV::Cell(const std::wstring& text)
{
    // Every line break becomes the table's own CR LF at the close; a Windows break or a lone CR
    // would leave a bare CR behind.
    std::wstring lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != L'\r')
            lines += text[i];
        else if (i + 1 == text.size() || text[i + 1] != L'\n')
            lines += L'\n';
    }
    return CsvCell(lines, L";");
}

void VLIRS_CSV::Close(const std::wstring& description)
{
    if (closed)
        return;
    const std::wstring text = str();
    std::wstring lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const wchar_t c : text)
    {
        if (c == L'\n')
            lines += L'\r';
        lines += c;
    }
    const std::string bytes = WStringToCp1251(lines);
    {
        std::ofstream out(file.GetPath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            Fail();
    }
    // Packed into the archive at once, which is flushed itself.
    if (!file.Commit(VFileReplacement::VDurability::IN_PLACE))
        Fail();
    closed = true;
    packageFiles.push_back(fileName);
    const std::size_t dot = fileName.rfind(L".csv");
    info.AddFile(fileName, description,
                 dot != std::wstring::npos && dot + 4 == fileName.size() ? fileName.substr(0, dot) : fileName);
}

void VLIRS_CSV::WriteCheckedValue(VDataSet& dataSet, std::int32_t code, std::size_t frame, std::uint8_t decimals,
                                  bool endOfLine)
{
    if (VDataSet::IsVParameterCode(code) && dataSet.IsLoaded(code))
    {
        const VParameter& parameter = dataSet.GetParameter(code);
        const std::size_t count = parameter.GetCount();
        const std::size_t window = static_cast<std::size_t>(windowFrames);
        if (frame < count)
        {
            const std::size_t from = frame > window ? frame - window : 0;
            const std::size_t to = std::min(frame + window, count - 1);
            if (parameter.GetCorruptCount(from, to) == 0)
                *this << FixedText(parameter.GetItem(frame), decimals);
        }
    }
    *this << (endOfLine ? L"\n" : L";");
}

std::wstring FormatLatLonAlt(const VGpsPoint& point, bool trailingSeparator)
{
    constexpr double pi = 3.141592653589793;
    // Written on every row of the per-metre tables: no format object.
    std::string text;
    const auto angle = [&text](bool present, double radians)
    {
        if (present && radians != 0)
            text += ClassicFixedText(radians * 180 / pi, 6) + ';';
        else
            text += "0;";
    };
    angle(point.hasLatitude, point.latitude);
    angle(point.hasLongitude, point.longitude);
    text += point.hasAltitude ? ClassicFixedText(point.altitude, 6) : std::string("0");
    if (trailingSeparator)
        text += ';';
    return std::wstring(text.begin(), text.end());
}

std::wstring FixedText(double value, int decimals)
{
    const std::string text = ClassicFixedText(value, decimals);
    return std::wstring(text.begin(), text.end());
}

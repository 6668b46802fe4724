#include "uilib/corrections/correctionfile.h"

#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/files/filename.h"

std::wstring LoadCorrectionData(VDataSet& dataSet, const std::wstring& fileName)
{
    if (dataSet.GetFileName().GetPath() != VFileName(fileName).GetPath())
        dataSet.Open(VFileName(fileName), 1);
    if (!dataSet.Load(OVRS3))
        return L"Не удалось загрузить отступления (расшифровка версии 3) из файла";
    if (!dataSet.Load(APRINFO_2))
        return L"Не удалось загрузить априорную информацию из файла";
    for (const std::int32_t code : {ABS_COORD, DPP, GPS_LATITUDE, GPS_LONGITUDE, GPS_ALTITUDE, HISTORY})
        dataSet.Load(code);
    return std::wstring();
}

std::wstring SaveCorrections(VDataSet& dataSet, const std::vector<std::wstring>& changeLog)
{
    dataSet.MarkChanged(OVRS3);
    for (const std::wstring& line : changeLog)
    {
        if (!dataSet.AddHistoryRecord(L"Коррекция отступления: " + line))
            return dataSet.GetLastError();
    }
    dataSet.MarkChanged(HISTORY);
    if (!dataSet.Save())
        return dataSet.GetLastError();
    return std::wstring();
}

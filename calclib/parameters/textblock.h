#pragma once

#include "calclib/parameters/templateparameter.h"

#include <cstdint>
#include <string>

class VBaseDataFile;

// A text kept as a block of a trip data file: the comment (block type 133) and the options
// (block type 221) of a trip. The text counts as loaded when it is not empty, so an empty text
// is read again by the next load. Stored as UTF-8 followed by one NUL (CP1251 from older
// writers is read too).
class VTextBlock
{
public:
    // True when the text is not empty already, or when the first block of the type was read
    // now (its bytes up to the first NUL); otherwise false with the block's status.
    bool Load(VBaseDataFile& file, std::int32_t blockType);
    // Writes the text as the block of the type in place of the earlier one; false, with the
    // status "Не удалось записать блок в файл", when that fails.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
    // An empty text, status "Загрузка не производилась".
    void Clear();

    bool IsLoaded() const { return !text.empty(); }
    const std::wstring& GetText() const { return text; }
    void SetText(const std::wstring& value) { text = value; }
    const std::wstring& GetStatus() const { return status; }

private:
    std::wstring text;
    std::wstring status = parameterNotLoadedStatus;
};

#include "keeper/fuzz/rmnktablefuzz.h"

#include "baselib/core/exception.h"
#include "keeper/fuzz/packageinput.h"
#include "keeper/imports/rmnktablereader.h"

#include <memory>
#include <string>

namespace {

// The ID of each row to the end; a failure when a property breaks.
std::string WalkRows(VRmnkTableReader& reader, std::size_t mostRows, std::vector<std::wstring>& ids)
{
    if (!reader.IsValid())
        return "";
    do
    {
        ids.push_back(reader.GetValue(L"ID"));
        if (reader.GetValue(L"\x2205") != L"NULL")
            return "a missing field is not NULL";
        if (ids.size() > mostRows)
            return "more rows than elements";
    } while (reader.Next());
    if (reader.Next() || reader.GetValue(L"ID") != L"NULL")
        return "a row after the last";
    return "";
}

} // namespace

VFuzzOutcome FuzzRmnkTable(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzChecks("the РМН-К table export", [&](VFuzzOutcome& outcome) {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        const VPackageInput input("rmnktable");
        const std::wstring path = input.Write("kv_str.xml", bytes);
        for (const std::wstring rowName : {L"", L"STR"})
        {
            std::unique_ptr<VRmnkTableReader> reader;
            try
            {
                reader = std::make_unique<VRmnkTableReader>(path, rowName);
            }
            catch (const VException& e)
            {
                if (e.GetMessage() != L"Ошибка разбора XML" || e.GetDetails() != L"Ошибка разбора файла " + path)
                    outcome.failure = "another failure than the parse failure";
                outcome.reached.insert("refused");
                return;
            }
            std::vector<std::wstring> first;
            outcome.failure = WalkRows(*reader, MostRows(bytes), first);
            if (!outcome.failure.empty())
                return;
            if (reader->Rewind() != reader->IsValid() || reader->Rewind() != !first.empty())
            {
                outcome.failure = "Rewind and the rows disagree";
                return;
            }
            std::vector<std::wstring> again;
            outcome.failure = WalkRows(*reader, MostRows(bytes), again);
            if (!outcome.failure.empty())
                return;
            if (again != first)
            {
                outcome.failure = "read again the rows differ";
                return;
            }
            if (!first.empty())
                outcome.reached.insert(rowName.empty() ? "recordset rows" : "objects rows");
        }
        outcome.reached.insert("opened");
    });
}

std::vector<VFuzzSeed> MakeRmnkTableSeeds()
{
    return {
        {"recordset.xml", "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" xmlns:rs=\"urn:schemas-microsoft-com:rowset\" "
                          "xmlns:z=\"#RowsetSchema\"><s:Schema id=\"RowsetSchema\"/><rs:data><z:row ID=\"1\" NAME=\"a\"/>"
                          "<!-- c --><z:row ID=\"2\"/></rs:data></xml>"},
        {"no-rs-data.xml", "<xml><s:Schema/><z:row ID=\"1\"/></xml>"},
        {"objects.xml", "<objects dor=\"17\"><STR ID=\"3\"/><str/></objects>"},
        {"broken.xml", "<xml><rs:data><z:row ID=\"1\"/>"},
    };
}

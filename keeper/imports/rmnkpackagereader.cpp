/*
 * Walks the rows of one table whose export is split over numbered XML parts, with one part loaded
 * and earlier parsed parts held for another walk. LoadPart swaps the documents, ReadHeader checks
 * that the part belongs at its place and puts row on its first element, and Next goes along the
 * siblings and then to the next part. row points into the loaded document, so it is cleared before
 * the document changes. The field getters read the current row through FindField. When Next gives
 * false, valid tells the end of the table from a part that failed.
 */
#include "keeper/imports/rmnkpackagereader.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "keeper/imports/packagedocument.h"
#include "keeper/imports/packagefiles.h"

#include <libxml/tree.h>

#include <boost/format.hpp>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

const wchar_t ROOT_NAME[] = L"objects";

// A missing attribute and one that does not parse as an integer both give none, so ReadHeader
// rejects them alike.
std::optional<std::int32_t> DecimalAttribute(const xmlNode* element, const char* name)
{
    const std::optional<std::string> text = AttributeText(element, name);
    int value = 0;
    if (!text || !TryParseInt(Utf8ToWString(*text), value))
        return std::nullopt;
    return value;
}

std::wstring TextAttribute(const xmlNode* element, const char* name)
{
    return Utf8ToWString(AttributeText(element, name).value_or(""));
}

} // namespace

VRmnkPackageReader::VRmnkPackageReader(const std::wstring& folder, const std::wstring& table) :
    table(table),
    tablePath(FromFsPath(ToFsPath(folder) / ToFsPath(table)))
{
    // Loads the first part at once, so a valid new reader already stands on its first row.
    Rewind();
}

// The number counts from zero and is padded to two digits: 0 gives "<table>.00.xml", 11 gives
// "<table>.11.xml" and 100 gives "<table>.100.xml".
std::wstring VRmnkPackageReader::PartPath(int number) const
{
    return Utf8ToWString((boost::format("%s.%02d.xml") % WStringToUtf8(tablePath) % number).str());
}

// Files the loaded document under the number in part, so it must run before LoadPart changes part.
// After a failed load there is no document and nothing to keep.
void VRmnkPackageReader::KeepLoadedPart()
{
    if (!document)
        return;
    const std::size_t at = static_cast<std::size_t>(part);
    // keptTotal counts the kept parts without the loaded one. With a bound of 256 MiB, 200 kept
    // and 100 loaded, the sum of 300 is too much and the loaded part is dropped; a later walk
    // parses it again.
    if (keptTotal + documentSize > GetPackageSizeBound())
    {
        document.reset();
        return;
    }
    if (kept.size() <= at)
    {
        kept.resize(at + 1);
        keptSizes.resize(at + 1);
    }
    kept[at] = std::move(document);
    keptSizes[at] = documentSize;
    keptTotal += documentSize;
}

bool VRmnkPackageReader::LoadPart(int number)
{
    // The old document may be freed or moved away below, and row would then point into a part that
    // is no longer the loaded one.
    row = nullptr;
    KeepLoadedPart();
    const std::size_t at = static_cast<std::size_t>(number);
    if (at < kept.size() && kept[at])
    {
        // A kept part is taken out, not copied, so its size leaves the kept total. Rewind within
        // the first part thus stores it and takes it straight back without parsing.
        document = std::move(kept[at]);
        documentSize = keptSizes[at];
        keptTotal -= documentSize;
    }
    else
    {
        documentSize = 0;
        document = LoadPackageDocument(PartPath(number), &documentSize);
        // The loaded part and the kept ones together stay within the bound of one file: the
        // last kept go first, the walk after a Rewind needs the first ones first.
        for (std::size_t last = kept.size(); last > 0 && keptTotal + documentSize > GetPackageSizeBound(); --last)
            if (kept[last - 1])
            {
                // With a bound of 256 MiB, three kept parts of 80 and a new one of 60 make 300;
                // dropping the last kept part leaves 220 and the loop stops.
                kept[last - 1].reset();
                keptTotal -= keptSizes[last - 1];
            }
    }
    // Set even when loading failed; the empty document then keeps KeepLoadedPart from storing
    // anything under this number.
    part = number;
    return document != nullptr;
}

// Returns whether the first part could be loaded, not whether its header is right: that goes into
// valid alone.
bool VRmnkPackageReader::Rewind()
{
    packageCount = 0;
    if (!LoadPart(0))
    {
        valid = false;
        return false;
    }
    valid = ReadHeader();
    return true;
}

// Fails with row still null, so after a bad header Next gives false and FindField finds nothing.
bool VRmnkPackageReader::ReadHeader()
{
    row = nullptr;
    if (!document)
        return false;
    xmlNode* root = xmlDocGetRootElement(document.get());
    if (!HasName(root, ROOT_NAME))
        return false;
    versionBpd = TextAttribute(root, "version_bpd");
    dor = TextAttribute(root, "dor");
    const std::optional<std::int32_t> num = DecimalAttribute(root, "package_num");
    const std::optional<std::int32_t> count = DecimalAttribute(root, "package_count");
    if (!num || !count)
        return false;
    // A part must name its own place in the table: one that names another (a copied header)
    // would skip parts or load the same part again without end.
    const bool continuation = part > 0;
    // File numbers count from 0 and package_num from 1: the part ".01" must say 2, and if the
    // first part announced 3 parts it must say 3 as well. The first part has no earlier count to
    // match.
    if (*num != part + 1 || *num > *count || (continuation && *count != packageCount))
        return false;
    packageNum = *num;
    packageCount = *count;
    // Only the first element's name is compared with the table; Next takes the later ones without
    // this test.
    xmlNode* first = ElementFrom(root->children);
    if (!HasName(first, table))
        return false;
    row = first;
    return LoadRowAttributes();
}

bool VRmnkPackageReader::LoadRowAttributes()
{
    return row != nullptr;
}

bool VRmnkPackageReader::Next()
{
    if (row == nullptr)
        return false;
    if (xmlNode* next = ElementFrom(row->next))
    {
        row = next;
        return LoadRowAttributes();
    }
    if (packageNum >= packageCount)
        return false;
    // packageNum is the one-based number of the current part and so the zero-based number of the
    // next file. The path is built now because ReadHeader overwrites packageNum before the second
    // message.
    const std::wstring path = PartPath(packageNum);
    if (!LoadPart(packageNum))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить файл " << path;
        // Clearing valid marks the walk as broken off; at the regular end of the table above it
        // stays true.
        valid = false;
        return false;
    }
    valid = ReadHeader();
    if (!valid)
        VLogStream(LOG_LEVEL_ERROR) << L"Файл " << path << L" не продолжает таблицу " << table << L": неверный заголовок";
    return valid;
}

std::optional<std::string> VRmnkPackageReader::FindField(std::string name, bool lowerCase) const
{
    if (row == nullptr)
        return std::nullopt;
    // Only the name asked for is lowered, and only its ASCII letters: "PUTGL_ID" looks for the
    // attribute "putgl_id". The attribute names in the file are matched as they are.
    if (lowerCase)
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return AttributeText(row, name);
}

// The form for required fields: the name is matched in its exact case, and a missing field or the
// lack of a current row throws.
std::wstring VRmnkPackageReader::GetField(const std::wstring& name) const
{
    const std::optional<std::string> value = FindField(WStringToUtf8(name), false);
    if (!value)
        throw std::out_of_range("the row has no field " + WStringToUtf8(name));
    return Utf8ToWString(*value);
}

std::wstring VRmnkPackageReader::GetNumberText(const std::wstring& name) const
{
    return FirstCommaAsPoint(GetField(name));
}

std::wstring VRmnkPackageReader::GetField(const std::wstring& name, const std::wstring& defaultValue, bool lowerCase) const
{
    const std::optional<std::string> value = FindField(WStringToUtf8(name), lowerCase);
    return value ? Utf8ToWString(*value) : defaultValue;
}

// The overload for a narrow name lowers it in every case, unlike the wide one, where the caller
// decides.
std::wstring VRmnkPackageReader::GetField(const std::string& name, const std::wstring& defaultValue) const
{
    const std::optional<std::string> value = FindField(name, true);
    return value ? Utf8ToWString(*value) : defaultValue;
}

// The default passes through the comma change too, so "0,5" given as default comes back as "0.5".
std::wstring VRmnkPackageReader::GetNumber(const std::wstring& name, const std::wstring& defaultValue, bool lowerCase) const
{
    return FirstCommaAsPoint(GetField(name, defaultValue, lowerCase));
}

std::uint64_t CountRmnkPackageRows(const std::wstring& folder, const std::wstring& table)
{
    VRmnkPackageReader reader(folder, table);
    if (!reader.IsValid())
        return 0;
    std::uint64_t rows = 0;
    // A valid reader already stands on a row, so counting comes before the first Next. Each part
    // is loaded in turn, and the rows met before a part that fails stay in the count.
    do
        ++rows;
    while (reader.Next());
    return rows;
}

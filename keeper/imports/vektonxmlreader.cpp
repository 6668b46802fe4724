#include "keeper/imports/vektonxmlreader.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/xml/xmlerrorreason.h"
#include "grlib/reports/substlist.h"
#include "keeper/imports/packagefiles.h"

#include <boost/algorithm/string/replace.hpp>
#include <libxml/parser.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace {

// Never XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_HUGE: a package must not reach the
// network or local files, nor expand entities.
constexpr int PARSE_OPTIONS = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
constexpr int PARSE_PIECE = 16 * 1024;
// The depths of the parser's elements: the root, the rows, the fields of a row in child elements.
constexpr int ROOT_DEPTH = 1;
constexpr int ROW_DEPTH = 2;
constexpr int FIELD_DEPTH = 3;
// The key of a namespace declaration among the field names: no name of the parser's dictionary.
const xmlChar NAMESPACE_DECLARATION[] = "xmlns";

const std::wstring UNREADABLE = L"файл не читается";

// The file's bytes up to the package bound: more counts as a read error, so a file that grows
// after its size was checked is still refused.
class VBoundedInput
{
public:
    explicit VBoundedInput(const std::wstring& path) :
        stream(ToFsPath(path), std::ios::binary), left(GetPackageSizeBound())
    {
    }

    bool IsOpen() const { return stream.is_open(); }

    // The count of bytes read into the buffer, 0 at the end, -1 on an error or over the bound.
    int Read(char* buffer, int size)
    {
        stream.read(buffer, size);
        const std::streamsize count = stream.gcount();
        if (stream.bad() || static_cast<std::uint64_t>(count) > left)
            return -1;
        left -= static_cast<std::uint64_t>(count);
        return static_cast<int>(count);
    }

private:
    std::ifstream stream;
    std::uint64_t left;
};

// The values of a package are mostly digits and codes: ASCII text is widened within the room the
// target already has, without the new string of a conversion (assign from narrow iterators would
// build one).
void AssignUtf8(std::wstring& target, std::string_view text)
{
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    {
        target = Utf8ToWString(std::string(text));
        return;
    }
    target.resize(text.size());
    std::copy(text.begin(), text.end(), target.begin());
}

std::string QualifiedName(const xmlChar* localName, const xmlChar* prefix)
{
    std::string name = reinterpret_cast<const char*>(localName);
    if (prefix != nullptr)
        name = reinterpret_cast<const char*>(prefix) + (":" + name);
    return name;
}

// The value of an attribute as the parser gives it (five pointers an attribute: local name,
// prefix, namespace, value and its end), through the scratch string of the caller.
void AssignAttributeValue(std::wstring& target, const xmlChar* const* attribute, std::string& scratch)
{
    const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                 static_cast<std::size_t>(attribute[4] - attribute[3]));
    if (value.find('&') == std::string_view::npos)
    {
        AssignUtf8(target, value);
        return;
    }
    // Without its entities replaced the parser keeps an ampersand as its reference, the only one
    // left in a file that declares no entity.
    scratch.assign(value);
    boost::algorithm::replace_all(scratch, "&#38;", "&");
    AssignUtf8(target, scratch);
}

std::wstring ErrorText(const xmlError* error)
{
    return L"строка " + std::to_wstring(error->line) + L", столбец " + std::to_wstring(error->int2) + L": " +
           XmlErrorReason(*error);
}

// Names looked up as the views the callers give.
struct VNameHash
{
    using is_transparent = void;
    std::size_t operator()(std::wstring_view name) const { return std::hash<std::wstring_view>{}(name); }
};

struct VParserFree
{
    void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};

} // namespace

// libxml2's push parser fed the file a piece at a time through its SAX2 handler, which builds no
// nodes. What it meets at the depth of the rows it keeps as rows of fields, when it is made to; a
// check keeps nothing but the count.
class VVektonXmlPass
{
public:
    // What a pass keeps of each row.
    enum class VKeep
    {
        NOTHING,
        ATTRIBUTES,
        ELEMENTS,
    };

    // only: of the attributes just these names (none: all of them).
    VVektonXmlPass(const std::wstring& path, VKeep keep, const std::vector<std::string>* only = nullptr) :
        keep(keep), only(only), input(path)
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(ToFsPath(path), error);
        if (error || !input.IsOpen())
        {
            openProblem = UNREADABLE;
            return;
        }
        if (size > GetPackageSizeBound())
        {
            openProblem = TooLarge();
            return;
        }
        const int count = input.Read(piece.data(), PARSE_PIECE);
        if (count <= 0)
        {
            openProblem = count < 0 ? TooLarge() : L"файл пуст";
            return;
        }
        xmlSAXHandler handler{};
        handler.initialized = XML_SAX2_MAGIC;
        handler.internalSubset = RefuseDocumentType;
        handler.startElementNs = Start;
        handler.endElementNs = End;
        handler.characters = Text;
        // Blanks are text like any other: a field of blanks keeps them.
        handler.ignorableWhitespace = Text;
        handler.cdataBlock = CData;
        handler.comment = Comment;
        handler.processingInstruction = Instruction;
        // The handler's context is the parser, whose private part is the pass.
        handler.serror = KeepFirstError;
        parser.reset(xmlCreatePushParserCtxt(&handler, nullptr, piece.data(), count, ToNativePath(path).c_str()));
        if (!parser)
        {
            openProblem = UNREADABLE;
            return;
        }
        parser->_private = this;
        xmlCtxtUseOptions(parser.get(), PARSE_OPTIONS);
    }

    VVektonXmlPass(const VVektonXmlPass&) = delete;
    VVektonXmlPass& operator=(const VVektonXmlPass&) = delete;

    // Parses the next piece of the file: false once it is all parsed, or it cannot be or breaks.
    bool Parse()
    {
        if (!parser || finished || IsBroken())
            return false;
        const int count = input.Read(piece.data(), PARSE_PIECE);
        if (count < 0)
            readFailed = true;
        else
            xmlParseChunk(parser.get(), piece.data(), count, count == 0 ? 1 : 0);
        finished = count <= 0;
        return !finished && !IsBroken();
    }

    // Why the file is not one well-formed document without a document type, so far as it is
    // parsed; empty when it is.
    std::wstring Fault() const
    {
        if (!openProblem.empty())
            return openProblem;
        if (readFailed)
            return TooLarge();
        if (declaresType)
            return L"файл объявляет тип документа (DOCTYPE)";
        if (!parser->wellFormed)
            return error.empty() ? ErrorText(&parser->lastError) : error;
        return L"";
    }

    bool IsBroken() const { return !openProblem.empty() || readFailed || declaresType || !parser->wellFormed; }

    bool HasRoot() const { return rootSeen; }
    bool HasRootEnded() const { return rootEnded; }
    const std::string& GetRootName() const { return rootName; }
    const std::wstring& GetVersionDate() const { return versionDate; }
    // The elements met at the depth of the rows, and the name of the first.
    std::uint32_t GetRowCount() const { return rows; }
    const std::string& GetFirstRowName() const { return firstRowName; }

    // Whether a whole row is there to be passed.
    bool HasRow() const { return currentRow < completeRows; }
    // The field of the current row (of a repeated name the first); none when it has none.
    const std::wstring* Field(std::wstring_view name) const
    {
        if (!HasRow())
            return nullptr;
        const std::size_t start = rowStarts[currentRow];
        const std::size_t end = currentRow + 1 < rowStarts.size() ? rowStarts[currentRow + 1] : fieldCount;
        // A step asks for a row's fields mostly in the order the file gives them: the one after the
        // field found last is tried first, by its text, before the name is hashed. Only among
        // attributes, whose names a well-formed row never repeats.
        const std::size_t next = start + lastPlace + 1;
        if (keep == VKeep::ATTRIBUTES && next < end && *names[fields[next].name] == name)
        {
            ++lastPlace;
            return &fields[next].value;
        }
        // A name no row has had so far the current one has not either.
        const auto known = nameIndices.find(name);
        if (known == nameIndices.end())
            return nullptr;
        for (std::size_t f = start; f < end; ++f)
            if (fields[f].name == known->second)
            {
                lastPlace = f - start;
                return &fields[f].value;
            }
        return nullptr;
    }
    // Passes the current row. Once every whole row is passed their slots are taken again from the
    // first, the row still being read moved before them.
    void PassRow()
    {
        if (!HasRow() || ++currentRow < completeRows)
            return;
        const std::size_t kept = completeRows < rowStarts.size() ? rowStarts[completeRows] : fieldCount;
        std::rotate(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(kept),
                    fields.begin() + static_cast<std::ptrdiff_t>(fieldCount));
        fieldCount -= kept;
        const bool reading = completeRows < rowStarts.size();
        rowStarts.assign(reading ? 1 : 0, 0);
        completeRows = 0;
        currentRow = 0;
    }

private:
    // A field of a row: its name as an index into the names, and its value.
    struct VField
    {
        std::size_t name;
        std::wstring value;
    };

    // The first text of a field in child elements: a row in the parser's tree would keep the
    // element's first text or CDATA node, into which the parser's pieces of one kind run.
    enum class VText
    {
        NONE,
        TEXT,
        CDATA,
        DONE,
    };

    static VVektonXmlPass& Of(void* context) { return *static_cast<VVektonXmlPass*>(static_cast<xmlParserCtxtPtr>(context)->_private); }

    std::wstring TooLarge() const { return L"файл больше " + std::to_wstring(GetPackageSizeBound()) + L" байт"; }

    // The index of a name, by the parser's dictionary, in which one name is one pointer. The rows
    // of a file name the same fields in the same order: the key after the one before is tried
    // first.
    std::size_t NameOf(const xmlChar* localName, const xmlChar* prefix)
    {
        const std::pair<const xmlChar*, const xmlChar*> key{localName, prefix};
        if (lastKey + 1 < nameKeys.size() && nameKeys[lastKey + 1] == key)
            return keyNames[++lastKey];
        const auto found = std::find(nameKeys.begin(), nameKeys.end(), key);
        lastKey = static_cast<std::size_t>(found - nameKeys.begin());
        if (found != nameKeys.end())
            return keyNames[lastKey];
        // A declaration is named "xmlns" or "xmlns:<prefix>".
        const std::string name = localName != NAMESPACE_DECLARATION ? QualifiedName(localName, prefix)
                                 : prefix != nullptr                 ? QualifiedName(prefix, NAMESPACE_DECLARATION)
                                                                     : QualifiedName(NAMESPACE_DECLARATION, nullptr);
        // Two keys of one name share its index.
        const auto [named, added] = nameIndices.emplace(Utf8ToWString(name), wanted.size());
        if (added)
        {
            wanted.push_back(only == nullptr || std::find(only->begin(), only->end(), name) != only->end());
            names.push_back(&named->first);
        }
        nameKeys.push_back(key);
        keyNames.push_back(named->second);
        return named->second;
    }

    // A new field of the row being read, its value to be written by the caller.
    std::wstring& AddField(std::size_t name)
    {
        if (fieldCount == fields.size())
            fields.emplace_back();
        VField& field = fields[fieldCount++];
        field.name = name;
        return field.value;
    }

    void StartRow(int namespaceCount, const xmlChar** namespaces, int attributeCount, const xmlChar** attributes)
    {
        rowStarts.push_back(fieldCount);
        if (keep == VKeep::ELEMENTS)
            return;
        // The namespaces the row declares come first, as a tree's reader gives them.
        for (int n = 0; n < namespaceCount; ++n)
        {
            const xmlChar* uri = namespaces[2 * n + 1];
            const std::size_t name = NameOf(NAMESPACE_DECLARATION, namespaces[2 * n]);
            if (wanted[name])
                AssignUtf8(AddField(name), uri != nullptr ? reinterpret_cast<const char*>(uri) : "");
        }
        for (int a = 0; a < attributeCount; ++a)
        {
            const xmlChar* const* attribute = attributes + 5 * a;
            const std::size_t name = NameOf(attribute[0], attribute[1]);
            if (wanted[name])
                AssignAttributeValue(AddField(name), attribute, scratch);
        }
        ++completeRows;
    }

    static void Start(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int namespaceCount,
                      const xmlChar** namespaces, int attributeCount, int, const xmlChar** attributes)
    {
        VVektonXmlPass& pass = Of(context);
        const int depth = ++pass.depth;
        if (depth == ROOT_DEPTH)
        {
            pass.rootSeen = true;
            pass.rootName = QualifiedName(localName, prefix);
            for (int a = 0; a < attributeCount; ++a)
                if (attributes[5 * a + 1] == nullptr &&
                    std::strcmp(reinterpret_cast<const char*>(attributes[5 * a]), "VersionDate") == 0)
                {
                    AssignAttributeValue(pass.versionDate, attributes + 5 * a, pass.scratch);
                    break;
                }
            return;
        }
        if (depth == ROW_DEPTH)
        {
            if (++pass.rows == 1)
                pass.firstRowName = QualifiedName(localName, prefix);
            if (pass.keep != VKeep::NOTHING)
                pass.StartRow(namespaceCount, namespaces, attributeCount, attributes);
            return;
        }
        if (pass.keep != VKeep::ELEMENTS)
            return;
        if (depth == FIELD_DEPTH)
        {
            pass.AddField(pass.NameOf(localName, prefix)).clear();
            pass.text = VText::NONE;
        }
        else
            pass.EndText();
    }

    static void End(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        VVektonXmlPass& pass = Of(context);
        const int depth = pass.depth--;
        if (depth == ROOT_DEPTH)
            pass.rootEnded = true;
        else if (depth == ROW_DEPTH && pass.keep == VKeep::ELEMENTS)
            ++pass.completeRows;
    }

    // A field's first text ends at any other node within its element.
    void EndText()
    {
        if (text != VText::NONE)
            text = VText::DONE;
    }

    void AddText(const xmlChar* characters, int length, VText kind)
    {
        if (keep != VKeep::ELEMENTS || depth != FIELD_DEPTH)
            return;
        if (text == VText::NONE)
            text = kind;
        if (text != kind)
        {
            text = VText::DONE;
            return;
        }
        // The parser gives whole characters in each piece.
        std::wstring& value = fields[fieldCount - 1].value;
        const std::string piece(reinterpret_cast<const char*>(characters), static_cast<std::size_t>(length));
        value += Utf8ToWString(piece);
    }

    static void Text(void* context, const xmlChar* characters, int length) { Of(context).AddText(characters, length, VText::TEXT); }
    static void CData(void* context, const xmlChar* characters, int length) { Of(context).AddText(characters, length, VText::CDATA); }
    static void Comment(void* context, const xmlChar*) { Of(context).EndText(); }
    static void Instruction(void* context, const xmlChar*, const xmlChar*) { Of(context).EndText(); }

    static void KeepFirstError(void* context, xmlErrorPtr error)
    {
        auto* pass = static_cast<VVektonXmlPass*>(static_cast<xmlParserCtxtPtr>(context)->_private);
        if (error != nullptr && pass != nullptr && pass->error.empty())
            pass->error = ErrorText(error);
    }

    // The packages never declare a document type, and the entities it declares would be expanded
    // by whoever reads a value.
    static void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        Of(context).declaresType = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    }

    VKeep keep;
    const std::vector<std::string>* only;
    VBoundedInput input;
    std::string piece = std::string(PARSE_PIECE, '\0');
    std::unique_ptr<xmlParserCtxt, VParserFree> parser;
    std::wstring openProblem;
    bool readFailed = false;
    bool finished = false;
    bool declaresType = false;
    // The parser's first error: "строка <line>, столбец <column>: <text>".
    std::wstring error;
    // The depth of the element the parser is in, the root 1.
    int depth = 0;
    bool rootSeen = false;
    bool rootEnded = false;
    std::string rootName;
    std::wstring versionDate;
    std::uint32_t rows = 0;
    std::string firstRowName;
    // The parser's keys of the field names met, each once, with the index of their name. A step
    // asks for every field of every row by its name: the names are hashed to their index, which
    // tells whether a row keeps them.
    std::vector<std::pair<const xmlChar*, const xmlChar*>> nameKeys;
    std::vector<std::size_t> keyNames;
    std::size_t lastKey = 0;
    std::unordered_map<std::wstring, std::size_t, VNameHash, std::equal_to<>> nameIndices;
    // The names by their index (the map's keys, which stay where they are as it grows).
    std::vector<const std::wstring*> names;
    // The place in its row of the field Field found last.
    mutable std::size_t lastPlace = 0;
    std::vector<bool> wanted;
    // The rows parsed and not yet passed, one after the other in the first fieldCount slots; the
    // rest keep their room for the rows to come. A row starts at its entry of rowStarts; the first
    // completeRows are whole, the one after them may still be read.
    std::vector<VField> fields;
    std::size_t fieldCount = 0;
    std::vector<std::size_t> rowStarts;
    std::size_t completeRows = 0;
    std::size_t currentRow = 0;
    VText text = VText::NONE;
    std::string scratch;
};

namespace {

// Parses the whole file without keeping anything: empty when it is within the bound,
// well-formed and declares no document type; otherwise why not. Counts the root's child
// elements on the way, which are the rows of a valid file.
std::wstring PackageFault(const std::wstring& path, std::uint32_t& rows)
{
    VVektonXmlPass pass(path, VVektonXmlPass::VKeep::NOTHING);
    while (pass.Parse())
        ;
    const std::wstring fault = pass.Fault();
    if (fault.empty())
        rows = pass.GetRowCount();
    return fault;
}

} // namespace

VVektonXmlReader::VVektonXmlReader(const std::wstring& path, const std::wstring& rootName, const std::wstring& rowName,
                                   VVektonFields fields, VVektonFileCheck check) :
    path(path), rootName(rootName), rowName(rowName), fieldsIn(fields)
{
    const VPackageFile file = FindPackageFile(path);
    if (file.state != VPackageFileState::FOUND)
        return;
    this->path = file.path;
    if (check == VVektonFileCheck::WHOLE_FILE)
        problem = PackageFault(this->path, rowCount);
    wellFormed = problem.empty();
    if (wellFormed)
        ReadHeader();
}

VVektonXmlReader::~VVektonXmlReader() = default;

bool VVektonXmlReader::ReadHeader()
{
    onRow = false;
    valid = false;
    rowless = false;
    versionDate.clear();
    pass.reset();
    if (!wellFormed)
        return false;
    pass = std::make_unique<VVektonXmlPass>(
        path, fieldsIn == VVektonFields::ELEMENTS ? VVektonXmlPass::VKeep::ELEMENTS : VVektonXmlPass::VKeep::ATTRIBUTES);
    // Up to the first whole row, or the end of the root.
    while (!pass->HasRow() && !pass->HasRootEnded() && pass->Parse())
        ;
    problem = UNREADABLE;
    if (!pass->HasRoot())
        return false;
    const std::wstring root = Utf8ToWString(pass->GetRootName());
    if (!EqualNoCase(root, rootName))
    {
        problem = L"корневой элемент <" + root + L"> вместо <" + rootName + L">";
        return false;
    }
    versionDate = pass->GetVersionDate();
    if (pass->GetRowCount() == 0)
    {
        rowless = !pass->IsBroken();
        if (rowless)
            problem = L"нет ни одной записи <" + rowName + L">";
        return false;
    }
    const std::wstring first = Utf8ToWString(pass->GetFirstRowName());
    if (!EqualNoCase(first, rowName))
    {
        problem = L"первый элемент <" + first + L"> вместо <" + rowName + L">";
        return false;
    }
    if (!pass->HasRow())
        return false;
    problem.clear();
    onRow = true;
    valid = true;
    return true;
}

bool VVektonXmlReader::VisitRows(const std::vector<std::wstring>& names, const std::wstring& defaultValue,
                                 const std::function<void(const std::vector<std::wstring>&)>& visit) const
{
    if (!valid || fieldsIn != VVektonFields::ATTRIBUTES)
        return false;
    std::vector<std::string> utf8Names;
    for (const std::wstring& name : names)
        utf8Names.push_back(WStringToUtf8(name));
    VVektonXmlPass visiting(path, VVektonXmlPass::VKeep::ATTRIBUTES, &utf8Names);
    std::vector<std::wstring> values(names.size());
    for (bool more = true; more;)
    {
        more = visiting.Parse();
        for (; visiting.HasRow(); visiting.PassRow())
        {
            for (std::size_t n = 0; n < names.size(); ++n)
            {
                const std::wstring* value = visiting.Field(names[n]);
                values[n] = value != nullptr ? *value : defaultValue;
            }
            visit(values);
        }
    }
    return visiting.Fault().empty();
}

bool VVektonXmlReader::FillRows()
{
    while (!pass->HasRow() && pass->Parse())
        ;
    if (pass->HasRow())
        return true;
    // The file changed since it was checked.
    if (pass->IsBroken())
        valid = false;
    return false;
}

bool VVektonXmlReader::Next()
{
    if (!onRow)
        return false;
    pass->PassRow();
    onRow = FillRows();
    return onRow;
}

std::wstring VVektonXmlReader::GetField(std::wstring_view name, const std::wstring& defaultValue) const
{
    return std::wstring(GetFieldView(name, defaultValue));
}

std::wstring_view VVektonXmlReader::GetFieldView(std::wstring_view name, std::wstring_view defaultValue) const
{
    const std::wstring* value = onRow ? pass->Field(name) : nullptr;
    return value != nullptr ? std::wstring_view(*value) : defaultValue;
}

std::wstring VVektonXmlReader::GetNumberText(std::wstring_view name, const std::wstring& defaultValue) const
{
    return FirstCommaAsPoint(GetField(name, defaultValue));
}

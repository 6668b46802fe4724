#pragma once

#include "t6flib/files/filename.h"

#include <set>
#include <string>

// The comments the operator typed for model curves, remembered from one run of the program to the
// next in a text file (".curve_comments" in the configuration folder): one comment per line,
// written in UTF-8 and read as UTF-8 or CP1251. Several charts may hold a store of the same file
// at once; each writes back what the file holds by then together with its own new comments, so
// that none loses the others' comments.
class VCurveCommentStore
{
public:
    // Reads the file, whole lines of any length, empty lines left out; creates it empty when it
    // does not exist. A file that cannot be read or made gives no comments and a log warning.
    explicit VCurveCommentStore(const VFileName& file);
    // Save; a failure is a log warning, never an exception.
    ~VCurveCommentStore();
    VCurveCommentStore(const VCurveCommentStore&) = delete;
    VCurveCommentStore& operator=(const VCurveCommentStore&) = delete;

    // Sorted, without duplicates.
    const std::set<std::wstring>& GetComments() const { return comments; }
    bool IsEmpty() const { return comments.empty(); }
    // An empty comment is not kept; a line break or NUL inside one becomes a blank and a leading
    // byte order mark goes, since the file holds a comment per line.
    void Add(const std::wstring& comment);
    // When comments were added since the last save: the file's present lines and this store's
    // comments together replace the file, whole or not at all. A file that exists but cannot be
    // read is left as it is, since writing over it would drop its comments. False, with a log
    // warning naming the file, when the file was not written.
    bool Save();

    // The default file: ".curve_comments" in the configuration folder.
    static VFileName GetDefaultFile();
    // The comments of the file's bytes: its lines, each decoded on its own (UTF-8 or CP1251),
    // without the line end (LF or CR LF) and made comments as Add makes them, empty ones left out.
    static std::set<std::wstring> ParseComments(const std::string& bytes);
    // The file's bytes for the comments: a UTF-8 line each, in order. ParseComments reads them back
    // as they are.
    static std::string FormatComments(const std::set<std::wstring>& comments);

private:
    VFileName file;
    std::set<std::wstring> comments;
    bool added = false;
};

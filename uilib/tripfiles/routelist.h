#pragma once

#include "uilib/tripfiles/wayselection.h"

#include <cstdint>
#include <string>
#include <vector>

// The largest route file read: a route of a few hundred sections takes some tens of kilobytes.
inline constexpr std::uint64_t MAX_ROUTE_FILE_SIZE = 1024 * 1024;

// The routes of the user, each a named selection of way sections kept in one XML file of the routes
// folder. Routes stay in the order they were loaded, created or imported; an index is a position.
class VXMLRouteList
{
public:
    // Reads one route file and appends the route, without looking for one of the same name. On any
    // failure nothing is appended and the failure of ReadRouteFile propagates.
    void Load(const std::wstring& path);
    // Writes the route into the folder under the file name, or under its own file name when the
    // given one is empty; whole or not at all. False when the file could not be written.
    static bool Save(const std::wstring& folder, const VWaySelection& route, const std::wstring& fileName);

    // Appends a route of that name, without sections, of kind -1.
    void AddRoute(const std::wstring& name);
    // Appends a copy of the route as it is.
    void AddRoute(const VWaySelection& route);
    // The first route whose name equals the text exactly (letter case counts), else -1.
    std::int64_t FindRoute(const std::wstring& name) const;
    // The first route whose file would be the file of that name ("A/B" and "A_B" share one), else -1.
    std::int64_t FindRouteFile(const std::wstring& name) const;
    // Removes the route, the later ones moving down by one; an index past the end changes nothing.
    void DeleteRoute(std::uint64_t index);

    std::uint64_t GetCount() const { return routes.size(); }
    // Throw std::out_of_range for an index not below GetCount.
    const VWaySelection& At(std::uint64_t index) const;
    VWaySelection& At(std::uint64_t index);

private:
    std::vector<VWaySelection> routes;
};

// The file of a route: its name with each of \ / : * ? " < > | replaced by "_", then ".xml".
std::wstring RouteFileName(const std::wstring& routeName);

// Reads a route file of at most MAX_ROUTE_FILE_SIZE bytes, without a document type, external
// entities or network. A file that is missing, larger, unreadable or no XML document throws
// std::runtime_error "Неправильно составлен шаблон: <path> [file:line]" (a larger one with its own
// text before it); a kilometre or metre attribute that is no number throws boost::bad_lexical_cast.
// Children other than elements "section" are skipped; the sections come out in section order.
VWaySelection ReadRouteFile(const std::wstring& path);
// The bytes of a route file, bounded as ReadRouteFile reads them, with its failures.
std::string ReadRouteFileBytes(const std::wstring& path);
// The same over the bytes of a file, the path only naming it in the errors.
VWaySelection ReadRouteText(const std::string& bytes, const std::wstring& path);
// The file's bytes: the declaration, the root "route" with "name", one "section" per line indented
// by one space, the first section first and the others from the last to the second.
std::string WriteRouteText(const VWaySelection& route);

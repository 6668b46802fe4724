#pragma once

// The choice of the databases of a ride that a control message starts or redirects: every route
// fragment gets the database its a-priori information is loaded from, chosen from the database
// list of the car's computer by the identifier the message names or by the fragment's way, and
// the direction names of the fragments are read from those databases. Runs on the GUI thread
// under the control handler's progress window. Every candidate is opened with the product account
// and may take at most the connect timeout of the settings: one that takes longer counts as not
// matching, so that a server that does not answer cannot hold the program.

#include "t6flib/files/filename.h"
#include "uilib/databasedialogs/databasedescription.h"

#include <string>

class VIBDatabase;
class VProgressBox;
struct VLiveRideDescr;
struct VLiveRideSettings;
struct VLiveRouteFragment;

// What the choice needs of the program's main frame.
class VRideDatabaseHost
{
public:
    virtual ~VRideDatabaseHost() = default;

    // The database the operator selected.
    virtual VDatabaseDescription GetCurrentDatabase() const = 0;
    // The database list ".databases" of the configuration folder.
    virtual VFileName GetDatabaseListPath() const = 0;
    virtual VLiveRideSettings GetRideSettings() const = 0;
};

// The identifier a key-tree message gives: the databases are chosen by way.
inline constexpr wchar_t DEFAULT_DATABASE_ID[] = L"default";

// Gives every route fragment of the ride its database and direction name, and logs the choice.
// The identifier is the message's: empty (the current database for every fragment), "default"
// (by way) or a database identifier (the database holding it, else the current one; by way when
// the current one is empty).
void ChooseRideDatabases(const VRideDatabaseHost& host, VLiveRideDescr& ride, const std::wstring& databaseId,
                         VProgressBox& progress);

// Whether the database opens within the timeout and its identifier (srv_db_info) equals the text
// exactly; a database whose identifier cannot be read does not.
bool CheckDatabaseId(const VDatabaseDescription& description, const std::wstring& databaseId, int timeoutMs);
// Whether the database opens within the timeout and holds the fragment's way over its whole
// section.
bool CheckDatabaseSection(const VDatabaseDescription& description, const VLiveRouteFragment& fragment, int timeoutMs);
// Whether at least one way of the fragment's direction and number covers both whole kilometres of
// its section; a failed query is logged and counts as none.
bool CountWaysOfSection(VIBDatabase& database, const VLiveRouteFragment& fragment);

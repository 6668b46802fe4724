#pragma once

class VDatabaseDescription;
class VIBDatabase;

// Attaches the database of a ride's fragment or of a control message: the description's server
// and path (UTF-8) with the product account of DatabaseAccounts(), whose password is never logged
// or shown. The description carries no account of its own. Whether the database is connected
// afterwards; a connection that fails throws the connection layer's exception and leaves the
// database detached.
bool ConnectLiveDatabase(VIBDatabase& database, const VDatabaseDescription& description);

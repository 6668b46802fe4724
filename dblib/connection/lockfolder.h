#pragma once

#include <string>

// The lock folder of the embedded engine. Every process that opens a database file must keep its
// locks in the same folder as every other process on that file: processes with different lock
// folders do not see each other's locks and damage the file. The engine makes its lock files
// readable and writable by their owner and group only (mode 0660), so the accounts of one machine
// share a folder through a group: the package sets up SHARED_LOCK_FOLDER for group
// SHARED_LOCK_GROUP at every boot (tmpfiles.d, mode 2770, so that every file made there belongs
// to the group).

inline constexpr char SHARED_LOCK_FOLDER[] = "/run/sledix";
inline constexpr char SHARED_LOCK_GROUP[] = "sledix";
// The engine's own folder, where FIREBIRD_LOCK names none.
inline constexpr char ENGINE_LOCK_FOLDER[] = "/tmp/firebird";

// The lock folder of this process: the variable's value when it is set and not empty (the one
// value the machine or a test gives every Firebird process), else the shared folder when it is a
// folder, else the engine's own.
std::string ChooseLockFolder(const char* variableValue, const std::string& sharedFolder);

// Whether this process can keep its locks in the folder: empty when it can (the folder and every
// file in it readable and writable, or a missing folder that its parent lets the engine make),
// else what stops it and what to do, in the user's words.
std::wstring CheckLockFolder(const std::string& folder);

// Names the chosen folder to the engine (FIREBIRD_LOCK) for the life of the process.
void PrepareLockFolder();

// Whether a database or service name opens the embedded engine: a plain path (beginning with "/",
// or without the ":" of a host), or "service_mgr" alone; "host:path", "host/port:path" and
// "host:service_mgr" go to a server.
bool IsEmbeddedName(const std::string& name);

// After the embedded engine failed to open the name (IsEmbeddedName; a server's names need no
// lock folder here): a lock folder of the process that cannot be used throws VSimpleException
// "Нет доступа к папке блокировок Firebird." with CheckLockFolder's text and then the engine's
// words, when those name the folder (or none are given). Asked only after a failure: a lock file
// of another account for another database does not stop the engine, which opens only the files
// of the database it attaches.
void CheckEmbeddedLockFolder(const std::string& name, const std::wstring& engineWords = L"");

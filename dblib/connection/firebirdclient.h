#pragma once

#include <string>

// Makes the Firebird client of this process ready for its first call; every connection and
// service call runs it first (only the first run does anything):
// - FIREBIRD names the programs' engine configuration, written or refreshed here: a
//   firebird.conf with ServerMode = SuperClassic, so that several programs use one database file
//   at once, copies of the engine's character sets (the engine does not load them through a
//   linked folder) and links to its messages and plugin list. A FIREBIRD set before is replaced:
//   a program in another mode would hold a file alone and lock the others out.
// - FIREBIRD_LOCK names the lock folder (PrepareLockFolder): the one value the machine gives every
//   Firebird process when it is set, else the folder the package shares between the accounts of
//   group sledix, else Firebird's own (/tmp/firebird). Processes that use one file with different
//   lock folders do not see each other's locks and lose committed rows. An attachment of the
//   embedded engine that fails over a folder this process cannot use says so in the user's words
//   (CheckEmbeddedLockFolder), never one to a server.
// - the client takes every file name as UTF-8 from then on, whatever the locale: it fixes the
//   character set of file names at its first conversion, from the locale of that moment. The
//   embedded engine, which does the same, stays loaded until the client shuts down (at the latest
//   at exit): the client would let it go a minute after its last use and load a new one, fixed
//   afresh.
// - the standard input is detached (DetachStandardInput).
// A folder that cannot be written throws VSimpleException "Не удалось подготовить настройки
// Firebird." with the folder and the reason.
void PrepareFirebirdClient();

// Points the standard input of the process at an empty input. The embedded engine runs its backup
// tool in this process, and that tool asks the standard input for the next volume of a backup file
// that ends early: no one answers a program there, and a terminal left open would keep the restore
// waiting for ever; an empty input ends it with its failure at once.
void DetachStandardInput();

// The folder of the configuration: $XDG_CACHE_HOME/sledix/firebird, or .cache/sledix/firebird
// in the home folder (empty without one). Every user has their own: only its contents must be
// the same everywhere.
std::string GetFirebirdConfigurationFolder();

#pragma once

// Start and end of the system's socket library, which a program calls once around its use of the
// network. The sockets of Linux need neither: both do nothing and report success.

bool InitSockets();
bool CleanupSockets();

#pragma once

// What the evaluation program puts in place once, before any trip is loaded: the painter of the
// curve cards that the curve rows of the database keep with them. The program's start and the
// tests of its frame call it alike.
void PrepareAdminStartup();

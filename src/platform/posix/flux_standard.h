#pragma once
// Descriptors 0 to 2 are the standard streams for every library the program
// uses. A program started with one of them closed (`2>&-`) would see the
// next file it opens take that number: the system log's socket would become
// the error stream, and the messages would go into the log raw. So the
// program opens whichever is closed on /dev/null, before it opens anything.

namespace maj::posix {

// Opens descriptors 0 (for reading), 1 and 2 (for writing) on /dev/null where
// they are closed; those already open are left as they are. Should /dev/null
// not open (a broken system), nothing more can be done: the run goes on.
void OuvrirFluxStandard();

}  // namespace maj::posix

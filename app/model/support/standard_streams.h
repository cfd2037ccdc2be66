#pragma once
// The program's standard input, output and error, open whatever its parent
// left them.

namespace tolvane {

// Opens /dev/null (read and write) on each of descriptors 0, 1 and 2 that is
// not open. A program started by a service, a scheduler or a parent that
// closed a stream would otherwise hand that number to the first file it
// opens: a design there would be refused (SQLite keeps no database on a
// standard stream), and any write meant for the console would land in it.
// Called first in main(), before anything opens a file or starts a thread.
void keepStandardStreamsOpen() noexcept;

}  // namespace tolvane

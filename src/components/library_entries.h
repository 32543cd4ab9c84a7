// Entering a model library file into the master library index "NOM.LIB", and giving the
// subcircuits of a SPICE library file a distinguishing suffix: the two library-file services of the
// import and new-component wizards.
#pragma once
#include <string>
#include <vector>

constexpr int kMsgInjectedLibraryName = 31402;   // a name with a quote or a line break
constexpr int kMsgCopyRefused = 31403;           // the copy into the library folder was refused
constexpr int kMsgIndexNotWritten = 31406;       // the master index could not be written

// Enters the model library file of that name into the master index. With flags bit 0 the index is
// first followed (its ".lib" lines, through every file they name) to see whether it already
// reaches the file; with bit 1 a file it does not reach gets the line .lib "name" appended (the name
// as given; a line end is put first when the index's last line has none). A name holding a double
// quote or a line break is never written (it would add lines of its own to the index): *status
// becomes 31402; an index that cannot be written makes it 31406. The index itself is never
// entered. Returns 1 when the index reached the file.
int AddPathToNomLib(const std::string& name, int* status, int flags);

// Copies the file (found as a library file is found) into the first library folder when copy is set
// and enters it into the master index: by its bare name when it lies in the library folder (or was
// copied there), else by the path as given. A copy that the folder refuses (a different file of that
// name is already there, or the copy fails) leaves the folder as it was and sets *status to 31403
// (the entry is still made). Returns what AddPathToNomLib returns.
int CopyFileToLibraryFolder(const std::string& path, bool copy, int* status);

// Gives every subcircuit that the library file defines at its outer level the suffix: after the
// name on its .SUBCKT line, on the .ENDS that closes it, and on every instance line (X...) that
// calls one of those names; names that already end with the suffix, nested definitions and calls
// of subcircuits the file does not define stay as they are. Comments, continuation lines and
// letter case are kept. The file is replaced at once (a new file renamed over it) only when it was
// read whole. The lines of the report go to report. 0, or the status of a failure (the file stays
// as it was).
int AppendSubcktSuffix(const std::string& path, const std::string& suffix, std::vector<std::string>* report);

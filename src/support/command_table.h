// The program's command table as the settings files see it: commands are stored as numbers in memory
// and as names in files. The application shell installs its table at start-up.
#pragma once

struct CommandRow {
    const char* name;
    int id;
};

// Installs the table (the rows must outlive their use); null or count 0 leaves it empty.
void SetCommandTable(const CommandRow* rows, int count);
// The name of the first row with that id, or null.
const char* CommandNameOfId(int id);
// The id of the first row whose name equals the text without regard to case, or -1.
int CommandIdOfName(const char* name);

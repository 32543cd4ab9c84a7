// The model libraries of one test: its folder is the only library folder and the index files go to
// its "inx" folder; at the end the default folders come back and no index stays in memory.
#pragma once
#include "models/library_index.h"
#include "models/library_path.h"

#include <string>

class CTestLibraryFolder {
public:
    explicit CTestLibraryFolder(const std::string& folder)
    {
        SetLibraryFolders({folder});
        SetLibraryIndexFolder(folder + "/inx");
        ClearLibraryIndexCache();
    }
    ~CTestLibraryFolder()
    {
        ResetLibraryFolders();
        SetLibraryIndexFolder("");
        ClearLibraryIndexCache();
    }
    CTestLibraryFolder(const CTestLibraryFolder&) = delete;
    CTestLibraryFolder& operator=(const CTestLibraryFolder&) = delete;
};

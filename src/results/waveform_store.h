// The paged value store of a run: every value a run produces for its plots, in columns of doubles
// addressed by a point index.
//
// Values live in pages of 4096 points per column (point i is in page i >> 12 at offset i & 4095).
// Pages are kept in memory while the process has address space to spare (50 MiB and more); once
// memory is refused, that page and every later one lives in a page file of raw doubles in the
// temporary folder, read and written through two one-page buffers (writer, reader) made with the
// first file page. A page file slot s starts at byte s * columns * 32768; inside it the 4096 doubles
// of column 0 come first, then column 1, and so on, as held in memory.
//
// Writers fill points in rising index order; readers ask for points that exist or the next one.
// A side whose page is -1 has failed: its reads give 0.0 and its writes are dropped until InitPages.
// A page file that cannot be created or written is reported at once (the C library's text with the
// file's path) and kept as the store's failure status, so that the run using the store ends with
// an error instead of going on with values that were never stored.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

constexpr int kStorePagePoints = 4096;
constexpr int kStorePageShift = 12;
constexpr int kStorePageMask = kStorePagePoints - 1;
constexpr int64_t kStoreBlockBytes = kStorePagePoints * static_cast<int64_t>(sizeof(double));
constexpr uint64_t kStoreMemoryReserve = 50ull * 1024 * 1024;   // below this, pages go to the file
constexpr int kStorePageTableStep = 100;

// Page indexes of the writer and reader sides.
constexpr int kStoreNoPage = -2;
constexpr int kStoreFailedPage = -1;
constexpr int kStoreWriter = 0;
constexpr int kStoreReader = 1;

// Page states.
constexpr int kPageEmpty = 0;
constexpr int kPageInFile = 1;
constexpr int kPageInMemory = 3;

// Available address space of the process in bytes; replaceable so that tests can refuse memory.
using AvailableMemoryProbe = uint64_t (*)();
// Installs a probe (null restores the system's figure) and returns the previous one.
AvailableMemoryProbe SetAvailableMemoryProbe(AvailableMemoryProbe probe);

// At most this many pages of a store stay in memory (-1: no limit but the address space); the
// pages after them go to the page file. Set once at start-up; returns the previous limit.
int SetStoreMemoryPageLimit(int pages);

// The page-file name of a run slot's own store: "<circuit file>_<document store name>_<slot>".
std::string MakeRunPageFileName(const std::string& circuitFile, const std::string& storeName, int slot);

// One column's block of a page: kStorePagePoints doubles, zeroed by calloc. A memory page makes a
// column's block at its first write: the columns a run never writes hold none.
struct CStoreBlockFree {
    void operator()(double* block) const;
};
using CStoreBlock = std::unique_ptr<double[], CStoreBlockFree>;
// A zeroed block; null when memory is refused.
CStoreBlock NewStoreBlock();

class CGraphArrays {
public:
    CGraphArrays() = default;
    CGraphArrays(const CGraphArrays&) = delete;
    CGraphArrays& operator=(const CGraphArrays&) = delete;
    virtual ~CGraphArrays();

    // ---- Naming ----
    std::string runName;        // "<circuit file>_<analysis>_<slot>" (CThread::SetRunName)
    std::string pageFileName;   // bare name of the page file; empty: the store cannot page out
    std::string pageFolder;     // folder of the page file; empty: the program's temporary folder
    // The page file's full path ("" without a name).
    std::string PageFilePath() const;

    // ---- Sizing a run ----
    int32_t columnCount = 0;
    int32_t branchCapacity = 0;
    // Remakes the file buffers (when there are file pages) for columnCount columns; with grow and status
    // 0 the memory pages grow to it first. Returns status, or 15055 after reporting 15002 (no memory).
    int AllocBuffers(int grow = 0, int status = 0);
    // Resets the page indexes and the file slots, and makes page 0. Clears a failure of the last run.
    void InitPages();

    // ---- Values ----
    // Address of a stored value for reading; a value that cannot be served reads as the shared 0.0.
    // Valid until the next store operation.
    const double* ReadValue(int column, int pointIndex);
    // Stores a value; a value that cannot be placed is dropped (the failure stays in the store).
    void WriteValue(int column, int pointIndex, double value);

    // ---- Store operations ----
    // Address of a value for the side (writer 0, reader 1), making the page when needed; null when
    // it cannot be served.
    double* LocateValue(int column, int pointIndex, int side);
    // Appends the page the side asks for; 0 ok, 1 failed.
    int AddPage(int side);
    // Column blocks of a new memory page, each made at its first write; empty when memory is refused.
    std::vector<CStoreBlock> AllocMemoryPage(int side);
    // Reads the side's file page into its buffer.
    void ReadPage(int side);
    // Writes the side's buffer to its file page; 1 ok, 0 failed.
    int WritePage(int side);
    // Frees every page and both buffers; column counts 0.
    void FreePages();
    // Closes the page file and deletes it when anything was written to it.
    void ClosePageFile();
    // Drops the run's points but keeps page 0 (in memory) and the open page file for the next run.
    void DiscardPoints();

    // ---- State ----
    int32_t writerPage = 0;
    int32_t readerPage = 0;
    int32_t highestSlotWritten = -1;
    int32_t nextFileSlot = 0;
    int32_t pagingFailed = 0;
    int32_t writerDirty = 0;
    int32_t writerBusy = 0;
    int32_t readerBusy = 0;
    // 0, or the status of the page-file failure (15950 + errno), already reported.
    int32_t failureStatus = 0;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    int PageState(int page) const { return pages_[static_cast<size_t>(page)].state; }
    int PageFileSlot(int page) const { return pages_[static_cast<size_t>(page)].fileSlot; }
    bool PageFileOpen() const { return file_ != nullptr; }
    int64_t HeldBlocks() const;   // the memory pages' written column blocks, and the file buffers

private:
    struct PageEntry {
        int32_t state = kPageEmpty;
        int32_t fileSlot = 0;
        std::vector<CStoreBlock> blocks;   // in-memory page: one block per column
    };
    using Buffer = std::vector<CStoreBlock>;
    int32_t& SidePage(int side) { return side == kStoreWriter ? writerPage : readerPage; }
    Buffer& SideBuffer(int side) { return side == kStoreWriter ? writerBuffer_ : readerBuffer_; }
    bool IsFilePage(int page) const
    {
        return page >= 0 && page < PageCount() && pages_[static_cast<size_t>(page)].state == kPageInFile;
    }
    double* BlockAddress(int side, int column, int pointIndex);
    static Buffer AllocBlocks(int count);
    bool MakeFileBuffers();   // for columnCount columns, while file pages need them; false: refused
    bool WidenFilePages();    // the file pages to columnCount's layout (waveform_store.cpp)
    void ReleaseFileBuffers();
    void ReportFileFailure(int err);

    FILE* file_ = nullptr;
    bool fileCreated_ = false;   // this store made the page file (it deletes it when closed)
    Buffer writerBuffer_;
    Buffer readerBuffer_;
    int32_t bufferColumns_ = 0;
    std::vector<PageEntry> pages_;
};

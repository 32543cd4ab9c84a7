#include "results/waveform_store.h"

#include "platform/folders.h"
#include "support/current_run.h"
#include "platform/presenter.h"
#include "support/memory_status.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/types.h>
#include <unistd.h>

namespace {

// What every read that cannot be served returns the address of.
const double kZeroValue = 0.0;

uint64_t SystemAvailableMemory()
{
    CMemoryStatus status;
    if (!GetMemoryStatus(status))
        return 0;
    return status.availVirtual;
}

AvailableMemoryProbe& MemoryProbe()
{
    static AvailableMemoryProbe probe = &SystemAvailableMemory;
    return probe;
}

int& MemoryPageLimit()
{
    static int limit = -1;
    return limit;
}

void ReportOutOfMemory()
{
    WaitDialog(GetCurrentRunThread(), 0, "E", kStatusOutOfMemory);
}

// A memory page's column blocks, none made yet (each at its column's first write); empty when
// memory is refused.
std::vector<CStoreBlock> UnmadeBlocks(int count)
{
    try {
        return std::vector<CStoreBlock>(static_cast<size_t>(count > 0 ? count : 0));
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace

AvailableMemoryProbe SetAvailableMemoryProbe(AvailableMemoryProbe probe)
{
    AvailableMemoryProbe old = MemoryProbe();
    MemoryProbe() = probe ? probe : &SystemAvailableMemory;
    return old;
}

int SetStoreMemoryPageLimit(int pages)
{
    const int old = MemoryPageLimit();
    MemoryPageLimit() = pages < 0 ? -1 : pages;
    return old;
}

std::string MakeRunPageFileName(const std::string& circuitFile, const std::string& storeName, int slot)
{
    return circuitFile + "_" + storeName + "_" + std::to_string(slot);
}

CGraphArrays::~CGraphArrays()
{
    ClosePageFile();
    FreePages();
}

std::string CGraphArrays::PageFilePath() const
{
    if (pageFileName.empty())
        return std::string();
    if (!pageFolder.empty())
        return pageFolder + "/" + pageFileName;
    // The temporary folder is shared by every running copy of the program: the process id keeps
    // their page files apart.
    return TempFolder() + "/" + std::to_string(getpid()) + "_" + pageFileName;
}

void CStoreBlockFree::operator()(double* block) const
{
    std::free(block);
}

CStoreBlock NewStoreBlock()
{
    return CStoreBlock(static_cast<double*>(std::calloc(kStorePagePoints, sizeof(double))));
}

CGraphArrays::Buffer CGraphArrays::AllocBlocks(int count)
{
    Buffer blocks;
    try {
        blocks.resize(static_cast<size_t>(count > 0 ? count : 0));
    } catch (const std::bad_alloc&) {
        return Buffer();
    }
    for (auto& block : blocks) {
        block = NewStoreBlock();
        if (!block)
            return Buffer();
    }
    return blocks;
}

int64_t CGraphArrays::HeldBlocks() const
{
    const auto made = [](const Buffer& blocks) {
        return std::count_if(blocks.begin(), blocks.end(), [](const CStoreBlock& block) { return block != nullptr; });
    };
    int64_t count = made(writerBuffer_) + made(readerBuffer_);
    for (const PageEntry& page : pages_)
        count += made(page.blocks);
    return count;
}

int CGraphArrays::AllocBuffers(int grow, int status)
{
    if (grow && status == 0) {
        for (PageEntry& page : pages_) {
            if (page.state != kPageInMemory)
                continue;
            // The new columns' blocks are made at their first writes.
            bool ok = true;
            try {
                page.blocks.resize(static_cast<size_t>(columnCount));
            } catch (const std::bad_alloc&) {
                ok = false;
            }
            if (!ok) {
                ReportOutOfMemory();
                status = kStatusAlreadyReported;
                break;
            }
        }
        if (status == 0 && !WidenFilePages())
            status = kStatusAlreadyReported;
    }
    ReleaseFileBuffers();
    // The file buffers are made with the first page that lives in the file: a store whose pages
    // all stay in memory holds none (two blocks a column, made at the end of an AC run while its
    // matrix is still there).
    const bool filePages =
        std::any_of(pages_.begin(), pages_.end(), [](const PageEntry& page) { return page.state == kPageInFile; });
    if (status == 0 && filePages && !MakeFileBuffers()) {
        ReportOutOfMemory();
        status = kStatusAlreadyReported;
    }
    writerDirty = 0;
    return status;
}

// Before the buffers are made for more columns: the writer's unwritten page goes into the file and
// every written slot takes the wider layout, the new columns zero. False after reporting a failure.
bool CGraphArrays::WidenFilePages()
{
    const int wider = columnCount;
    const int narrower = bufferColumns_;
    if (narrower <= 0 || wider <= narrower || writerBuffer_.size() != static_cast<size_t>(narrower) ||
        readerBuffer_.size() != static_cast<size_t>(narrower))
        return true;   // no file page was made for fewer columns
    // The writer's page goes into the file as it stands, in the narrower layout.
    columnCount = narrower;
    const bool flushed = !writerDirty || !IsFilePage(writerPage) || pagingFailed || WritePage(kStoreWriter);
    columnCount = wider;
    if (!flushed)
        return false;
    if (file_) {
        // From the last slot down: a slot's wider place begins at or behind its narrower one and
        // covers only slots that have moved already. The reader's buffer carries each slot.
        static const double zeros[kStorePagePoints] = {};
        errno = 0;
        bool ok = true;
        for (int slot = highestSlotWritten; ok && slot >= 0; --slot) {
            ok = fseeko(file_, static_cast<off_t>(static_cast<int64_t>(slot) * narrower * kStoreBlockBytes), SEEK_SET) == 0;
            for (int column = 0; ok && column < narrower; ++column)
                ok = std::fread(readerBuffer_[static_cast<size_t>(column)].get(), sizeof(double), kStorePagePoints,
                                file_) == kStorePagePoints;
            ok = ok && fseeko(file_, static_cast<off_t>(static_cast<int64_t>(slot) * wider * kStoreBlockBytes), SEEK_SET) == 0;
            for (int column = 0; ok && column < wider; ++column) {
                const double* block = column < narrower ? readerBuffer_[static_cast<size_t>(column)].get() : zeros;
                ok = std::fwrite(block, sizeof(double), kStorePagePoints, file_) == kStorePagePoints;
            }
        }
        if (ok)
            ok = std::fflush(file_) == 0;
        if (!ok) {
            ReportFileFailure(errno);
            return false;
        }
    }
    // Both sides read their pages again from the file, in the wider layout.
    writerPage = kStoreNoPage;
    readerPage = kStoreNoPage;
    return true;
}

bool CGraphArrays::MakeFileBuffers()
{
    if (bufferColumns_ == columnCount && writerBuffer_.size() == static_cast<size_t>(columnCount))
        return true;
    ReleaseFileBuffers();
    writerBuffer_ = AllocBlocks(columnCount);
    readerBuffer_ = writerBuffer_.empty() ? Buffer() : AllocBlocks(columnCount);
    if (columnCount > 0 && readerBuffer_.empty()) {
        writerBuffer_.clear();
        return false;
    }
    bufferColumns_ = columnCount;
    return true;
}

void CGraphArrays::ReleaseFileBuffers()
{
    writerBuffer_.clear();
    readerBuffer_.clear();
    bufferColumns_ = 0;
}

void CGraphArrays::InitPages()
{
    // The page table starts again from one page: entries of an earlier run would keep file slots
    // that the new run hands out again from 0.
    pages_.clear();
    ReleaseFileBuffers();
    writerPage = 0;
    readerPage = 0;
    nextFileSlot = 0;
    highestSlotWritten = -1;
    pagingFailed = 0;
    failureStatus = 0;
    AddPage(kStoreWriter);
    AddPage(kStoreReader);
    writerPage = kStoreNoPage;
    readerPage = kStoreNoPage;
    writerDirty = 0;
}

double* CGraphArrays::BlockAddress(int side, int column, int pointIndex)
{
    const int page = SidePage(side);
    if (page < 0 || page >= PageCount() || column < 0)
        return nullptr;
    PageEntry& entry = pages_[static_cast<size_t>(page)];
    double* block = nullptr;
    if (entry.state == kPageInFile) {
        Buffer& buffer = SideBuffer(side);
        if (column < bufferColumns_ && static_cast<size_t>(column) < buffer.size())
            block = buffer[static_cast<size_t>(column)].get();
    } else if (entry.state == kPageInMemory) {
        if (static_cast<size_t>(column) < entry.blocks.size()) {
            CStoreBlock& held = entry.blocks[static_cast<size_t>(column)];
            // A column's block is made at its first write: the columns a run never writes (most of
            // an AC plot's slots) take no memory, and read 0.0.
            if (!held && side == kStoreWriter) {
                held = NewStoreBlock();
                if (!held) {
                    writerPage = kStoreFailedPage;
                    pagingFailed = 1;
                }
            }
            block = held.get();
        }
    }
    return block ? block + (pointIndex & kStorePageMask) : nullptr;
}

const double* CGraphArrays::ReadValue(int column, int pointIndex)
{
    // A read that comes in while a write is under way (from a message pump inside it) must not wait
    // for the write, which cannot finish before the read returns.
    if (writerBusy || pointIndex < 0)
        return &kZeroValue;
    readerBusy = 1;
    const double* address = &kZeroValue;
    const int page = pointIndex >> kStorePageShift;
    const bool changed = page != readerPage;
    readerPage = page;
    bool ok = true;
    if (page >= PageCount())
        ok = AddPage(kStoreReader) == 0;
    if (ok && readerPage == kStoreFailedPage)
        ok = false;
    if (ok && changed && IsFilePage(page) && !pageFileName.empty()) {
        ReadPage(kStoreReader);
        ok = readerPage != kStoreFailedPage;
    }
    if (ok)
        if (const double* found = BlockAddress(kStoreReader, column, pointIndex))
            address = found;
    readerBusy = 0;
    return address;
}

void CGraphArrays::WriteValue(int column, int pointIndex, double value)
{
    if (readerBusy || pointIndex < 0)
        return;   // re-entered from inside a read: the write is dropped
    writerBusy = 1;
    if (double* address = LocateValue(column, pointIndex, kStoreWriter)) {
        if (readerPage == writerPage)
            readerPage = kStoreNoPage;   // the reader fetches the page again on its next access
        *address = value;
    }
    writerBusy = 0;
}

double* CGraphArrays::LocateValue(int column, int pointIndex, int side)
{
    if (pointIndex < 0)
        return nullptr;
    const int page = pointIndex >> kStorePageShift;
    if (side == kStoreWriter && writerPage != page && writerPage != kStoreFailedPage && !pagingFailed &&
        writerDirty && IsFilePage(writerPage)) {
        if (!WritePage(kStoreWriter))
            return nullptr;
    }
    int32_t& sidePage = SidePage(side);
    const bool changed = sidePage != page;
    sidePage = page;
    if (side == kStoreReader) {
        if (page >= PageCount() && AddPage(kStoreReader))
            return nullptr;
        if (readerPage != kStoreFailedPage && changed && IsFilePage(page) && !pageFileName.empty())
            ReadPage(kStoreReader);
    } else {
        const bool revisited = changed && IsFilePage(page) && PageFileSlot(page) <= highestSlotWritten;
        if (revisited)
            ReadPage(kStoreWriter);   // a page revisited after it was written keeps its values
        writerDirty = 1;
        if (writerPage >= PageCount() && AddPage(kStoreWriter))
            return nullptr;
        if (changed && !revisited && IsFilePage(writerPage)) {
            for (auto& block : writerBuffer_)   // a fresh file page starts zeroed, as memory pages do
                if (block)
                    std::memset(block.get(), 0, kStoreBlockBytes);
        }
    }
    if (sidePage == kStoreFailedPage)
        return nullptr;
    return BlockAddress(side, column, pointIndex);
}

int CGraphArrays::AddPage(int side)
{
    int32_t& sidePage = SidePage(side);
    if (sidePage < PageCount())
        return 0;
    if (pagingFailed) {
        sidePage = kStoreFailedPage;
        return 1;
    }
    // Callers ask for at most the page after the last; a request further on gets the pages between.
    while (sidePage >= PageCount()) {
        if (pages_.size() == pages_.capacity()) {
            try {
                pages_.reserve(pages_.capacity() + kStorePageTableStep);
            } catch (const std::bad_alloc&) {
                sidePage = kStoreFailedPage;
                pagingFailed = 1;
                return 1;
            }
        }
        pages_.emplace_back();
        PageEntry& entry = pages_.back();
        entry.blocks = AllocMemoryPage(side);
        // A store without a page file keeps every page in memory while it can get one.
        if (entry.blocks.empty() && pageFileName.empty() && columnCount > 0)
            entry.blocks = UnmadeBlocks(columnCount);
        if (!entry.blocks.empty()) {
            entry.state = kPageInMemory;
        } else if (pageFileName.empty() || !MakeFileBuffers()) {
            pages_.pop_back();
            sidePage = kStoreFailedPage;
            pagingFailed = 1;
            return 1;
        } else {
            entry.state = kPageInFile;
            entry.fileSlot = nextFileSlot++;
        }
    }
    return 0;
}

std::vector<CStoreBlock> CGraphArrays::AllocMemoryPage(int)
{
    // Once a page has gone to the file every later page does, so a long run never alternates.
    if (nextFileSlot != 0 || columnCount <= 0)
        return Buffer();
    if (MemoryProbe()() < kStoreMemoryReserve)
        return Buffer();
    if (MemoryPageLimit() >= 0) {
        const auto inMemory = std::count_if(pages_.begin(), pages_.end(),
                                             [](const PageEntry& page) { return page.state == kPageInMemory; });
        if (inMemory >= MemoryPageLimit())
            return Buffer();
    }
    return UnmadeBlocks(columnCount);
}

void CGraphArrays::ReadPage(int side)
{
    if (side == kStoreReader && nextFileSlot > 0 && readerPage == writerPage) {
        // The newest values of the writer's page are in its buffer, not yet in the file.
        for (size_t column = 0; column < readerBuffer_.size() && column < writerBuffer_.size(); ++column)
            if (readerBuffer_[column] && writerBuffer_[column])
                std::memcpy(readerBuffer_[column].get(), writerBuffer_[column].get(), kStoreBlockBytes);
        return;
    }
    if (!file_)
        return;
    int32_t& sidePage = SidePage(side);
    if (sidePage < 0 || sidePage >= PageCount())
        return;
    Buffer& buffer = SideBuffer(side);
    const int64_t offset = static_cast<int64_t>(PageFileSlot(sidePage)) * columnCount * kStoreBlockBytes;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
        sidePage = kStoreFailedPage;
        return;
    }
    for (int column = 0; column < columnCount; ++column) {
        double* block = static_cast<size_t>(column) < buffer.size() ? buffer[static_cast<size_t>(column)].get() : nullptr;
        if (!block || std::fread(block, sizeof(double), kStorePagePoints, file_) != kStorePagePoints) {
            sidePage = kStoreFailedPage;
            return;
        }
    }
}

void CGraphArrays::ReportFileFailure(int err)
{
    pagingFailed = 1;
    failureStatus = ErrnoToCode(err > 0 ? err : EIO);
    const std::string path = PageFilePath();
    WaitDialog(nullptr, 0, "PE", GetPresenter().GetMainWindow(), static_cast<int>(failureStatus), path.c_str());
}

int CGraphArrays::WritePage(int side)
{
    writerDirty = 0;
    int32_t& sidePage = SidePage(side);
    if (!IsFilePage(sidePage) || pageFileName.empty())
        return 1;
    const int slot = PageFileSlot(sidePage);
    if (slot > highestSlotWritten)
        highestSlotWritten = slot;
    if (slot == 0 && !file_) {
        const std::string path = PageFilePath();
        const bool usable = !pageFolder.empty() || EnsureTempFolder();
        if (usable)
            errno = 0;
        file_ = usable ? std::fopen(path.c_str(), "wb+") : nullptr;
        if (!file_) {
            const int err = errno;
            sidePage = kStoreFailedPage;
            ReportFileFailure(err);
        } else {
            fileCreated_ = true;
            // Whole 32-KiB blocks go straight to the file: a failed write shows at once.
            std::setvbuf(file_, nullptr, _IONBF, 0);
        }
    }
    if (!file_)
        return 0;
    const Buffer& buffer = SideBuffer(side);
    const int64_t offset = static_cast<int64_t>(slot) * columnCount * kStoreBlockBytes;
    errno = 0;
    bool written = fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
    for (int column = 0; written && column < columnCount; ++column) {
        const double* block = static_cast<size_t>(column) < buffer.size() ? buffer[static_cast<size_t>(column)].get() : nullptr;
        written = block && std::fwrite(block, sizeof(double), kStorePagePoints, file_) == kStorePagePoints;
    }
    // Flushed here so that a full disk shows at this page, not at some later read.
    if (written)
        written = std::fflush(file_) == 0;
    if (!written) {
        ReportFileFailure(errno);
        return 0;
    }
    return 1;
}

void CGraphArrays::FreePages()
{
    pages_.clear();
    pages_.shrink_to_fit();
    ReleaseFileBuffers();
    columnCount = 0;
}

void CGraphArrays::ClosePageFile()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (fileCreated_ && !pageFileName.empty())
        std::remove(PageFilePath().c_str());
    fileCreated_ = false;
}

void CGraphArrays::DiscardPoints()
{
    if (highestSlotWritten >= 0 && !pageFileName.empty() && fileCreated_)
        std::remove(PageFilePath().c_str());   // the open stream goes on from slot 0
    readerPage = 0;
    writerPage = 0;
    nextFileSlot = 0;
    highestSlotWritten = -1;
    if (!pages_.empty()) {
        pages_.resize(1);
        if (pages_[0].state == kPageInFile)
            nextFileSlot = 1;   // page 0 keeps slot 0
    }
}

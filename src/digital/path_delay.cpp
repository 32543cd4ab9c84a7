/*
 * Lists the chains of devices a signal runs through, from a start device on through gates, works
 * out the delay of a chain for both directions of the final change, and prints the list as a paged
 * text table. The build calls append device-index lists to paths_, and ExtendPaths does the search
 * depth first over the simulator's fan-out. Builds share two pieces of state: marked_, with one
 * flag per fan-out entry and all flags 0 between walks, and entries_, the size counted against
 * entryLimit_. A build returns 0 or kPathListFull, and after the latter the paths found so far
 * stay in the list. Delays are not stored: PathReportText has them computed from the device
 * descriptions row by row, so the simulator must still hold the same devices then.
 */
#include "digital/path_delay.h"

#include "support/num_format.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace digital {

namespace {

bool IsFlipFlop(DeviceKind kind)
{
    return kind == DeviceKind::kDff || kind == DeviceKind::kJkff || kind == DeviceKind::kSrff ||
           kind == DeviceKind::kDltch;
}

bool IsInverting(DeviceKind kind)
{
    return kind == DeviceKind::kInv || kind == DeviceKind::kNand || kind == DeviceKind::kNor ||
           kind == DeviceKind::kNxor || kind == DeviceKind::kAoi || kind == DeviceKind::kOai;
}

// The output nodes in the order of the device's pin block: a flip-flop's QB comes before its Q.
std::vector<int32_t> BlockOutputs(const CDigitalDeviceDesc& desc)
{
    // A copy, so that reversing it leaves the description's own order alone.
    std::vector<int32_t> outputs = desc.outputs;
    if (IsFlipFlop(desc.kind))
        std::reverse(outputs.begin(), outputs.end());
    return outputs;
}

} // namespace

CPathDelayList::CPathDelayList(const CDigitalSimulator& sim, double timeUnit, size_t entryLimit)
    : sim_(sim), timeUnit_(timeUnit), entryLimit_(entryLimit)
{
}

// The flip-flop kinds, latch included, start a path but do not pass ExtendsPath, so a path ends at
// the gate before the next one.
bool CPathDelayList::IsStartDevice(const CDigitalDeviceDesc& desc)
{
    return desc.stimulus || IsFlipFlop(desc.kind);
}

// Kinds not listed here, such as delay lines and PLAs, stop the walk and are not added to the
// path.
bool CPathDelayList::ExtendsPath(const CDigitalDeviceDesc& desc)
{
    switch (desc.kind) {
    case DeviceKind::kBuf: case DeviceKind::kInv: case DeviceKind::kAnd: case DeviceKind::kNand:
    case DeviceKind::kOr: case DeviceKind::kNor: case DeviceKind::kXor: case DeviceKind::kNxor:
    case DeviceKind::kAo: case DeviceKind::kOa: case DeviceKind::kAoi: case DeviceKind::kOai:
    case DeviceKind::kLogicExpression:
        return true;
    default:
        return false;
    }
}

// Counts device entries over all paths, not paths. A refused request leaves the count as it was.
bool CPathDelayList::Grow(size_t entries)
{
    // Subtracting from the limit, with the min, keeps the unsigned arithmetic from wrapping;
    // entries_ + entries could overflow.
    if (entries > entryLimit_ - std::min(entries_, entryLimit_))
        return false;
    entries_ += entries;
    return true;
}

int CPathDelayList::BuildAllPaths()
{
    for (int32_t device = 0; device < sim_.DeviceCount(); ++device)
        if (IsStartDevice(sim_.Device(device)))
            if (const int status = BuildPathsFrom(device))
                return status;
    return 0;
}

// Does not ask IsStartDevice, so a caller may begin at a device of another kind. An index out of
// range adds no path and is no error.
int CPathDelayList::BuildPathsFrom(int32_t device)
{
    if (device < 0 || device >= sim_.DeviceCount())
        return 0;
    for (const int32_t node : BlockOutputs(sim_.Device(device)))
        if (const int status = StartPath(device, node))
            return status;
    return 0;
}

int CPathDelayList::StartPath(int32_t device, int32_t node)
{
    try {
        if (!Grow(1))
            return kPathListFull;
        // The path holds its start device before the walk begins, hence depth 1. With nothing to
        // extend it, it stays in the list as a path of one device.
        paths_.push_back(CDigitalPath{{device}});
        marked_.resize(static_cast<size_t>(sim_.FanoutTotal()), 0);
        return ExtendPaths(paths_.size() - 1, node, 1);
    } catch (const std::bad_alloc&) {
        // The walk stopped where it was: no entry stays marked.
        std::fill(marked_.begin(), marked_.end(), 0);
        return kPathListFull;
    }
}

int CPathDelayList::ExtendPaths(size_t path, int32_t node, size_t depth)
{
    // The walk keeps its own stack: a chain of many gates is as deep as it is long.
    struct CFrame {
        // Index into paths_, not a reference, because paths_ may reallocate as copies are added.
        size_t path;
        int32_t node;
        // Number of leading devices of the path that lead to this node; deeper frames only append
        // after them.
        size_t depth;
        size_t next;     // the next fan-out entry to look at
        int32_t entry;   // the marked entry that led here (-1: the start)
    };
    std::vector<CFrame> stack{{path, node, depth, 0, -1}};
    int status = 0;
    while (!stack.empty() && status == 0) {
        CFrame& frame = stack.back();
        const std::span<const int32_t> fanout = sim_.Fanout(frame.node);
        if (frame.next >= fanout.size()) {
            // Clearing the mark on the way back lets other paths use the same connection; it is
            // barred only while it lies on the current path.
            if (frame.entry >= 0)
                marked_[static_cast<size_t>(frame.entry)] = 0;
            stack.pop_back();
            continue;
        }
        // Advanced before the push below, which may move the stack and leave frame dangling; frame
        // is not used after that push.
        const size_t k = frame.next++;
        // Position of this connection in the simulator-wide fan-out numbering, which is how
        // marked_ is indexed.
        const int32_t entry = sim_.FanoutOffset(frame.node) + static_cast<int32_t>(k);
        const CDigitalDeviceDesc& gate = sim_.Device(fanout[k]);
        // Marks belong to connections, not gates, so a feedback loop ends but a gate can appear
        // twice. With D driving G1, G1 driving G2 and G2 driving G1, the path is D G1 G2 G1: the
        // next step to G2 would reuse a marked connection.
        if (marked_[static_cast<size_t>(entry)] || !ExtendsPath(gate) || gate.outputs.empty())
            continue;
        const size_t at = frame.depth;
        size_t target = frame.path;
        // The test is on the position, not on whether entry 0 was followed. If D drives a
        // flip-flop first and gate G second, the path D stays as it is and D G is added as a copy.
        if (k > 0) {
            // A later fan-out entry continues in a copy of the path up to this node.
            if (!Grow(at + 1)) {
                status = kPathListFull;
                break;
            }
            const std::vector<int32_t>& devices = paths_[frame.path].devices;
            // Built in full before the push_back, which may reallocate paths_ and invalidate the
            // devices reference.
            CDigitalPath copy{std::vector<int32_t>(devices.begin(), devices.begin() + static_cast<std::ptrdiff_t>(at))};
            paths_.push_back(std::move(copy));
            target = paths_.size() - 1;
        } else if (!Grow(1)) {
            status = kPathListFull;
            break;
        }
        paths_[target].devices.resize(at);
        paths_[target].devices.push_back(fanout[k]);
        marked_[static_cast<size_t>(entry)] = 1;
        // The walk goes on from the gate's last output only.
        stack.push_back({target, gate.outputs.back(), at + 1, 0, entry});
    }
    // A walk that stopped early leaves no marks behind.
    for (const CFrame& frame : stack)
        if (frame.entry >= 0)
            marked_[static_cast<size_t>(frame.entry)] = 0;
    return status;
}

// Builds the paths from the devices in first, then keeps those that reach a device in second, cut
// off right after it. Paths listed before the call are not touched, and the filtering also runs
// when the build stopped early.
int CPathDelayList::BuildPathsBetween(const std::vector<int32_t>& first, const std::vector<int32_t>& second)
{
    const size_t before = paths_.size();
    int status = 0;
    for (size_t i = 0; i < first.size() && status == 0; ++i)
        status = BuildPathsFrom(first[i]);
    size_t kept = before;
    for (size_t p = before; p < paths_.size(); ++p) {
        std::vector<int32_t>& devices = paths_[p].devices;
        // The search begins at the second device, so a start device that is also in second does
        // not end its own path.
        const auto reached = std::find_if(devices.begin() + std::min<std::ptrdiff_t>(1, std::ssize(devices)),
                                          devices.end(), [&](int32_t device) {
                                              return std::find(second.begin(), second.end(), device) != second.end();
                                          });
        if (reached == devices.end())
            continue;
        devices.erase(reached + 1, devices.end());
        // Cutting can make paths equal: D G1 G2 and D G1 G3 with G1 in second both become D G1,
        // and one is kept. Only paths kept by this call are compared.
        if (std::find(paths_.begin() + static_cast<std::ptrdiff_t>(before),
                      paths_.begin() + static_cast<std::ptrdiff_t>(kept), paths_[p]) !=
            paths_.begin() + static_cast<std::ptrdiff_t>(kept))
            continue;
        // Kept paths move down over the dropped ones; the test avoids moving a path onto itself.
        if (kept != p)
            paths_[kept] = std::move(paths_[p]);
        ++kept;
    }
    paths_.resize(kept);
    return status;
}

// The level is the one the device's output changes to, so the caller applies any inversion first.
uint32_t CPathDelayList::DeviceDelay(const CDigitalDeviceDesc& desc, int level) const
{
    if (IsFlipFlop(desc.kind))
        return FlipFlopDelay(desc.delays, kFlipFlopClockPath, FinalLevel(level) == kLevel1);
    switch (desc.kind) {
    case DeviceKind::kDelayLine:
    case DeviceKind::kPlaAnd: case DeviceKind::kPlaNand: case DeviceKind::kPlaOr:
    case DeviceKind::kPlaNor: case DeviceKind::kPlaXor: case DeviceKind::kPlaNxor:
        return 0;
    default:
        // The old state is the complement of the new one.
        return GateDelay(desc.delays, MakeWord(NotLevel(level), kStrongest), MakeWord(level, kStrongest),
                         desc.tristate);
    }
}

double CPathDelayList::PathDelay(const CDigitalPath& path, int startLevel, int* endLevel) const
{
    int level = startLevel;
    // 64 bits, so that a long chain of 32-bit delays does not wrap.
    uint64_t units = 0;
    for (const int32_t device : path.devices) {
        const CDigitalDeviceDesc& desc = sim_.Device(device);
        if (IsInverting(desc.kind))
            level = NotLevel(level);
        units += DeviceDelay(desc, level);
    }
    if (endLevel)
        *endLevel = level;
    return static_cast<double>(units) * timeUnit_;
}

// The two starts end in opposite levels, so the end level of one tells which delay is which. With
// one inverter in the path, a start at 0 ends at 1, and its delay is the LH one.
CPathRowDelays CPathDelayList::RowDelays(const CDigitalPath& path) const
{
    int fromLow = kLevel0;
    const double low = PathDelay(path, kLevel0, &fromLow);
    const double high = PathDelay(path, kLevel1, nullptr);
    // The start that ends in "1" gives LH.
    return fromLow == kLevel1 ? CPathRowDelays{low, high} : CPathRowDelays{high, low};
}

// A blank follows each name, the last one too; the report takes that one off.
std::string CPathDelayList::PathText(const CDigitalPath& path) const
{
    std::string text;
    for (const int32_t device : path.devices) {
        const std::string& name = sim_.Device(device).name;
        text += name.empty() ? "#####" : name;
        text += ' ';
    }
    return text;
}

std::pair<std::string, std::string> CPathDelayList::FormatRowDelays(const CDigitalPath& path,
                                                                    const CNumFormat& format) const
{
    const CPathRowDelays delays = RowDelays(path);
    char buffer[64];
    // Kept as a string before the buffer is used for the second number.
    std::string lowToHigh = format.Format(buffer, sizeof buffer, delays.lowToHigh, 0, 0);
    return {lowToHigh, format.Format(buffer, sizeof buffer, delays.highToLow, 0, 0)};
}

namespace {

// The lines of a page-broken text, each with its blanks at the end taken off.
class CPageWriter {
public:
    explicit CPageWriter(const std::string& title) : title_(title) {}
    void Line(std::string line, const std::string& columnTitles)
    {
        // The two heading lines count towards the page length, so lines_ restarts at 2. With no
        // rows nothing is written, not even the title.
        if (lines_ == 0 || lines_ >= kPathPageLines) {
            if (page_ > 0)
                text_ += '\f';
            ++page_;
            char head[32];
            std::snprintf(head, sizeof head, "Page %-2d  ", page_);
            Append(head + title_);
            Append(columnTitles);
            lines_ = 2;
        }
        Append(std::move(line));
        ++lines_;
    }
    // Moves the text out, so the writer is finished after this call.
    std::string Text() && { return std::move(text_); }

private:
    void Append(std::string line)
    {
        // For a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text_ += line;
        text_ += '\n';
    }
    std::string title_;
    std::string text_;
    int page_ = 0;
    int lines_ = 0;
};

// The text placed at the column in a line of blanks.
void PutAt(std::string& line, size_t column, const std::string& text)
{
    if (line.size() < column + text.size())
        line.resize(column + text.size(), ' ');
    line.replace(column, text.size(), text);
}

} // namespace

std::string PathReportText(const CPathDelayList& list, const CNumFormat& format, const std::string& title)
{
    // Character widths of a text file: one per character.
    const size_t delayWidth = std::string("XX-Delay ").size();
    const size_t pathColumn = delayWidth;
    size_t widest = 0;
    std::vector<std::string> texts;
    texts.reserve(list.Paths().size());
    for (const CDigitalPath& path : list.Paths()) {
        texts.push_back(list.PathText(path));
        widest = std::max(widest, texts.back().size());
    }
    // As wide as its title, and the two delay columns stay on the page.
    const size_t pathWidth = std::min(std::max(widest + 1, std::string("Path ").size()),
                                      kPathPageWidth - pathColumn - 2 * delayWidth);
    const size_t lowToHighColumn = pathColumn + pathWidth;
    const size_t highToLowColumn = lowToHighColumn + delayWidth;
    std::string titles;
    PutAt(titles, 0, "No.");
    PutAt(titles, pathColumn, "Path");
    PutAt(titles, lowToHighColumn, "LH-Delay");
    PutAt(titles, highToLowColumn, "HL-Delay");

    CPageWriter pages(title);
    for (size_t row = 0; row < list.Paths().size(); ++row) {
        const auto [lowToHigh, highToLow] = list.FormatRowDelays(list.Paths()[row], format);
        char number[32];
        // Zero-padded to four digits: the first row is "0001".
        std::snprintf(number, sizeof number, "%4.4zu", row + 1);
        std::string line;
        PutAt(line, 0, number);
        PutAt(line, lowToHighColumn, lowToHigh);
        PutAt(line, highToLowColumn, highToLow);
        std::string rest = texts[row];
        rest.erase(rest.find_last_not_of(' ') + 1);
        // The column's last place is the blank before the delays.
        const size_t fits = pathWidth - 1;
        // Runs at least once, so a row with an empty path text still prints its number and delays.
        do {
            std::string piece = rest;
            if (rest.size() > fits) {
                // The last blank that fits, else the characters that fit.
                const size_t blank = rest.rfind(' ', fits);
                const bool atBlank = blank != std::string::npos && blank > 0;
                const size_t cut = atBlank ? blank : fits;
                piece = rest.substr(0, cut);
                rest.erase(0, atBlank ? cut + 1 : cut);
            } else {
                rest.clear();
            }
            PutAt(line, pathColumn, piece);
            pages.Line(line, titles);
            // Continuation lines carry only their piece of the path; number and delays stand on
            // the row's first line.
            line.clear();
        } while (!rest.empty());
    }
    return std::move(pages).Text();
}

} // namespace digital

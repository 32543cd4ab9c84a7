/*
 * Turns image bytes into key lines and back, storing an image that recurs in a file once. When
 * writing, CImageIdWriter compares the bytes with those written before and either refers to an
 * earlier id or encodes them. When reading, Take gathers a section's keys and Image then decodes
 * them, recording the result in the CImageIdReader shared by the file's sections. Image must
 * therefore run for the section that holds the data before it runs for one that refers to it.
 */
#include "support/picture_data.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

CImageRef MakeStoredImage(std::string bytes, std::string name)
{
    if (bytes.empty())
        return nullptr;
    return std::make_shared<const CStoredImage>(CStoredImage{std::move(bytes), std::move(name)});
}

std::vector<std::string> EncodePictureData(const std::string& bytes)
{
    const size_t n = bytes.size();
    // Unsigned, since a negative char would print as ffffff80 instead of 80.
    const auto at = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The number of equal units of the width from i, each wholly before the end; 1 counts as 0.
    const auto run = [&](size_t i, size_t width) {
        // The unit at i equals itself, so one that fits counts at least 1. For 41 42 41 42 41 and
        // width 2 the result is 2; the last byte is left over.
        size_t count = 0;
        while (i + (count + 1) * width <= n &&
               bytes.compare(i + count * width, width, bytes, i, width) == 0)
            ++count;
        return count == 1 ? size_t(0) : count;
    };
    std::vector<std::string> lines;
    std::string line;
    char token[64];
    for (size_t i = 0; i < n;) {
        // Tested between tokens, so a line may run past 128 but no token is split; the decoder
        // reads each line by itself.
        if (line.size() >= 128) {
            lines.push_back(line);
            line.clear();
        }
        size_t r1 = 1;
        while (i + r1 < n && at(i + r1) == at(i))
            ++r1;
        const size_t r2 = run(i, 2);
        const size_t r4 = run(i, 4);
        // The form that covers the most bytes wins, and a tie goes to the narrower unit: eight
        // bytes aa give r1 = 8, r2 = 4, r4 = 2 and become "(aa8)". Two equal bytes stay "aaaa",
        // which is shorter than "(aa2)".
        if (r1 >= 3 && r1 >= 2 * r2 && r1 >= 4 * r4) {
            std::snprintf(token, sizeof token, "(%.2x%zu)", at(i), r1);
            i += r1;
        } else if (r2 >= 2 && 2 * r2 >= 4 * r4) {
            // The hexadecimal part has a fixed width, so the count needs no separator: "<01024>"
            // is the pair 01 02 four times.
            std::snprintf(token, sizeof token, "<%.2x%.2x%zu>", at(i), at(i + 1), r2);
            i += 2 * r2;
        } else if (r4 >= 2) {
            std::snprintf(token, sizeof token, "[%.2x%.2x%.2x%.2x%zu]", at(i), at(i + 1), at(i + 2), at(i + 3), r4);
            i += 4 * r4;
        } else {
            std::snprintf(token, sizeof token, "%.2x", at(i));
            i += 1;
        }
        line += token;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string DecodePictureData(const std::vector<std::string>& values, size_t size)
{
    std::string out(size, '\0');
    // Runs on across the lines, so a group's place depends on what the earlier lines gave.
    size_t position = 0;
    const auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    // Bytes of the group, count times, stored where they fit.
    const auto store = [&](const unsigned char* group, size_t width, size_t count) {
        for (size_t k = 0; k < count; ++k)
            for (size_t b = 0; b < width; ++b, ++position)
                if (position < size)
                    out[position] = static_cast<char>(group[b]);
    };
    for (const std::string& value : values) {
        size_t i = 0;
        // Moves i on only when both digits are valid.
        const auto readByte = [&](unsigned char* byte) {
            if (i + 2 > value.size() || hex(value[i]) < 0 || hex(value[i + 1]) < 0)
                return false;
            *byte = static_cast<unsigned char>(hex(value[i]) * 16 + hex(value[i + 1]));
            i += 2;
            return true;
        };
        while (i < value.size() && position < size) {
            const char open = value[i];
            const char close = open == '(' ? ')' : open == '<' ? '>' : open == '[' ? ']' : 0;
            unsigned char group[4] = {};
            if (!close) {
                if (!readByte(group))
                    break;
                store(group, 1, 1);
                continue;
            }
            ++i;
            const size_t width = open == '(' ? 1 : open == '<' ? 2 : 4;
            bool ok = true;
            for (size_t b = 0; b < width && ok; ++b)
                ok = readByte(group + b);
            size_t count = 0;
            // The count is held at size + 1, so a long row of digits neither overflows nor makes
            // store loop for long. With size 10, "(ff999)" counts 11: ten bytes are stored and one
            // is dropped.
            while (ok && i < value.size() && value[i] >= '0' && value[i] <= '9')
                count = std::min<size_t>(count * 10 + static_cast<size_t>(value[i++] - '0'), size + 1);
            if (!ok || i >= value.size() || value[i] != close)
                break;   // a damaged line: the rest of it is not read
            ++i;
            store(group, width, count);
        }
    }
    return out;
}

void CImageIdReader::Record(long id, const CImageRef& image)
{
    // A negative id stands for a section without "ImageID"; an id recorded again takes the newer
    // image.
    if (id >= 0 && image)
        images_[id] = image;
}

CImageRef CImageIdReader::Find(long id) const
{
    const auto found = images_.find(id);
    return found == images_.end() ? nullptr : found->second;
}

bool CPictureKeyReader::Take(const std::string& key, const std::string& value)
{
    const auto is = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    // -1 means no size seen yet. Text that is no number, or a negative size, becomes 0, and that
    // too keeps a later "DataSize" from counting.
    if (is("DataSize")) {
        // The first size counts: the buffer is made once.
        if (dataSize_ < 0)
            dataSize_ = std::max(std::strtol(value.c_str(), nullptr, 10), 0L);
    } else if (is("Data")) {
        // Kept undecoded, since the size may follow the data.
        data_.push_back(value);
    } else if (is("ImageID")) {
        imageId_ = std::strtol(value.c_str(), nullptr, 10);
    } else if (is("UseImageID")) {
        useImageId_ = std::strtol(value.c_str(), nullptr, 10);
    } else {
        return false;
    }
    any_ = true;
    return true;
}

CImageRef CPictureKeyReader::Image(CImageIdReader& ids, const std::string& name) const
{
    // Tested before decoding, which would allocate the announced size at once.
    if (dataSize_ > kMaxPictureDataBytes)
        return nullptr;
    // A size of 0 counts as no data and falls through to "UseImageID".
    if (dataSize_ > 0) {
        CImageRef image = MakeStoredImage(DecodePictureData(data_, static_cast<size_t>(dataSize_)), name);
        ids.Record(imageId_, image);
        return image;
    }
    return useImageId_ >= 0 ? ids.Find(useImageId_) : nullptr;
}

std::vector<std::string> CImageIdWriter::Keys(const std::string& bytes)
{
    // Compares contents, not addresses. The place in written_ gives the id: with firstId_ 5,
    // images A, B, A yield "ImageID=5", "ImageID=6" and "UseImageID=5".
    const auto same = std::find_if(written_.begin(), written_.end(), [&](const std::string* held) { return *held == bytes; });
    if (same != written_.end())
        return {"UseImageID=" + std::to_string(firstId_ + (same - written_.begin()))};
    // The new id is the count so far, so it must be formed before the push_back below.
    std::vector<std::string> lines{"ImageID=" + std::to_string(firstId_ + static_cast<long>(written_.size())),
                                   "DataSize=" + std::to_string(bytes.size())};
    written_.push_back(&bytes);
    for (std::string& value : EncodePictureData(bytes))
        lines.push_back("Data=" + std::move(value));
    return lines;
}

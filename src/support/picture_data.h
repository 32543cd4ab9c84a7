// Images held as the bytes of their files, and the picture-data keys with which the program's files
// store them ("ImageID", "DataSize", "Data" lines, or "UseImageID" for an image the same file
// already holds).
//
// An image is shared by the objects that show it (an object, its undo copies and its paste copies
// hold the same record); it goes when its last holder lets it go.
//
//   CImageIdReader ids;                  // one per file read
//   CPictureKeyReader keys;
//   for (key, value) ... keys.Take(key, value);
//   CImageRef image = keys.Image(ids, name);
//   CImageIdWriter written;              // one per file written
//   lines = written.Keys(image->bytes);
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// An image as its file's bytes (GIF, BMP, EMF, WMF, JPEG, PNG, TIFF or icon) and the name it was
// taken under.
struct CStoredImage {
    std::string bytes;
    std::string name;
};
using CImageRef = std::shared_ptr<const CStoredImage>;

// A shared image of the bytes; null for no bytes.
CImageRef MakeStoredImage(std::string bytes, std::string name);

// The largest image a file's "DataSize" may announce: a larger one (a damaged file) gives no image
// rather than a buffer of that size.
constexpr long kMaxPictureDataBytes = 64L << 20;

// The bytes as the values of "Data" key lines: lower-case hexadecimal pairs, runs of one byte written
// "(bbN)", of a pair "<bbbbN>", of four bytes "[bbbbbbbbN]"; a line is ended once it holds 128
// characters or more.
std::vector<std::string> EncodePictureData(const std::string& bytes);
// The bytes of "Data" values, size of them; pieces beyond size are not stored, a damaged piece ends
// its line, and what no line gave stays zero.
std::string DecodePictureData(const std::vector<std::string>& values, size_t size);

// The images one file recorded under their "ImageID" while it is read.
class CImageIdReader {
public:
    void Record(long id, const CImageRef& image);
    CImageRef Find(long id) const;

private:
    std::map<long, CImageRef> images_;
};

// The picture-data keys of one section.
class CPictureKeyReader {
public:
    // Takes "DataSize", "Data", "ImageID" or "UseImageID" (any case); false for another key.
    bool Take(const std::string& key, const std::string& value);
    bool Any() const { return any_; }
    long ImageId() const { return imageId_; }
    // The image the keys give, named name: the data (recorded under its "ImageID"), else the image
    // the file recorded under "UseImageID"; null when there is neither, or the size is beyond
    // kMaxPictureDataBytes.
    CImageRef Image(CImageIdReader& ids, const std::string& name) const;

private:
    bool any_ = false;
    long dataSize_ = -1;
    long imageId_ = -1;
    long useImageId_ = -1;
    std::vector<std::string> data_;
};

// The images one file has written, numbered from the first free id in the order first written.
class CImageIdWriter {
public:
    explicit CImageIdWriter(long firstId = 0) : firstId_(firstId) {}
    // The key lines that store the bytes: "UseImageID=n" when this file holds the same bytes
    // already, else "ImageID=n", "DataSize=n" and the "Data" lines. The bytes must outlive the
    // writer.
    std::vector<std::string> Keys(const std::string& bytes);

private:
    long firstId_;
    std::vector<const std::string*> written_;
};

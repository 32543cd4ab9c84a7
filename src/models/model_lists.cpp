#include "models/model_lists.h"

#include "models/model_types.h"
#include "support/text_copy.h"

#include <cctype>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class HeadScanner {
public:
    explicit HeadScanner(std::string_view text) : text_(text) {}
    void SkipBlanks()
    {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
    }
    // A word ends at a blank or '('; with stopAtColon also after a ':'.
    std::string_view Word(bool stopAtColon = false)
    {
        SkipBlanks();
        const size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '(') {
            ++pos_;
            if (stopAtColon && text_[pos_ - 1] == ':')
                break;
        }
        return text_.substr(start, pos_ - start);
    }
    size_t Position() const { return pos_; }
    void SetPosition(size_t pos) { pos_ = pos; }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

} // namespace

namespace {
LibraryDefinitionSink g_definitionSink = nullptr;
} // namespace

void SetLibraryDefinitionSink(LibraryDefinitionSink sink)
{
    g_definitionSink = sink;
}

LibraryDefinitionSink GetLibraryDefinitionSink()
{
    return g_definitionSink;
}

void SectionModelLists::Free()
{
    std::vector<std::unique_ptr<CModel>>().swap(models);
    std::vector<CModel*>().swap(instances);
}

const LibrarySearchEntry* LibrarySearchList::Find(const std::string& path) const
{
    for (const LibrarySearchEntry& entry : entries)
        if (entry.path == path)
            return &entry;
    return nullptr;
}

bool ReadModelStatementHead(std::string_view statement, ModelStatementHead& head)
{
    head = {};
    HeadScanner scan(statement);
    if (UpperCopy(scan.Word()) != ".MODEL")
        return false;
    head.name = UpperCopy(scan.Word());
    if (head.name.empty())
        return false;

    const size_t afterName = scan.Position();
    const std::string word = UpperCopy(scan.Word(true));
    if (word.rfind("AKO:", 0) == 0) {
        head.akoParent = UpperCopy(scan.Word());
        if (head.akoParent.empty())
            return false;
        // An optional type keyword; anything else begins the parameters.
        const size_t beforeKeyword = scan.Position();
        const std::string keyword = UpperCopy(scan.Word());
        if (!keyword.empty() && keyword.find('=') == std::string::npos && FindModelType(keyword.c_str()) >= 0)
            head.keyword = keyword;
        else
            scan.SetPosition(beforeKeyword);
    } else {
        scan.SetPosition(afterName);
        head.keyword = UpperCopy(scan.Word());
        if (head.keyword.empty())
            return false;
    }
    head.itemsStart = scan.Position();
    return true;
}

int ModelTypeGroup(int type)
{
    const int base = GetBaseModelType(type);
    switch (base) {
    case kModelNpn:
    case kModelPnp:
    case kModelLpnp:
        return kModelNpn;
    case kModelNmos:
    case kModelPmos:
        return kModelNmos;
    case kModelNjf:
    case kModelPjf:
        return kModelNjf;
    default:
        return base;
    }
}

// The value of a .ARRAY or .VAR element as an expression reads it: looked up by its subscripts
// (clamped to the bounds when the run asks for it), evaluated once and cached.
#include "support/res_string.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <algorithm>
#include <span>

namespace {

constexpr int kMaxArrayEvaluationDepth = 100;

// Keeps the run's evaluation depth raised for one element.
class DepthScope {
public:
    explicit DepthScope(int32_t& depth) : depth_(depth) { ++depth_; }
    ~DepthScope() { --depth_; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int32_t& depth_;
};

} // namespace

std::string CThread::EvaluateArrayElement(CComplex& value, int array, int kind, const int* subscripts, int count)
{
    if (arrayEvaluationDepth > kMaxArrayEvaluationDepth)
        return MessageWithName(kMsgArrayTooComplex, "");
    DepthScope scope(arrayEvaluationDepth);
    value = {};
    kind = std::clamp(kind, 0, 1);
    CArrayItem* item = GetArrayItem(currentSection, array);
    if (!item)
        return MessageWithName(kMsgArrayOutOfBounds, "");
    int element = 0;
    if (count > 0 || item->DimensionCount() > 0) {
        std::vector<int> indices(subscripts, subscripts + std::max(count, 0));
        if (clampArrayIndexes) {
            for (size_t i = 0; i < indices.size() && i < item->dimensions.size(); ++i)
                indices[i] = std::clamp(indices[i], 0, std::max(item->dimensions[i] - 1, 0));
        }
        if (count == 0 && item->elementCount == 1)
            element = 0;   // a .VAR, or an array of one element named without subscripts
        else
            element = ArrayElementIndex(*item, std::span<const int>(indices.data(), indices.size()));
    }
    CArrayElement* found = element >= 0 ? item->Element(element) : nullptr;
    if (!found)
        return MessageWithName(kMsgArrayOutOfBounds, item->name.c_str());
    if (!found->message.empty())
        return found->message;
    if (found->constant && found->code.count == 0) {
        value = found->constantValue;
        return {};
    }
    if (found->code.count == 0 || found->extraWord) {
        value = found->cachedValue[kind];
        return {};
    }
    CComplex result;
    const int status = found->gettotal(nullptr, &result, nullptr);
    if (status != kStatusOk) {
        if (found->errorText && *found->errorText)
            return found->errorText;
        return MessageWithName(status == kStatusTextStoredAside ? kStatusEvalStackOverflow : status, "");
    }
    value = result;
    found->cachedValue[kind] = result;
    found->extraWord = 1;
    return {};
}

/*
 * Manages the storage behind compiled expressions: nodes with their texts, the linked code list
 * and the header that owns both. A list takes nodes either singly from the heap or from blocks of
 * blockNodes nodes, and the pooled flag decides how they are released. A node's text and state are
 * released through the list's destructor callback, which the header points at DestroyNode. In a
 * block, poolIndex -1 marks a slot that holds no live node, so FreeAll passes over it.
 */
#include "expr/rpn_header.h"

#include "support/allocation.h"
#include "support/owned_string.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

// ---- digital states ----

int DigitalStateOf(double value)
{
    // Written as a negated range test so that NaN fails it too; converting such a value to int
    // would be undefined.
    if (!(value >= INT_MIN && value <= INT_MAX))
        return kStateX;
    const int word = static_cast<int>(value);
    return (word & kDigitalStateBits) ? (word & 7) : kStateX;
}

// ---- nodes ----

namespace {

// Inline text lies inside the node itself and must not reach MyFree.
bool TextIsInline(const CRPNNode& node)
{
    return node.text == node.inlineText;
}

void FreeText(CRPNNode& node)
{
    if (node.text && !TextIsInline(node))
        MyFree(node.text);
    node.text = nullptr;
}

} // namespace

int CRPNNode::SetText(const char* newText)
{
    if (newText && newText == text)
        return kStatusOk;
    if (!newText) {
        FreeText(*this);
        return kStatusOk;
    }
    const size_t length = std::strlen(newText);
    // Strictly less, because the terminating zero needs a place as well.
    if (length < sizeof inlineText) {
        char copy[sizeof inlineText];
        std::memcpy(copy, newText, length + 1);  // newText may lie in our own heap text
        FreeText(*this);
        std::memcpy(inlineText, copy, length + 1);
        text = inlineText;
        return kStatusOk;
    }
    // Duplicated before the old text goes, since newText may point into it. If the copy fails, the
    // node ends up without text.
    char* heap = str_dup(newText);
    FreeText(*this);
    text = heap;
    return heap ? kStatusOk : kStatusOutOfMemory;
}

int CRPNNode::CopyFrom(const CRPNNode& other)
{
    opcode = other.opcode;
    pushes = other.pushes;
    valueKind = other.valueKind;
    operand = other.operand;
    // The state stays with the other node; a copy that kept the mark would claim ownership of it
    // too.
    if (operand.spare == kOperandOwnsState)
        operand.spare = 0;
    derived = other.derived;
    // Copying the pointer would not do: it may point into the other node's inline buffer. The
    // links and poolIndex of this node stay as they are.
    return SetText(other.text);
}

// ---- the code list ----

CRPNNode* CRPNCodeList::NewNode(int32_t poolWord)
{
    CRPNNode* node = nullptr;
    if (!pooled) {
        node = static_cast<CRPNNode*>(MyCalloc(sizeof(CRPNNode)));
    } else {
        const int32_t perBlock = blockNodes > 0 ? blockNodes : 1;
        // With blockNodes = 4 the fifth node opens a second block.
        if (blockCount == 0 || usedInLastBlock >= perBlock) {
            auto* block = static_cast<CRPNNode*>(MyCalloc(sizeof(CRPNNode) * static_cast<size_t>(perBlock)));
            if (!block)
                return nullptr;
            // Only the array of block pointers can move here, so nodes already handed out keep
            // their addresses. On failure the new block is given back and the list is unchanged.
            auto** grown = static_cast<CRPNNode**>(
                MyRealloc(blocks, sizeof(CRPNNode*) * static_cast<size_t>(blockCount + 1)));
            if (!grown) {
                MyFree(block);
                return nullptr;
            }
            blocks = grown;
            blocks[blockCount++] = block;
            usedInLastBlock = 0;
            // Nodes of a block that were never handed out must not be taken for live ones.
            for (int32_t i = 0; i < perBlock; ++i)
                block[i].poolIndex = -1;
        }
        node = &blocks[blockCount - 1][usedInLastBlock++];
        std::memset(static_cast<void*>(node), 0, sizeof *node);
    }
    // poolWord must not be -1, or FreeAll would skip a live pooled node and leave its text and
    // state unreleased.
    if (node)
        node->poolIndex = poolWord;
    return node;
}

void CRPNCodeList::ListAddItem(CRPNNode* node)
{
    if (!node)
        return;
    // Mode 1 puts the node at the head, which reverses the order of successive additions; other
    // modes append.
    if (insertMode == 1) {
        node->prev = nullptr;
        node->next = head;
        if (head)
            head->prev = node;
        else
            tail = node;
        head = node;
    } else {
        node->next = nullptr;
        node->prev = tail;
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
    }
    ++count;
}

void CRPNCodeList::Remove(CRPNNode* node)
{
    if (!node)
        return;
    if (node->prev)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        tail = node->prev;
    node->next = node->prev = nullptr;
    --count;
    if (destructor)
        destructor(node);
    // Tells FreeAll that this slot is already destroyed. A pooled node's memory stays in its block
    // until then and is not handed out again.
    node->poolIndex = -1;
    if (!pooled)
        MyFree(node);
}

void CRPNCodeList::FreeAll()
{
    if (blockCount > 0) {
        const int32_t perBlock = blockNodes > 0 ? blockNodes : 1;
        for (int32_t b = 0; b < blockCount; ++b) {
            // Only the last block can be partly filled; the earlier ones were used up before a new
            // one was opened.
            const int32_t used = b == blockCount - 1 ? usedInLastBlock : perBlock;
            for (int32_t i = 0; i < used; ++i) {
                CRPNNode& node = blocks[b][i];
                if (node.poolIndex == -1)
                    continue;
                if (destructor)
                    destructor(&node);
                node.poolIndex = -1;
            }
            MyFree(blocks[b]);
        }
        MyFree(blocks);
        blocks = nullptr;
        blockCount = 0;
        usedInLastBlock = 0;
    }
    // Unpooled nodes (and pooled ones if the list was switched after use) are freed one by one.
    if (!pooled) {
        CRPNNode* node = head;
        while (node) {
            // Read before the node is freed, as the link goes with it.
            CRPNNode* next = node->next;
            if (destructor)
                destructor(node);
            node->poolIndex = -1;
            MyFree(node);
            node = next;
        }
    }
    head = tail = nullptr;
    count = 0;
}

// ---- the header ----

CRPNHeader::CRPNHeader()
{
    code.destructor = &CRPNHeader::DestroyNode;
}

CRPNHeader::~CRPNHeader()
{
    Clear();
}

void CRPNHeader::DestroyNode(CRPNNode* node)
{
    if (!node)
        return;
    FreeText(*node);
    node->FreeState();
}

void CRPNHeader::FreeCode()
{
    code.FreeAll();
}

// Empties the header but leaves run, complexMode and the list's pool settings alone. Pointers are
// nulled and counts zeroed, so the destructor can repeat the work after an explicit call.
void CRPNHeader::Clear()
{
    for (auto& header : nested)
        header->Clear();
    nested.clear();
    for (auto& header : preludes)
        header->Clear();
    preludes.clear();
    MyFree(preludeResult);
    preludeResult = nullptr;
    FreeCode();
    flags = flags2 = valueKindAccumulator = windowDepth = compileWord5 = compileWord6 = 0;
    pointIndex = 0;
    resetPass = statePass = 0;
    for (int32_t i = 0; i < localNameCount; ++i)
        str_free(&localNames[i]);
    MyFree(localNames);
    localNames = nullptr;
    localNameCount = 0;
    MyFree(localValues);
    localValues = nullptr;
    localValueCount = 0;
    // These two are just dropped, not freed here.
    perfXOut = perfYOut = nullptr;
    nodeList.reset();
    str_free(&globalDesignator);
    str_free(&designatorTemplate);
    str_free(&errorText);
}

CRPNNode* CRPNHeader::AppendNode()
{
    CRPNNode* node = code.NewNode(42);
    code.ListAddItem(node);
    return node;
}

// The new header belongs to preludes and the returned pointer is borrowed: it dies with Clear.
// Null means that an allocation failed and nothing was added; the unique_ptr then releases the
// half-built header, including its result block.
CRPNHeader* CRPNHeader::AddPreludeHeader(int32_t blockNodes)
{
    std::unique_ptr<CRPNHeader> prelude(new (std::nothrow) CRPNHeader);
    if (!prelude)
        return nullptr;
    prelude->code.pooled = code.pooled;
    prelude->code.blockNodes = blockNodes > 0 ? blockNodes : 1;
    prelude->run = run;
    prelude->complexMode = complexMode;
    prelude->preludeResult = static_cast<CComplex*>(MyCalloc(sizeof(CComplex)));
    if (!prelude->preludeResult)
        return nullptr;
    try {
        preludes.push_back(std::move(prelude));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return preludes.back().get();
}

bool CRPNHeader::HasLabelRef() const
{
    for (const CRPNNode* node = code.head; node; node = node->next)
        if (node->opcode == kOpLabelRef)
            return true;
    return false;
}

// Looks at this header's own code only, not at nested or prelude headers.
bool CRPNHeader::HasFourierFunction() const
{
    for (const CRPNNode* node = code.head; node; node = node->next) {
        switch (node->opcode) {
        case kOpFs:
        case kOpRes:
        case kOpHa:
        case kOpHe:
        case kOpHo:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool IsComplexOpcode(int opcode)
{
    switch (opcode) {
    case kOpCVarRef:
    case kOpSrcRef:
    case kOpS:
    case kOpPow:
    case kOpLn:
    case kOpLog:
    case kOpSqrt:
    case kOpVNode:
    case kOpJ:
        return true;
    default:
        // Relies on the opcodes from kOpAsin to kOpAcsch being contiguous; a code placed between
        // them would count as complex.
        return opcode >= kOpAsin && opcode <= kOpAcsch;
    }
}

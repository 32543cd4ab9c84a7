// The compiled expression record: its pooled code list, node texts and state records, clearing,
// prelude headers, code queries and the digital delay table. Leaks and double frees show under ASan.
#include "expr/delay_table.h"
#include "expr/rpn_header.h"
#include "expr/running_state.h"
#include "netlist/run_object.h"
#include "support/allocation.h"
#include "support/owned_string.h"

#include "rpn_code_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace rpn_test;

namespace {

TEST(RpnHeader, StartsEmptyWithItsDefaults)
{
    CRPNHeaderEx header;
    EXPECT_EQ(header.code.count, 0);
    EXPECT_EQ(header.code.head, nullptr);
    // Mode 2 links each new node at the tail, so code runs in the order it was built; mode 1 links
    // at the front instead.
    EXPECT_EQ(header.code.insertMode, 2);
    EXPECT_EQ(header.code.blockNodes, 100);
    EXPECT_EQ(header.dialect, kDialectAmbiguous);
    EXPECT_EQ(header.compilerByte, 1);
    EXPECT_DOUBLE_EQ(header.limitFraction, 0.1);
    EXPECT_EQ(header.extraWord, 0);
    EXPECT_EQ(header.run, nullptr);
}

TEST(RpnHeader, CodeListsKeepOrderPooledOrNot)
{
    // Both ways of storing nodes go through the same steps and must give the same list; only the
    // block count and the state of a removed node differ.
    for (const bool pooled : {false, true}) {
        CRPNHeader header;
        header.code.pooled = pooled;
        header.code.blockNodes = 7;
        CodeBuilder code(header);
        // Odd constants carry a text too long for the node itself, so removing the last one (19)
        // also has a separate text to release, while 0 and 10 have none.
        for (int i = 0; i < 20; ++i)
            code.Const(i, i % 2 ? "a constant with a long text" : nullptr);
        EXPECT_EQ(header.code.count, 20);
        // Twenty nodes in blocks of 7 need three blocks (21 slots); without pooling no block is
        // made.
        EXPECT_EQ(header.code.blockCount, pooled ? 3 : 0);
        EXPECT_EQ(header.code.head->poolIndex, 42);

        // Remove nodes at the head, in the middle and at the tail.
        std::vector<CRPNNode*> nodes;
        // The pointers are collected before anything is removed, so an index here is also the
        // constant's value: 0 is the head, 10 lies inside and 19 is the tail.
        for (CRPNNode* node = header.code.head; node; node = node->next)
            nodes.push_back(node);
        header.RemoveNode(nodes[0]);
        header.RemoveNode(nodes[10]);
        header.RemoveNode(nodes[19]);
        std::vector<double> values;
        for (const CRPNNode* node = header.code.head; node; node = node->next)
            values.push_back(node->operand.value);
        std::vector<double> expected;
        // What is left is 1 to 18 without 10, which makes the 17 nodes counted below.
        for (int i = 1; i < 19; ++i)
            if (i != 10)
                expected.push_back(i);
        EXPECT_EQ(values, expected) << (pooled ? "pooled" : "unpooled");
        EXPECT_EQ(header.code.count, 17);
        // Removing both ends has to move head and tail and cut the outward links of the new end
        // nodes, or a later walk would run into a removed node.
        EXPECT_EQ(header.code.tail->operand.value, 18);
        EXPECT_EQ(header.code.tail->next, nullptr);
        EXPECT_EQ(header.code.head->prev, nullptr);
        // A removed node is read only in the pooled run, where its slot still belongs to a block
        // and is marked -1. An unpooled node must not be touched after its removal.
        if (pooled) {
            EXPECT_EQ(nodes[10]->poolIndex, -1);
        }

        // Freeing the code has to reset count, links and blocks together, since the next append
        // starts from them.
        header.FreeCode();
        EXPECT_EQ(header.code.count, 0);
        EXPECT_EQ(header.code.head, nullptr);
        EXPECT_EQ(header.code.blockCount, 0);
        // The list is usable again.
        code.Const(5);
        EXPECT_EQ(header.code.count, 1);
    }
}

TEST(RpnHeader, InsertModeOneLinksAtTheFront)
{
    CRPNHeader header;
    header.code.insertMode = 1;
    // Each node becomes the new head: 1, then 2 1, then 3 2 1.
    Build(header, {C(1), C(2), C(3)});
    EXPECT_EQ(Texts(header), (std::vector<std::string>{"3", "2", "1"}));
}

TEST(RpnNode, TextsStayInlineUpToSevenCharacters)
{
    CRPNHeader header;
    CRPNNode* node = header.AppendNode();
    ASSERT_NE(node, nullptr);
    struct TextCase {
        const char* text;
        bool inlined;
    };
    // One node takes all the texts in turn, so it passes from inline to separate storage, back to
    // inline and out again. Seven characters are the longest inline text and eight the first
    // separate one.
    for (const TextCase& c : {TextCase{"", true}, TextCase{"1234567", true}, TextCase{"12345678", false},
                              TextCase{"V(1)", true}, TextCase{"a much longer text", false}}) {
        ASSERT_EQ(node->SetText(c.text), kStatusOk);
        EXPECT_STREQ(node->text, c.text);
        EXPECT_EQ(node->text == node->inlineText, c.inlined) << c.text;
    }
    // A node's own text may be set again, or shortened from itself.
    ASSERT_EQ(node->SetText(node->text), kStatusOk);
    EXPECT_STREQ(node->text, "a much longer text");
    // The source lies inside the buffer being replaced: skipping 12 characters of "a much longer
    // text" leaves "r text", which fits inline. SetText therefore has to take the characters
    // before it lets go of the old buffer.
    ASSERT_EQ(node->SetText(node->text + 12), kStatusOk);
    EXPECT_STREQ(node->text, "r text");

    CRPNNode* copy = header.AppendNode();
    node->opcode = kOpVarRef;
    node->pushes = 1;
    node->valueKind = 1;
    node->derived = 1;
    node->operand.index = 77;
    ASSERT_EQ(node->SetText("a long source text"), kStatusOk);
    ASSERT_EQ(copy->CopyFrom(*node), kStatusOk);
    EXPECT_EQ(copy->opcode, kOpVarRef);
    EXPECT_EQ(copy->pushes, 1);
    EXPECT_EQ(copy->valueKind, 1);
    EXPECT_EQ(copy->derived, 1);
    EXPECT_EQ(copy->operand.index, 77);
    EXPECT_STREQ(copy->text, "a long source text");
    // The copy must have a buffer of its own, otherwise changing or destroying one node would pull
    // the text from under the other.
    EXPECT_NE(copy->text, node->text);
    // The copy now holds a long text and receives a short one. Its text pointer has to return to
    // its own inline buffer, not to that of the source node.
    ASSERT_EQ(node->SetText("short"), kStatusOk);
    ASSERT_EQ(copy->CopyFrom(*node), kStatusOk);
    EXPECT_EQ(copy->text, copy->inlineText);
}

TEST(RpnNode, StatefulOperationsOwnZeroedRecords)
{
    struct StateCase {
        int opcode;
        size_t size;
    };
    const StateCase cases[] = {
        {kOpPh, 32}, {kOpGd, 56}, {kOpSum, 104}, {kOpDel, 32}, {kOpRms, 96}, {kOpAvg, 96},
        {kOpLast, 24}, {kOpMinR, 32}, {kOpMaxR, 32}, {kOpDelay, 16}, {kOpAddCurves, 40},
    };
    for (const StateCase& c : cases) {
        CRPNHeader header;
        CodeBuilder code(header);
        // The constant in front of the node is the argument that LAST takes its ring length from:
        // 3 here, so ring[2] is the last entry that may be read.
        code.Const(3);
        CRPNNode* node = code.Node(c.opcode);
        node->operand.index = 1;  // the start-given mark SUM's code builder leaves
        ASSERT_EQ(node->AllocateState(), kStatusOk) << c.opcode;
        ASSERT_NE(node->operand.address, nullptr) << c.opcode;
        // The size is a lower bound, because the allocator may report a larger block than was
        // asked for.
        EXPECT_GE(str_msize(static_cast<const char*>(node->operand.address)), c.size) << c.opcode;
        // AllocateState has to carry the mark from operand.index over into the record, where the
        // evaluation finds it once the operand holds the address.
        if (c.opcode == kOpSum) {
            EXPECT_EQ(static_cast<CSumState*>(node->operand.address)->startGiven, 1);
        }
        if (c.opcode == kOpLast) {
            auto* last = static_cast<CLastState*>(node->operand.address);
            ASSERT_NE(last->ring, nullptr);
            EXPECT_GE(str_msize(reinterpret_cast<const char*>(last->ring)), 3 * sizeof(CComplex));
            EXPECT_EQ(last->ring[2].re, 0.0);
        }
        if (c.opcode == kOpDelay) {
            // The histories grow while a transient runs; they go with the node.
            auto* delay = static_cast<CDelayState*>(node->operand.address);
            // Nothing in the test frees these two arrays, so they show as leaks if destroying the
            // node releases the record alone.
            delay->timeHistory = static_cast<CComplex*>(MyCalloc(250 * sizeof(CComplex)));
            delay->valueHistory = static_cast<CComplex*>(MyCalloc(250 * sizeof(CComplex)));
        }
    }
    // Operations without state have nothing to allocate.
    CRPNHeader header;
    // The builder is a temporary, but the node belongs to the header and stays valid after this
    // line.
    CRPNNode* plain = CodeBuilder(header).Node(kOpAdd);
    EXPECT_EQ(plain->AllocateState(), kStatusOk);
    EXPECT_EQ(plain->operand.address, nullptr);
}

TEST(RpnNode, OnlyTheOwnerFreesAStateRecord)
{
    CRPNHeader header;
    CodeBuilder code(header);
    // A SUM node whose record was never made holds only the builder's mark: destroying it frees nothing.
    code.Node(kOpSum)->operand.index = 1;
    // A copy of a stateful node reads its record but does not own it.
    CRPNNode* owner = code.Node(kOpDel);
    ASSERT_EQ(owner->AllocateState(), kStatusOk);
    CRPNNode* copy = code.Node(kOpDel);
    ASSERT_EQ(copy->CopyFrom(*owner), kStatusOk);
    EXPECT_EQ(copy->operand.address, owner->operand.address);
    // This frees the shared record, so the address in the copy is stale from here on and is
    // dropped before the header is cleared.
    header.RemoveNode(owner);
    copy->operand.address = nullptr;
    header.Clear();  // no double free, no free of the mark
    SUCCEED();
}

TEST(RpnNode, AStateRecordThatCannotBeAllocatedIsOutOfMemory)
{
    CRPNHeader header;
    CRPNNode* node = CodeBuilder(header).Node(kOpGd);
    // Every allocation fails from here, whatever its size. Both results are stored and checked
    // only after the injector is off again, which also keeps it from reaching later tests.
    AllocationFailureInjector = [](size_t) { return true; };
    const int status = node->AllocateState();
    CRPNNode* none = header.AppendNode();
    AllocationFailureInjector = nullptr;
    AllocReserve();
    EXPECT_EQ(status, kStatusOutOfMemory);
    // A failed allocation leaves the address null, so destroying the node later has nothing to
    // free.
    EXPECT_EQ(node->operand.address, nullptr);
    EXPECT_EQ(none, nullptr);
}

TEST(RpnHeader, ClearEmptiesEverythingItOwns)
{
    // The run is declared before the header and so outlives it; the header only points to it.
    CThread run;
    CRPNHeader header;
    header.run = &run;
    header.dialect = kDialectSpice3;
    Build(header, {C(1), C(2), O(kOpAdd)});
    header.nested.push_back(std::make_unique<CRPNHeader>());
    Build(*header.nested[0], {C(4)});
    ASSERT_NE(header.AddPreludeHeader(5), nullptr);
    // The array and each name in it are separate allocations. localNameCount tells how many names
    // there are to free, so it has to match what was filled in.
    header.localNames = static_cast<char**>(MyCalloc(2 * sizeof(char*)));
    header.localNames[0] = str_dup("I");
    header.localNames[1] = str_dup("J");
    header.localNameCount = 2;
    header.localValues = static_cast<double*>(MyCalloc(2 * sizeof(double)));
    header.localValueCount = 2;
    header.globalDesignator = str_dup("X1@");
    header.designatorTemplate = str_dup("V(%s)");
    header.errorText = str_dup("old error");
    header.nodeList = std::make_unique<CVirtualObject>();
    // The flags and counters get values other than zero so that the checks below can tell a reset
    // from a field that was never touched.
    header.flags = 0x80000;
    header.flags2 = 0x40;
    header.pointIndex = 9;
    header.statePass = header.resetPass = 1;

    header.Clear();
    EXPECT_EQ(header.code.count, 0);
    EXPECT_TRUE(header.nested.empty());
    EXPECT_TRUE(header.preludes.empty());
    EXPECT_EQ(header.localNames, nullptr);
    EXPECT_EQ(header.localNameCount, 0);
    EXPECT_EQ(header.localValues, nullptr);
    EXPECT_EQ(header.globalDesignator, nullptr);
    EXPECT_EQ(header.designatorTemplate, nullptr);
    EXPECT_EQ(header.errorText, nullptr);
    EXPECT_EQ(header.nodeList, nullptr);
    EXPECT_EQ(header.flags, 0);
    EXPECT_EQ(header.flags2, 0);
    EXPECT_EQ(header.pointIndex, 0);
    EXPECT_EQ(header.statePass, 0);
    // Dialect and run are settings rather than content. They survive Clear, so a header can be
    // compiled again without being set up anew.
    EXPECT_EQ(header.dialect, kDialectSpice3);
    EXPECT_EQ(header.run, &run);

    // Reusable as new.
    Build(header, {C(2), C(3), O(kOpMul)});
    CComplex value;
    // Only the new code may count: 2 x 3 gives 6, while the old code would have given 1 + 2 = 3.
    EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(value.re, 6.0);
}

TEST(RpnHeader, PreludesShareThePoolingRunAndComplexMode)
{
    CThread run;
    CRPNHeader header;
    header.run = &run;
    header.complexMode = 1;
    header.code.pooled = true;
    // The header's settings are in place before this call, because the prelude takes them over as
    // it is added. The argument becomes its block size, and the header keeps ownership.
    CRPNHeader* prelude = header.AddPreludeHeader(12);
    ASSERT_NE(prelude, nullptr);
    EXPECT_EQ(prelude->run, &run);
    EXPECT_EQ(prelude->complexMode, 1);
    EXPECT_TRUE(prelude->code.pooled);
    EXPECT_EQ(prelude->code.blockNodes, 12);
    // The result exists and is zero from the start, before the prelude has been evaluated.
    ASSERT_NE(prelude->preludeResult, nullptr);
    EXPECT_EQ(prelude->preludeResult->re, 0.0);
    EXPECT_EQ(prelude->preludeResult->im, 0.0);
}

TEST(RpnHeader, CodeQueries)
{
    struct QueryCase {
        int opcode;
        bool labelRef;
        bool fourier;
    };
    // FFT is deliberately among the cases that do not count as a Fourier function, and ADD stands
    // for ordinary operations.
    for (const QueryCase& c : {QueryCase{kOpLabelRef, true, false}, QueryCase{kOpFs, false, true},
                               QueryCase{kOpRes, false, true}, QueryCase{kOpHa, false, true},
                               QueryCase{kOpHe, false, true}, QueryCase{kOpHo, false, true},
                               QueryCase{kOpFft, false, false}, QueryCase{kOpAdd, false, false}}) {
        CRPNHeader header;
        // The constant comes first so that the queries have to look past the head of the list.
        CodeBuilder(header).Const(1).Op(c.opcode);
        EXPECT_EQ(header.HasLabelRef(), c.labelRef) << c.opcode;
        EXPECT_EQ(header.HasFourierFunction(), c.fourier) << c.opcode;
    }

    std::vector<int> complexOpcodes;
    // Every opcode below the limit is asked, so one that is wrongly included shows as well as one
    // that is missing. A change to the set of complex opcodes needs the same change in the list
    // below.
    for (int opcode = 0; opcode < kRpnOpcodeLimit; ++opcode)
        if (IsComplexOpcode(opcode))
            complexOpcodes.push_back(opcode);
    std::vector<int> expected = {6, 10, 29, 88, 91, 95, 97, 144, 171};
    for (int opcode = 586; opcode <= 603; ++opcode)
        expected.push_back(opcode);
    EXPECT_EQ(complexOpcodes, expected);
}

TEST(RpnHeader, DigitalDelayTableKeepsWhatTheSimulatorReads)
{
    CRPNHeader header;
    CodeBuilder code(header);
    code.Index(kOpDState, kStateZ);
    code.Const(2.7);
    code.Node(kOpDigitalDelay)->operand.value = 1.5;
    code.Index(kOpDigitalIndex1, 4);
    code.Index(kOpDigitalIndex2, 5);
    code.Index(kOpAmpersand, 99);  // other operations keep only their code
    code.Const(-3.9);

    // The same code is converted twice, so the conversion must leave the header as it found it.
    for (const int mode : {kDelayConstantsAsDoubles, 0}) {
        CDigitalDelayTable table;
        ASSERT_EQ(header.ToDigitalTable(table, mode), kStatusOk);
        // The entries are indexed up to 6 below, so a wrong count has to end the test here.
        ASSERT_EQ(table.count, 7);
        const CDigitalDelayEntry* e = table.entries;
        EXPECT_EQ(e[0].opcode, kOpDState);
        EXPECT_EQ(e[0].index, kStateZ);
        // Constants change their opcode in the table, whichever form their value takes.
        EXPECT_EQ(e[1].opcode, kOpDigitalConst);
        EXPECT_EQ(e[2].opcode, kOpDigitalDelay);
        EXPECT_DOUBLE_EQ(e[2].value, 1.5);
        EXPECT_EQ(e[3].opcode, kOpDigitalIndex1);
        EXPECT_EQ(e[3].index, 4);
        EXPECT_EQ(e[4].index, 5);
        EXPECT_EQ(e[5].opcode, kOpAmpersand);
        // The 99 given to this node is dropped: the entry's index is zero, not a leftover.
        EXPECT_EQ(e[5].index, 0);
        if (mode == kDelayConstantsAsDoubles) {
            EXPECT_DOUBLE_EQ(e[1].value, 2.7);
            EXPECT_DOUBLE_EQ(e[6].value, -3.9);
        } else {
            // Without the mode, constants become integers cut toward zero: 2.7 gives 2, and -3.9
            // gives -3 where rounding down would give -4. The delay's 1.5 above stays a double in
            // both modes.
            EXPECT_EQ(e[1].index, 2);
            EXPECT_EQ(e[6].index, -3);
        }
    }
}

} // namespace

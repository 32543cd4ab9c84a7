// Builds code lists directly, node by node, the way the compiler leaves them: operand codes push a
// value, digital literals carry the digital value kind.
#pragma once
#include "expr/rpn_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace rpn_test {

// The operation codes that the compiler marks as pushing a value.
inline bool IsOperandOpcode(int opcode)
{
    static const std::vector<int> operands = {1, 3, 4, 6, 7, 10, 11, 17, 18, 29, 40, 41, 99, 144, 145, 155, 171,
                                              179, 180, 190, 191, 400, 516, 517, 553, 576, 640, 641, 642,
                                              643, 644, 645, 646};
    if (opcode >= 560 && opcode <= 567)
        return true;
    for (int op : operands)
        if (op == opcode)
            return true;
    return false;
}

class CodeBuilder {
public:
    explicit CodeBuilder(CRPNHeader& header) : header_(header) {}

    CRPNNode* Node(int opcode, const char* text = nullptr)
    {
        CRPNNode* node = header_.AppendNode();
        EXPECT_NE(node, nullptr);
        node->opcode = opcode;
        node->pushes = IsOperandOpcode(opcode) ? 1 : 0;
        node->valueKind = (opcode == kOpDState || opcode == kOpDNode) ? 1 : 0;
        if (text) {
            EXPECT_EQ(node->SetText(text), kStatusOk);
        }
        return node;
    }
    CodeBuilder& Const(double value, const char* text = nullptr)
    {
        char spelled[40];
        std::snprintf(spelled, sizeof spelled, "%g", value);
        Node(kOpConst, text ? text : spelled)->operand.value = value;
        return *this;
    }
    CodeBuilder& Op(int opcode, const char* text = nullptr)
    {
        Node(opcode, text);
        return *this;
    }
    CodeBuilder& Address(int opcode, const void* address, const char* text = nullptr)
    {
        Node(opcode, text)->operand.address = const_cast<void*>(address);
        return *this;
    }
    CodeBuilder& Index(int opcode, int32_t index, const char* text = nullptr)
    {
        Node(opcode, text)->operand.index = index;
        return *this;
    }
    CodeBuilder& Value(int opcode, double value)
    {
        Node(opcode)->operand.value = value;
        return *this;
    }

private:
    CRPNHeader& header_;
};

// One step of a code list written as data: a constant, or an operation.
struct Step {
    bool isConst;
    double value;
    int opcode;
};
inline Step C(double value)
{
    return {true, value, 0};
}
inline Step O(int opcode)
{
    return {false, 0.0, opcode};
}

inline void Build(CRPNHeader& header, const std::vector<Step>& steps)
{
    CodeBuilder code(header);
    for (const Step& step : steps) {
        if (step.isConst)
            code.Const(step.value);
        else
            code.Op(step.opcode);
    }
}

// The texts of a header's code, in order.
inline std::vector<std::string> Texts(const CRPNHeader& header)
{
    std::vector<std::string> texts;
    for (const CRPNNode* node = header.code.head; node; node = node->next)
        texts.emplace_back(node->text ? node->text : "");
    return texts;
}

inline std::vector<int> Opcodes(const CRPNHeader& header)
{
    std::vector<int> opcodes;
    for (const CRPNNode* node = header.code.head; node; node = node->next)
        opcodes.push_back(node->opcode);
    return opcodes;
}

} // namespace rpn_test

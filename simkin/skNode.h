// The compiled form of a function: a tree of expressions and statements.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "simkin/skRValue.h"
#include "simkin/skString.h"

// Binary operators by spelling: "lt" and "<" compute alike but sit on different levels.
enum class skBinOp : uint8_t {
    Or, And, Equals, NotEquals, Less, LessEq, Greater, GreaterEq, LtWord, LeWord, GtWord, GeWord,
    Hash, Amp, Plus, Minus, Star, Slash, Percent, Count
};

const char16_t* skBinOpSpelling(skBinOp op);

struct skExpr {
    enum class Kind : uint8_t { Literal, Path, Chain, Binary, Negate, Not };
    explicit skExpr(Kind k, int l) : kind(k), line(l) {}
    virtual ~skExpr() = default;
    Kind kind;
    int line;
};
using skExprPtr = std::unique_ptr<skExpr>;

struct skLiteralExpr : skExpr {
    skLiteralExpr(int l, skRValue v) : skExpr(Kind::Literal, l), value(std::move(v)) {}
    skRValue value;
};

enum class skSpecial : uint8_t { None, True, False, Null, Self };

struct skLink {
    skString name;          // without a leading '@'
    int slot = -1;          // the local slot of name (first link of a path, or an indirect name)
    skSpecial special = skSpecial::None;
    bool indirect = false;  // "@name": the text of name is the real name
    bool call = false;
    std::vector<skExprPtr> args;
    skExprPtr index;
};

struct skPathExpr : skExpr {
    explicit skPathExpr(int l) : skExpr(Kind::Path, l) {}
    std::vector<skLink> links;
    bool hasAttribute = false;
    skString attribute;
};

// Left-grouped operators of one level: first op1 x1 op2 x2 ... folded from the left.
struct skChainExpr : skExpr {
    explicit skChainExpr(int l) : skExpr(Kind::Chain, l) {}
    skExprPtr first;
    std::vector<std::pair<skBinOp, skExprPtr>> rest;
    int level = 0;
};

struct skBinaryExpr : skExpr {
    skBinaryExpr(int l, skBinOp o, skExprPtr a, skExprPtr b)
        : skExpr(Kind::Binary, l), op(o), left(std::move(a)), right(std::move(b)) {}
    skBinOp op;
    skExprPtr left, right;
};

struct skUnaryExpr : skExpr {
    skUnaryExpr(Kind k, int l, skExprPtr e) : skExpr(k, l), operand(std::move(e)) {}
    skExprPtr operand;
};

struct skStmt;
using skStmtPtr = std::unique_ptr<skStmt>;
using skBlock = std::vector<skStmtPtr>;

struct skStmt {
    enum class Kind : uint8_t { Empty, If, While, Switch, ForEach, For, Return, Assign, Call };
    skStmt(Kind k, int l) : kind(k), line(l) {}
    Kind kind;
    int line;
    skExprPtr expr;       // condition, selector, collection, start, return value, right side, call
    skExprPtr expr2;      // for: end
    skExprPtr expr3;      // for: step
    skBlock body;         // if: then; loops
    skBlock elseBody;     // if: else; switch: default
    bool hasElse = false;
    std::vector<std::pair<skExprPtr, skBlock>> cases;
    // for / for each: the variable; assignment: the target
    std::unique_ptr<skPathExpr> target;  // assignment: links before the last (may be empty)
    skLink last;                         // assignment: the last link; for: the variable
    bool hasAttribute = false;
    skString attribute;                  // assignment attribute; for each: the tag
};

struct skFunction {
    skString location;  // "Script:Name"
    std::vector<skString> localNames;  // slot -> name; parameters first
    std::unordered_map<skString, int> slotOf;
    size_t paramCount = 0;
    skBlock body;
};

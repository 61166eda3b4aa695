// Walks the compiled tree of one function call.
#pragma once

#include <unordered_map>

#include "simkin/skNode.h"
#include "simkin/skRunState.h"

class skExecutable;
class skInterpreter;

class skEvaluator {
public:
    skEvaluator(skInterpreter& interpreter, skRunState& state, const skFunction& fn, skExecutable* self, size_t base)
        : m_interpreter(interpreter), m_state(state), m_fn(fn), m_self(self), m_base(base) {}

    // Runs the body; true when a return statement ended it.
    bool run(skRValue& result) { return exec(m_fn.body, result); }
    int line() const { return m_line; }

private:
    bool exec(const skBlock& block, skRValue& result);
    bool execStatement(const skStmt& s, skRValue& result);
    void assign(const skStmt& s);
    skRValue eval(const skExpr& e);
    skRValue evalPath(const skPathExpr& p);
    skRValue evalChain(const skChainExpr& c);
    skRValue binary(skBinOp op, const skRValue& a, const skRValue& b);
    skRValue concat(const skRValue& a, const skRValue& b);
    skRValue call(const skRValue* holder, const skString& name, const skLink& link);
    skRValue readName(const skLink& link, const skString* attribute, bool useIndex = true);
    skRValue applyIndex(const skRValue& value, const skString& name, const skLink& link, const skString* attribute);
    skRValue applyAttribute(const skRValue& value, const skString& name, const skString& attribute);
    // The name a link stands for: its own, or for "@y" the text of y.
    const skString& linkName(const skLink& link, skString& storage);
    // The value of e when e is a plain local holding a value (read as evalPath would), else nullptr.
    const skRValue* plainLocal(const skExpr& e) const {
        if (e.kind != skExpr::Kind::Path) return nullptr;
        const auto& p = static_cast<const skPathExpr&>(e);
        if (p.links.size() != 1 || p.hasAttribute) return nullptr;
        const skLink& link = p.links.front();
        if (link.slot < 0 || link.indirect || link.index || link.call) return nullptr;
        const skLocal& l = m_state.locals[m_base + size_t(link.slot)];
        return l.defined ? &l.value : nullptr;
    }
    skLocal* local(const skString& name, int slot);
    void setLocal(const skString& name, int slot, const skRValue& v);
    [[noreturn]] void unknown(const char* what, const skString& name);

    skInterpreter& m_interpreter;
    skRunState& m_state;
    const skFunction& m_fn;
    skExecutable* m_self;
    size_t m_base;
    int m_line = 1;
    // Locals whose names the function never spells (made through "@name").
    std::unordered_map<skString, skLocal> m_dynamic;
};

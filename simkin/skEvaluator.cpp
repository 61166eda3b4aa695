/*
 * Runs a script function by walking its tree: exec takes a block's statements in order,
 * execStatement acts on each, and eval works out their expressions, handing paths to evalPath and
 * operators to evalChain and binary. Slotted locals lie in m_state.locals from m_base on, which
 * nested calls may grow, so slots are looked up afresh; names without a slot go to m_dynamic.
 * Errors leave as skRuntimeException.
 */
#include "simkin/skEvaluator.h"

#include <climits>
#include <cmath>

#include "simkin/skException.h"
#include "simkin/skExecutable.h"
#include "simkin/skInterpreter.h"

namespace {

const skString kEmpty;

// Never returns; the skRValue type only lets callers write "return Limit(...)".
skRValue Limit(const char* message) { throw skRuntimeException(skErrorKind::Limit, skAscii(message)); }

// The orderings, alike for integers and floats (any comparison with NaN is false).
template <typename T>
skRValue Compare(skBinOp op, T x, T y) {
    switch (op) {
    case skBinOp::Less:
    case skBinOp::LtWord: return skRValue(x < y);
    case skBinOp::LessEq:
    case skBinOp::LeWord: return skRValue(x <= y);
    case skBinOp::Greater:
    case skBinOp::GtWord: return skRValue(x > y);
    case skBinOp::GreaterEq:
    case skBinOp::GeWord: return skRValue(x >= y);
    default: return {};
    }
}

// Integer + - * wrap around; false for every other operator.
bool WrappingArithmetic(skBinOp op, int32_t x, int32_t y, int32_t& out) {
    switch (op) {
    // Done in uint32_t because signed overflow is undefined in C++: 2147483647 + 1 comes out as
    // -2147483648.
    case skBinOp::Plus: out = int32_t(uint32_t(x) + uint32_t(y)); return true;
    case skBinOp::Minus: out = int32_t(uint32_t(x) - uint32_t(y)); return true;
    case skBinOp::Star: out = int32_t(uint32_t(x) * uint32_t(y)); return true;
    default: return false;
    }
}

}  // namespace

void skEvaluator::unknown(const char* what, const skString& name) {
    throw skRuntimeException(skErrorKind::Unknown, skAscii(what) + u" " + name);
}

// True means a return statement ran and result holds its value; each enclosing block and loop
// passes the true on at once. False means the block ran to its end.
bool skEvaluator::exec(const skBlock& block, skRValue& result) {
    for (const skStmtPtr& s : block) {
        if (execStatement(*s, result)) return true;
    }
    return false;
}

bool skEvaluator::execStatement(const skStmt& s, skRValue& result) {
    m_line = s.line;
    m_state.step();
    switch (s.kind) {
    case skStmt::Kind::Empty: return false;
    case skStmt::Kind::If:
        if (eval(*s.expr).boolValue()) return exec(s.body, result);
        return s.hasElse && exec(s.elseBody, result);
    case skStmt::Kind::While:
        while (true) {
            // The body's statements have moved m_line, so it is put back before the condition is
            // evaluated. Each round also steps once by itself, so an empty body still steps.
            m_line = s.line;
            if (!eval(*s.expr).boolValue()) return false;
            m_state.step();
            if (exec(s.body, result)) return true;
        }
    case skStmt::Kind::Switch: {
        // The selector is evaluated once and the case expressions in order, up to the first match;
        // a body does not run on into the next. The case's value, not the selector, is the left
        // side of equalsAsLeft.
        const skRValue selector = eval(*s.expr);
        for (const auto& [e, body] : s.cases) {
            if (eval(*e).equalsAsLeft(selector)) return exec(body, result);
        }
        return s.hasElse && exec(s.elseBody, result);
    }
    case skStmt::Kind::ForEach: {
        const skRValue collection = eval(*s.expr);
        skExecutable* o = collection.objOrThrow(u"for each");
        auto it = o->createIterator(s.hasAttribute ? &s.attribute : nullptr);
        if (!it) throw skRuntimeException(skErrorKind::Refused, u"cannot iterate over this value");
        skRValue item;
        while (it->next(item)) {
            m_line = s.line;
            m_state.step();
            setLocal(s.last.name, s.last.slot, item);
            if (exec(s.body, result)) return true;
        }
        return false;
    }
    case skStmt::Kind::For: {
        // Bounds and step are evaluated once, and the end is left out: 0 to 10 by 4 runs with 0, 4
        // and 8. Equal bounds run no round, even with step 0. The 64-bit counter keeps the last
        // addition from wrapping: from 2147483646 to 2147483647 by 5 it reaches 2147483651 and
        // stops.
        const int64_t from = eval(*s.expr).intValue();
        const int64_t to = eval(*s.expr2).intValue();
        const int64_t step = s.expr3 ? eval(*s.expr3).intValue() : 1;
        if (from == to) return false;
        if (step == 0 || (step > 0 && to < from) || (step < 0 && to > from))
            throw skRuntimeException(skErrorKind::BadLoop, u"the loop never reaches its end");
        const bool slotted = s.last.slot >= 0 && !s.last.indirect;
        for (int64_t i = from; step > 0 ? i < to : i > to; i += step) {
            m_line = s.line;
            m_state.step();
            if (slotted) {
                // The body may grow the locals (calls): find the slot anew each round.
                skLocal& l = m_state.locals[m_base + size_t(s.last.slot)];
                l.value.setInt(int32_t(i));
                l.defined = true;
            } else {
                setLocal(s.last.name, s.last.slot, skRValue(int32_t(i)));
            }
            if (exec(s.body, result)) return true;
        }
        return false;
    }
    case skStmt::Kind::Return: result = eval(*s.expr); return true;
    case skStmt::Kind::Assign: assign(s); return false;
    // The value stays in result though the block goes on; a later call statement or return
    // replaces it.
    case skStmt::Kind::Call: result = evalPath(static_cast<const skPathExpr&>(*s.expr)); return false;
    }
    return false;
}

// The right side is evaluated before anything on the left. A lone name is offered to self first
// and becomes a local only when self refuses it. No interpreter global is written here; readName
// finds the new local ahead of a global.
void skEvaluator::assign(const skStmt& s) {
    skRValue v = eval(*s.expr);
    const skLink& last = s.last;
    skString storage;
    const skString& name = linkName(last, storage);
    const skString& attribute = s.hasAttribute ? s.attribute : kEmpty;
    if (s.target->links.empty()) {
        if (last.index) {
            const skRValue target = readName(last, nullptr, false);
            // Called for its check alone: a target that is no object fails before the index
            // expression runs. The index may destroy the object, hence the second objOrThrow.
            target.objOrThrow(name);
            const skRValue index = eval(*last.index);
            skExecutable* o = target.objOrThrow(name);
            if (!o->setValueAt(index, attribute, v)) throw skRuntimeException(skErrorKind::Refused, name + u"[]: refused");
        } else if (s.hasAttribute) {
            // "self:a = e;" writes self's own attribute, as "self:a" reads it.
            const bool self = !last.indirect && name == u"self";
            if (!m_self->setValue(self ? kEmpty : name, attribute, v)) throw skRuntimeException(skErrorKind::Refused, name + u":" + attribute + u": refused");
        } else if (!m_self->setValue(name, kEmpty, v)) {
            // An indirect link's slot belongs to the variable holding the name, not to the name it
            // yields, so -1 makes setLocal search by name.
            if (last.indirect || last.slot < 0) {
                setLocal(name, -1, v);
            } else {
                skLocal& l = m_state.locals[m_base + size_t(last.slot)];
                if (v.type() == skRValue::Type::Int) l.value.setInt(v.intValue());
                else l.value = std::move(v);
                l.defined = true;
            }
        }
        return;
    }
    const skRValue holder = evalPath(*s.target);
    skExecutable* o = holder.objOrThrow(name);
    if (last.index) {
        skRValue element;
        if (!o->getValue(name, kEmpty, element)) unknown("no field", name);
        element.objOrThrow(name);
        const skRValue index = eval(*last.index);
        if (!element.objOrThrow(name)->setValueAt(index, attribute, v)) throw skRuntimeException(skErrorKind::Refused, name + u"[]: refused");
        return;
    }
    o->setValue(name, attribute, v);  // a refusal is ignored
}

// An indirect link takes its name from a variable: if n holds "hp", the result is "hp". The
// reference may point at storage, which must live as long as the name is used.
const skString& skEvaluator::linkName(const skLink& link, skString& storage) {
    if (!link.indirect) return link.name;
    skLink plain;
    plain.name = link.name;
    plain.slot = link.slot;
    storage = readName(plain, nullptr).str();
    return storage;
}

// Null only for a name with neither a slot nor a dynamic entry. A slotted local comes back even
// while undefined, so readers must test defined. Do not hold the pointer across anything that can
// run a call.
skLocal* skEvaluator::local(const skString& name, int slot) {
    if (slot < 0) {
        auto it = m_fn.slotOf.find(name);
        if (it != m_fn.slotOf.end()) {
            slot = it->second;
        } else {
            auto d = m_dynamic.find(name);
            return d == m_dynamic.end() ? nullptr : &d->second;
        }
    }
    return &m_state.locals[m_base + size_t(slot)];
}

void skEvaluator::setLocal(const skString& name, int slot, const skRValue& v) {
    skLocal* l = local(name, slot);
    if (!l) l = &m_dynamic[name];
    l->value = v;
    l->defined = true;
}

// Looks for a defined local, then a field of self, then an interpreter global, and throws when
// none answers. With useIndex false the index is left unapplied, which assign needs to get the
// object whose element it sets.
skRValue skEvaluator::readName(const skLink& link, const skString* attribute, bool useIndex) {
    if (link.slot >= 0 && !link.indirect && !link.index && !attribute) {
        const skLocal& l = m_state.locals[m_base + size_t(link.slot)];
        if (l.defined) return l.value;  // the common case: a plain local
    }
    skString storage;
    const skString* name = &link.name;
    int slot = link.slot;
    skSpecial special = link.special;
    if (link.indirect) {
        name = &linkName(link, storage);
        slot = -1;
        if (*name == u"true") special = skSpecial::True;
        else if (*name == u"false") special = skSpecial::False;
        else if (*name == u"null") special = skSpecial::Null;
        else if (*name == u"self") special = skSpecial::Self;
    }
    skRValue v;
    switch (special) {
    case skSpecial::True: v = skRValue(true); break;
    case skSpecial::False: v = skRValue(false); break;
    case skSpecial::Null: v = skRValue::null(); break;
    case skSpecial::Self: v = skRValue(m_self, false); break;
    case skSpecial::None: {
        if (skLocal* l = local(*name, slot); l && l->defined) {
            v = l->value;
            break;
        }
        // With an index, self's field is fetched bare so that the attribute goes to the element;
        // without one, field and attribute are read together. Locals, globals and special words
        // get theirs applied after the switch.
        if (link.index && useIndex) {
            if (m_self->getValue(*name, kEmpty, v)) return applyIndex(v, *name, link, attribute);
        } else if (m_self->getValue(*name, attribute ? *attribute : kEmpty, v)) {
            return v;
        }
        if (const skRValue* g = m_interpreter.globalVariable(*name)) {
            v = *g;
            break;
        }
        unknown("unknown name", *name);
    }
    }
    if (link.index && useIndex) return applyIndex(v, *name, link, attribute);
    if (attribute) return applyAttribute(v, *name, *attribute);
    return v;
}

skRValue skEvaluator::applyIndex(const skRValue& value, const skString& name, const skLink& link, const skString* attribute) {
    value.objOrThrow(name);
    const skRValue index = eval(*link.index);
    skExecutable* o = value.objOrThrow(name);  // the index may have destroyed it
    skRValue out;
    if (!o->getValueAt(index, attribute ? *attribute : kEmpty, out)) throw skRuntimeException(skErrorKind::Refused, name + u"[]: no such element");
    return out;
}

skRValue skEvaluator::applyAttribute(const skRValue& value, const skString& name, const skString& attribute) {
    skExecutable* o = value.objOrThrow(name);
    skRValue out;
    if (!o->getValue(kEmpty, attribute, out)) throw skRuntimeException(skErrorKind::Refused, name + u":" + attribute + u": no such attribute");
    return out;
}

// A null holder means self. Arguments are evaluated left to right. A method that answers false
// becomes an Unknown error, the kind ScriptRunner::method checks for when a nested call has logged
// its own.
skRValue skEvaluator::call(const skRValue* holder, const skString& name, const skLink& link) {
    skRValueArray args;
    for (const skExprPtr& a : link.args) args.push_back(eval(*a));
    // The arguments may have destroyed the object: ask again.
    skExecutable* o = holder ? holder->objOrThrow(name) : m_self;
    m_state.step();
    skRValue result;
    if (!o->method(name, args, result)) unknown("method not found:", name);
    return result;
}

// Each link is resolved on the value of the one before, and only the last gets the attribute. For
// links a, b and c with attribute d, readName gets a, a's object is asked for b, and b's object
// for c with d. A call as first link runs on self.
skRValue skEvaluator::evalPath(const skPathExpr& p) {
    skRValue v;
    const size_t n = p.links.size();
    for (size_t k = 0; k < n; ++k) {
        const skLink& link = p.links[k];
        const skString* attribute = (k + 1 == n && p.hasAttribute) ? &p.attribute : nullptr;
        skString storage;
        if (k == 0 && !link.call) {
            v = readName(link, attribute);
            continue;
        }
        const skString& name = linkName(link, storage);
        if (link.call) {
            if (k > 0) v.objOrThrow(name);
            v = call(k == 0 ? nullptr : &v, name, link);
            if (link.index) v = applyIndex(v, name, link, attribute);
            else if (attribute) v = applyAttribute(v, name, *attribute);
            continue;
        }
        skExecutable* o = v.objOrThrow(name);
        skRValue next;
        if (link.index) {
            if (!o->getValue(name, kEmpty, next)) unknown("no field", name);
            v = applyIndex(next, name, link, attribute);
        } else {
            if (!o->getValue(name, attribute ? *attribute : kEmpty, next)) unknown("no field", name);
            v = std::move(next);
        }
    }
    return v;
}

skRValue skEvaluator::eval(const skExpr& e) {
    // Nested expressions recurse through eval, so the native stack is checked at each entry, by
    // the address of this frame.
    m_state.checkStack(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    switch (e.kind) {
    case skExpr::Kind::Literal: return static_cast<const skLiteralExpr&>(e).value;
    case skExpr::Kind::Path:
        if (const skRValue* v = plainLocal(e)) return *v;
        return evalPath(static_cast<const skPathExpr&>(e));
    case skExpr::Kind::Chain: return evalChain(static_cast<const skChainExpr&>(e));
    case skExpr::Kind::Binary: {
        const auto& b = static_cast<const skBinaryExpr&>(e);
        const skRValue left = eval(*b.left);
        if (b.op == skBinOp::And && !left.boolValue()) return skRValue(false);
        if (b.op == skBinOp::Or && left.boolValue()) return skRValue(true);
        return binary(b.op, left, eval(*b.right));
    }
    case skExpr::Kind::Negate: {
        const skRValue v = eval(*static_cast<const skUnaryExpr&>(e).operand);
        if (v.type() == skRValue::Type::Float) return skRValue(-v.floatValue());
        // Every type but float is negated as an integer. Unsigned subtraction keeps -2147483648
        // defined: it negates to itself.
        return skRValue(int32_t(0u - uint32_t(v.intValue())));
    }
    case skExpr::Kind::Not: return skRValue(!eval(*static_cast<const skUnaryExpr&>(e).operand).boolValue());
    }
    return {};
}

// Applies a flat list of operators strictly left to right: 10 - 3 - 2 gives 5. Leading integers
// are folded first and the general loop takes up where that stopped: with n = 4, n + 1 - f() folds
// to 5, stops at f(), and goes on from k = 1.
skRValue skEvaluator::evalChain(const skChainExpr& c) {
    // Integer locals and literals under + - *: folded without making a value per operand.
    auto plainInt = [this](const skExpr& e, int32_t& out) {
        const skRValue* v = e.kind == skExpr::Kind::Literal ? &static_cast<const skLiteralExpr&>(e).value : plainLocal(e);
        if (!v || v->type() != skRValue::Type::Int) return false;
        out = v->intValue();
        return true;
    };
    size_t k = 0;
    int32_t x = 0;
    const bool folded = plainInt(*c.first, x);
    if (folded) {
        for (int32_t y; k < c.rest.size() && plainInt(*c.rest[k].second, y); ++k) {
            // For an operator it does not fold, WrappingArithmetic leaves x alone and the break
            // skips ++k, so the same operand is handled below.
            if (!WrappingArithmetic(c.rest[k].first, x, y, x)) break;
        }
        if (k == c.rest.size()) return skRValue(x);
    }
    skRValue acc = folded ? skRValue(x) : eval(*c.first);
    for (size_t n = c.rest.size(); k < n; ++k) {
        const auto& [op, operand] = c.rest[k];
        if (op == skBinOp::And) {
            acc = skRValue(acc.boolValue() && eval(*operand).boolValue());
        } else if (op == skBinOp::Or) {
            acc = skRValue(acc.boolValue() || eval(*operand).boolValue());
        } else {
            acc = binary(op, acc, eval(*operand));
        }
    }
    return acc;
}

skRValue skEvaluator::concat(const skRValue& a, const skRValue& b) {
    const size_t max = m_state.settings->maxTextLength;
    const skString* ta = a.textPtr();
    const skString* tb = b.textPtr();
    // Spares building a text bound to be too long. The test after the appends covers operands that
    // are not texts. Exactly max units are allowed.
    if (ta && tb && ta->size() + tb->size() > max) return Limit("text too long");
    skString s;
    if (ta && tb) s.reserve(ta->size() + tb->size());
    a.appendTo(s);
    b.appendTo(s);
    if (s.size() > max) return Limit("text too long");
    m_state.chargeText(s.size());
    return skRValue(std::move(s));
}

skRValue skEvaluator::binary(skBinOp op, const skRValue& a, const skRValue& b) {
    using T = skRValue::Type;
    switch (op) {
    case skBinOp::Or: return skRValue(a.boolValue() || b.boolValue());
    case skBinOp::And: return skRValue(a.boolValue() && b.boolValue());
    case skBinOp::Equals: return skRValue(a.equalsAsLeft(b));
    case skBinOp::NotEquals: return skRValue(!a.equalsAsLeft(b));
    case skBinOp::Hash:
    case skBinOp::Amp: return concat(a, b);
    default: break;
    }
    // Only two integers stay in integer arithmetic: 7 / 2 gives 3, while 7 / 2.0 gives 3.5.
    const bool ints = a.type() == T::Int && b.type() == T::Int;
    if (ints) {
        const int32_t x = a.intValue(), y = b.intValue();
        if (int32_t r; WrappingArithmetic(op, x, y, r)) return skRValue(r);
        switch (op) {
        case skBinOp::Slash:
            if (y == 0) throw skRuntimeException(skErrorKind::DivideByZero, u"division by zero");
            // Dividing -2147483648 by -1 overflows, which is undefined in C++, so -1 becomes a
            // negation that wraps back to -2147483648; the remainder by -1 is set to 0 for the
            // same reason.
            return skRValue(y == -1 ? int32_t(0u - uint32_t(x)) : x / y);
        case skBinOp::Percent:
            if (y == 0) throw skRuntimeException(skErrorKind::DivideByZero, u"remainder by zero");
            return skRValue(y == -1 ? 0 : x % y);
        default: return Compare(op, x, y);
        }
    }
    // An integer beyond 24 bits can lose precision here: 16777217 meets a float as 16777216.
    const float x = a.floatValue(), y = b.floatValue();
    switch (op) {
    case skBinOp::Plus: return skRValue(x + y);
    case skBinOp::Minus: return skRValue(x - y);
    case skBinOp::Star: return skRValue(x * y);
    case skBinOp::Slash:
        if (y == 0.0f) throw skRuntimeException(skErrorKind::DivideByZero, u"division by zero");
        return skRValue(x / y);
    case skBinOp::Percent: {
        // The remainder is taken on integers even for floats: 7.0 % 4.0 gives the integer 3, and a
        // divisor such as 0.25 becomes 0 and throws.
        const int32_t ix = skConvert::floatToInt(x), iy = skConvert::floatToInt(y);
        if (iy == 0) throw skRuntimeException(skErrorKind::DivideByZero, u"remainder by zero");
        return skRValue(iy == -1 ? 0 : ix % iy);
    }
    default: return Compare(op, x, y);
    }
}

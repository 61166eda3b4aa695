/*
 * Turns script text into the tree declared in skNode.h, and prints expression trees back as
 * parenthesised text. The code is first cut into tokens, then a Parser walks them once from left
 * to right, looking at most one token beyond the current one: statement() chooses by the first
 * token, and expr() groups operators by the levels from levelOf(). Variable names become slot
 * numbers in the skFunction on the way, so parameters must get their slots before the body is
 * read. The first lexical or syntax error ends the work with an skParseException.
 */
#include "simkin/skParser.h"

#include "simkin/skException.h"
#include "simkin/skLexer.h"

// The operator's number is the index, so the spellings must stay in the order of skBinOp. Count
// has no entry and must not be passed.
const char16_t* skBinOpSpelling(skBinOp op) {
    static const char16_t* const names[] = {u"or", u"and", u"=", u"!=", u"<", u"<=", u">", u">=", u"lt", u"le",
                                            u"gt", u"ge", u"#", u"&", u"+", u"-", u"*", u"/", u"%"};
    return names[size_t(op)];
}

// The operator's number picks the row and the table picks the column. The layered table reads "a +
// b * c" as "(a + (b * c))"; the flat one puts both operators on level 2 and gives "((a + b) *
// c)".
skOpLevel skParser::levelOf(skBinOp op, skPrecedence table) {
    // Lowest level first; one row per operator: {layered level, right to left}, flat level.
    struct Row {
        skOpLevel layered;
        int flat;
    };
    // Rows must follow the order of skBinOp. Levels start at 1 because whole expressions are read
    // with expr(1), which would stop at an operator of level 0. Spelling matters: in the flat
    // table "a < b + c" is "((a < b) + c)", but "a lt b + c" is "(a lt (b + c))".
    static const Row rows[size_t(skBinOp::Count)] = {
        {{2, false}, 1},  // or
        {{2, false}, 1},  // and
        {{1, true}, 2},   // =
        {{3, false}, 2},  // !=
        {{3, false}, 2},  // <
        {{1, true}, 2},   // < =
        {{3, false}, 2},  // >
        {{1, true}, 2},   // > =
        {{3, false}, 1},  // lt
        {{3, false}, 1},  // le
        {{3, false}, 1},  // gt
        {{3, false}, 1},  // ge
        {{4, false}, 2},  // #
        {{5, false}, 2},  // &
        {{5, false}, 2},  // +
        {{5, false}, 2},  // -
        {{6, false}, 2},  // *
        {{6, false}, 2},  // /
        {{6, false}, 2},  // %
    };
    const Row& r = rows[size_t(op)];
    return table == skPrecedence::Layered ? r.layered : skOpLevel{r.flat, false};
}

namespace {

class Parser {
public:
    // The token list must not be empty, as peek() subtracts one from its size. The location and
    // settings are held by reference and fn as a plain pointer, so they must outlive the parser.
    Parser(const skString& location, std::vector<skToken> tokens, const skSettings& settings, skFunction* fn)
        : m_location(location), m_tokens(std::move(tokens)), m_settings(settings), m_fn(fn) {}

    // Accepts two forms: "(a, b) { ... }" or bare statements up to the end. No statement can begin
    // with '(', so that token tells them apart. When names are passed in, a list written in the
    // code is still checked for syntax but gets no slots from here.
    void body(const std::vector<skString>& params) {
        for (const skString& p : params) {
            if (!validName(p)) throw skParseException({skParseError{m_location, 1, u"bad parameter name", p}});
            slot(p);
        }
        if (is(skTok::LParen)) {
            next();
            std::vector<skString> inline_;
            if (!is(skTok::RParen)) {
                inline_.push_back(expectName());
                while (accept(skTok::Comma)) inline_.push_back(expectName());
            }
            expect(skTok::RParen, "')' expected");
            if (params.empty()) {
                for (const skString& p : inline_) slot(p);
            }
            // Taken before the body is read, because new names in the body take the slots after
            // the parameters. With parameters a and b and a local c, the slots are 0, 1 and 2, and
            // paramCount stays 2.
            m_fn->paramCount = m_fn->localNames.size();
            m_fn->body = block();
            expect(skTok::End, "end of function expected");
            return;
        }
        m_fn->paramCount = m_fn->localNames.size();
        if (is(skTok::End)) fail("empty function");
        while (!is(skTok::End)) m_fn->body.push_back(statement());
    }

    skExprPtr lone() {
        skExprPtr e = expr(1);
        expect(skTok::End, "end of expression expected");
        return e;
    }

private:
    // An index past the end is clamped to the last token, so looking ahead near the end of the
    // code needs no check by the caller.
    const skToken& peek(size_t ahead = 0) const {
        const size_t i = std::min(m_pos + ahead, m_tokens.size() - 1);
        return m_tokens[i];
    }
    bool is(skTok t) const { return peek().type == t; }
    // Stays on the last token once it is reached. The returned reference remains valid after the
    // step, since the token list is not changed during parsing.
    const skToken& next() {
        const skToken& t = peek();
        if (m_pos < m_tokens.size() - 1) ++m_pos;
        return t;
    }
    bool accept(skTok t) {
        if (!is(t)) return false;
        next();
        return true;
    }
    [[noreturn]] void fail(const char* message) {
        const skToken& t = peek();
        throw skParseException({skParseError{m_location, t.line, skAscii(message), t.type == skTok::End ? u"end" : t.text}});
    }
    void expect(skTok t, const char* message) {
        if (!accept(t)) fail(message);
    }
    // A name with a leading '@' is refused: it stands for a name found in a variable's text, which
    // cannot declare a parameter or a loop variable, nor name an attribute.
    skString expectName() {
        if (!is(skTok::Name) || peek().text[0] == u'@') fail("name expected");
        return next().text;
    }
    // Lets the lexer decide: the text must give exactly a name and the closing token. A reserved
    // word fails by its token type, and two words fail by the count.
    static bool validName(const skString& name) {
        try {
            const std::vector<skToken> t = skLexer::tokenize(name);
            return t.size() == 2 && t[0].type == skTok::Name && t[0].text[0] != u'@';
        } catch (const skLexError&) {
            return false;
        }
    }
    // The next free slot is the current size of localNames, so slotOf and localNames stay in step.
    // A name seen before returns its first slot and adds nothing.
    int slot(const skString& name) {
        auto [it, added] = m_fn->slotOf.emplace(name, int(m_fn->localNames.size()));
        if (added) m_fn->localNames.push_back(name);
        return it->second;
    }

    // Counts one level of nesting for as long as it lives, which keeps the recursion of the parser
    // within maxNesting. If the constructor throws, the destructor does not run and m_depth stays
    // raised; that has no effect, because the exception also ends the parse.
    struct Nest {
        Parser& p;
        explicit Nest(Parser& parser) : p(parser) {
            if (++p.m_depth > p.m_settings.maxNesting) p.fail("nesting too deep");
        }
        ~Nest() { --p.m_depth; }
    };

    // Braces are required and must hold at least one statement, for which a lone ';' is enough.
    // The check for the end token stops the loop when the closing brace is absent.
    skBlock block() {
        Nest nest(*this);
        expect(skTok::LBrace, "'{' expected");
        if (is(skTok::RBrace)) fail("empty block");
        skBlock b;
        while (!accept(skTok::RBrace)) {
            if (is(skTok::End)) fail("'}' expected");
            b.push_back(statement());
        }
        return b;
    }

    skStmtPtr statement() {
        const int line = peek().line;
        switch (peek().type) {
        case skTok::Semi: next(); return std::make_unique<skStmt>(skStmt::Kind::Empty, line);
        case skTok::If: {
            next();
            auto s = std::make_unique<skStmt>(skStmt::Kind::If, line);
            s->expr = condition();
            s->body = block();
            // A block must follow, so "else if" without braces is a syntax error.
            if (accept(skTok::Else)) {
                s->hasElse = true;
                s->elseBody = block();
            }
            return s;
        }
        case skTok::While: {
            next();
            auto s = std::make_unique<skStmt>(skStmt::Kind::While, line);
            s->expr = condition();
            s->body = block();
            return s;
        }
        case skTok::Switch: {
            next();
            auto s = std::make_unique<skStmt>(skStmt::Kind::Switch, line);
            s->expr = condition();
            // Lives until the return, so the blocks of the cases count one level deeper than the
            // switch. Unlike block(), the braces may be empty here, and default has to come after
            // the cases.
            Nest nest(*this);
            expect(skTok::LBrace, "'{' expected");
            while (accept(skTok::Case)) {
                // Parsed into a local first: as two arguments of one call, the expression and the
                // block could be evaluated in either order.
                skExprPtr e = expr(1);
                s->cases.emplace_back(std::move(e), block());
            }
            if (accept(skTok::Default)) {
                s->hasElse = true;
                s->elseBody = block();
            }
            expect(skTok::RBrace, "'}' expected");
            return s;
        }
        case skTok::For: {
            next();
            if (accept(skTok::Each)) {
                auto s = std::make_unique<skStmt>(skStmt::Kind::ForEach, line);
                skString first = expectName();
                // Two names in a row mean that the first was the tag. In "for each item x in list"
                // the attribute becomes "item" and the variable is x; in "for each x in list" the
                // tag is absent.
                if (is(skTok::Name)) {
                    s->hasAttribute = true;
                    s->attribute = std::move(first);
                    first = expectName();
                }
                s->last.name = first;
                s->last.slot = slot(first);
                expect(skTok::In, "'in' expected");
                s->expr = expr(1);
                s->body = block();
                return s;
            }
            auto s = std::make_unique<skStmt>(skStmt::Kind::For, line);
            s->last.name = expectName();
            s->last.slot = slot(s->last.name);
            expect(skTok::Equals, "'=' expected");
            // The '=' after the variable has been consumed already, so an '=' found in here is a
            // comparison. The expression ends at "to" because binop() does not know that token.
            s->expr = expr(1);
            expect(skTok::To, "'to' expected");
            s->expr2 = expr(1);
            if (accept(skTok::Step)) s->expr3 = expr(1);
            s->body = block();
            return s;
        }
        case skTok::Return: {
            next();
            auto s = std::make_unique<skStmt>(skStmt::Kind::Return, line);
            s->expr = expr(1);
            expect(skTok::Semi, "';' expected");
            return s;
        }
        case skTok::Name: return nameStatement(line);
        default: fail("statement expected");
        }
    }

    skExprPtr condition() {
        expect(skTok::LParen, "'(' expected");
        skExprPtr e = expr(1);
        expect(skTok::RParen, "')' expected");
        return e;
    }

    // Reads the path with links() rather than expr(), which would take the '=' as a comparison.
    // The first '=' therefore assigns and later ones compare: "a = b = c;" stores the result of "b
    // = c" in a.
    skStmtPtr nameStatement(int line) {
        auto path = std::make_unique<skPathExpr>(line);
        links(*path);
        if (is(skTok::Colon) || is(skTok::Equals)) {
            if (path->links.back().call) fail("cannot assign to a call");
            auto s = std::make_unique<skStmt>(skStmt::Kind::Assign, line);
            if (accept(skTok::Colon)) {
                s->hasAttribute = true;
                s->attribute = expectName();
            }
            expect(skTok::Equals, "'=' expected");
            s->expr = expr(1);
            expect(skTok::Semi, "';' expected");
            // The last link is split off because it is what gets assigned, while the links before
            // it lead to its owner. For "a.b.c = 1;" the target keeps a and b, and last is c.
            s->last = std::move(path->links.back());
            path->links.pop_back();
            if (path->links.empty()) {
                // Just the special names, such as self, get here without a slot, because links()
                // gives them none. As a plain assignment target they receive one like other names.
                if (s->last.slot < 0 && !s->last.indirect) s->last.slot = slot(s->last.name);
            }
            s->target = std::move(path);
            return s;
        }
        if (is(skTok::Semi)) {
            const skLink& last = path->links.back();
            // An expression statement must end in a call: "a.b();" passes, while "a.b;" and
            // "a.b()[0];" are refused.
            if (!last.call || last.index) fail("'=' or a call expected");
            next();
            auto s = std::make_unique<skStmt>(skStmt::Kind::Call, line);
            s->expr = std::move(path);
            return s;
        }
        fail("'=' or ';' expected");
    }

    // Reads names joined by dots, each with an optional argument list and then an optional index,
    // in that order. Arguments and indexes are full expressions and recurse through expr(), so
    // both count as nesting.
    void links(skPathExpr& path) {
        do {
            if (!is(skTok::Name)) fail("name expected");
            skLink link;
            skString name = next().text;
            if (name[0] == u'@') {
                link.indirect = true;
                link.name = name.substr(1);
                // The variable that holds the real name needs a slot wherever the link stands in
                // the path, not just at the front.
                link.slot = slot(link.name);
            } else {
                link.name = std::move(name);
            }
            if (is(skTok::LParen)) {
                Nest nest(*this);
                next();
                link.call = true;
                if (!is(skTok::RParen)) {
                    link.args.push_back(expr(1));
                    while (accept(skTok::Comma)) link.args.push_back(expr(1));
                }
                expect(skTok::RParen, "')' expected");
            }
            if (is(skTok::LBracket)) {
                Nest nest(*this);
                next();
                link.index = expr(1);
                expect(skTok::RBracket, "']' expected");
            }
            // Only a plain first link can be a variable or a special name; a later link, or the
            // name of a call, keeps slot -1. The index has been parsed by now, so in "a[b]" with
            // two new names b gets the lower slot.
            if (path.links.empty() && !link.indirect && !link.call) {
                if (link.name == u"true") link.special = skSpecial::True;
                else if (link.name == u"false") link.special = skSpecial::False;
                else if (link.name == u"null") link.special = skSpecial::Null;
                else if (link.name == u"self") link.special = skSpecial::Self;
                else link.slot = slot(link.name);
            }
            path.links.push_back(std::move(link));
        } while (accept(skTok::Dot));
    }

    // Consumes nothing and reports in width how many tokens the operator takes, so expr() can
    // still leave it to an outer call. '<' or '>' followed by '=' is one operator of width 2.
    bool binop(skBinOp& op, size_t& width) {
        width = 1;
        switch (peek().type) {
        case skTok::Or: op = skBinOp::Or; return true;
        case skTok::And: op = skBinOp::And; return true;
        case skTok::Equals: op = skBinOp::Equals; return true;
        case skTok::NotEquals: op = skBinOp::NotEquals; return true;
        case skTok::Less:
        case skTok::Greater: {
            const bool less = is(skTok::Less);
            if (peek(1).type == skTok::Equals) {
                width = 2;
                op = less ? skBinOp::LessEq : skBinOp::GreaterEq;
            } else {
                op = less ? skBinOp::Less : skBinOp::Greater;
            }
            return true;
        }
        case skTok::Lt: op = skBinOp::LtWord; return true;
        case skTok::Le: op = skBinOp::LeWord; return true;
        case skTok::Gt: op = skBinOp::GtWord; return true;
        case skTok::Ge: op = skBinOp::GeWord; return true;
        case skTok::Hash: op = skBinOp::Hash; return true;
        case skTok::Amp: op = skBinOp::Amp; return true;
        case skTok::Plus: op = skBinOp::Plus; return true;
        case skTok::Minus: op = skBinOp::Minus; return true;
        case skTok::Star: op = skBinOp::Star; return true;
        case skTok::Slash: op = skBinOp::Slash; return true;
        case skTok::Percent: op = skBinOp::Percent; return true;
        default: return false;
        }
    }

    // Precedence climbing: operators of at least minLevel. Left-grouped runs of one level become
    // one chain (no deep trees from long sums); right-grouped operators recurse and count as
    // nesting.
    skExprPtr expr(int minLevel) {
        skExprPtr lhs = unary();
        // Points at a chain built by this very call. One that comes back from parentheses is not
        // extended, so "(a + b) + c" gets a second chain around the first.
        skChainExpr* chain = nullptr;
        skBinOp op;
        size_t width;
        while (binop(op, width)) {
            const skOpLevel lv = skParser::levelOf(op, m_settings.precedence);
            // The operator has not been consumed yet, so the caller with the lower minLevel finds
            // it and carries on from there.
            if (lv.level < minLevel) break;
            const int line = peek().line;
            for (size_t k = 0; k < width; ++k) next();
            if (lv.rightToLeft) {
                Nest nest(*this);
                // Passing the same level lets the right side take further operators of that level:
                // "a = b = c" in the layered table gives "(a = (b = c))". A long run of these
                // recurses, hence the Nest.
                skExprPtr rhs = expr(lv.level);
                lhs = std::make_unique<skBinaryExpr>(line, op, std::move(lhs), std::move(rhs));
                chain = nullptr;
                continue;
            }
            // One level higher, so an equal operator ends the right side and returns to this loop.
            // In the layered "a * b + c * d", the right side of '+' becomes "c * d", and "a * b"
            // is the first operand of a new chain.
            skExprPtr rhs = expr(lv.level + 1);
            if (chain && chain->level == lv.level) {
                chain->rest.emplace_back(op, std::move(rhs));
            } else {
                auto c = std::make_unique<skChainExpr>(lhs->line);
                c->level = lv.level;
                c->first = std::move(lhs);
                c->rest.emplace_back(op, std::move(rhs));
                chain = c.get();
                lhs = std::move(c);
            }
        }
        return lhs;
    }

    // The operand is another unary or a primary, so these bind tighter than the binary operators
    // in both tables: "not a = b" is "((not a) = b)".
    skExprPtr unary() {
        if (is(skTok::Minus) || is(skTok::Not)) {
            Nest nest(*this);
            const int line = peek().line;
            const skExpr::Kind k = next().type == skTok::Minus ? skExpr::Kind::Negate : skExpr::Kind::Not;
            return std::make_unique<skUnaryExpr>(k, line, unary());
        }
        return primary();
    }

    skExprPtr primary() {
        const skToken& t = peek();
        const int line = t.line;
        switch (t.type) {
        case skTok::Name: {
            auto path = std::make_unique<skPathExpr>(line);
            links(*path);
            if (accept(skTok::Colon)) {
                path->hasAttribute = true;
                path->attribute = expectName();
            }
            return path;
        }
        case skTok::Text: return std::make_unique<skLiteralExpr>(line, skRValue(next().text));
        case skTok::Char: return std::make_unique<skLiteralExpr>(line, skRValue(next().text[0]));
        case skTok::Int: return std::make_unique<skLiteralExpr>(line, skRValue(next().intValue));
        case skTok::Float: return std::make_unique<skLiteralExpr>(line, skRValue(next().floatValue));
        case skTok::LParen: {
            Nest nest(*this);
            next();
            // Parentheses leave no node of their own; the shape of the tree carries the grouping.
            skExprPtr e = expr(1);
            expect(skTok::RParen, "')' expected");
            return e;
        }
        default: fail("expression expected");
        }
    }

    const skString& m_location;
    std::vector<skToken> m_tokens;
    const skSettings& m_settings;
    skFunction* m_fn;
    size_t m_pos = 0;
    int m_depth = 0;
};

// Rewraps a lexer error with the location, so that callers meet a single exception type for
// lexical and syntax errors.
std::vector<skToken> Tokens(const skString& location, std::u16string_view code) {
    try {
        return skLexer::tokenize(code);
    } catch (const skLexError& e) {
        throw skParseException({skParseError{location, e.line, e.message, e.token}});
    }
}

}  // namespace

// The function is owned here until it is complete, so a parse error frees the partly built tree.
std::unique_ptr<skFunction> skParser::compile(const skString& location, std::u16string_view code,
                                              const std::vector<skString>& params, const skSettings& settings) {
    auto fn = std::make_unique<skFunction>();
    fn->location = location;
    Parser p(location, Tokens(location, code), settings, fn.get());
    p.body(params);
    return fn;
}

skExprPtr skParser::parseExpression(std::u16string_view code, const skSettings& settings) {
    // A named local, because the parser keeps a reference to it. The skFunction below serves just
    // to hand out slots and is gone after the return, so the slot numbers in the result have no
    // name table behind them.
    const skString location = u"expression";
    skFunction fn;
    Parser p(location, Tokens(location, code), settings, &fn);
    return p.lone();
}

skString skParser::print(const skExpr& e) {
    switch (e.kind) {
    case skExpr::Kind::Literal: {
        const skRValue& v = static_cast<const skLiteralExpr&>(e).value;
        return v.type() == skRValue::Type::String ? u"\"" + v.str() + u"\"" : v.str();
    }
    case skExpr::Kind::Path: {
        const auto& p = static_cast<const skPathExpr&>(e);
        skString out;
        for (const skLink& l : p.links) {
            if (!out.empty()) out += u'.';
            if (l.indirect) out += u'@';
            out += l.name;
            if (l.call) {
                out += u'(';
                for (size_t i = 0; i < l.args.size(); ++i) out += (i ? u", " : u"") + print(*l.args[i]);
                out += u')';
            }
            if (l.index) out += u"[" + print(*l.index) + u"]";
        }
        if (p.hasAttribute) out += u":" + p.attribute;
        return out;
    }
    case skExpr::Kind::Chain: {
        const auto& c = static_cast<const skChainExpr&>(e);
        skString out = print(*c.first);
        // Wraps the text so far at each step, which shows the grouping from the left: "a + b - c"
        // grows from "a" to "(a + b)" to "((a + b) - c)".
        for (const auto& [op, operand] : c.rest) out = u"(" + out + u" " + skBinOpSpelling(op) + u" " + print(*operand) + u")";
        return out;
    }
    case skExpr::Kind::Binary: {
        const auto& b = static_cast<const skBinaryExpr&>(e);
        return u"(" + print(*b.left) + u" " + skBinOpSpelling(b.op) + u" " + print(*b.right) + u")";
    }
    case skExpr::Kind::Negate: return u"(-" + print(*static_cast<const skUnaryExpr&>(e).operand) + u")";
    case skExpr::Kind::Not: return u"(not " + print(*static_cast<const skUnaryExpr&>(e).operand) + u")";
    }
    return {};
}

// Precedence climbing over one operator table held in data; both tables share this code.
#pragma once

#include <memory>
#include <vector>

#include "simkin/skNode.h"
#include "simkin/skSettings.h"

struct skOpLevel {
    int level;
    bool rightToLeft;
};

class skParser {
public:
    // Throws skParseException.
    static std::unique_ptr<skFunction> compile(const skString& location, std::u16string_view code,
                                               const std::vector<skString>& params, const skSettings& settings);
    // The level of an operator in a table (higher binds tighter).
    static skOpLevel levelOf(skBinOp op, skPrecedence table);
    // Fully parenthesised form of an expression, for tests: "(a + (b * c))".
    static skString print(const skExpr& e);
    // Parses a lone expression (tests).
    static skExprPtr parseExpression(std::u16string_view code, const skSettings& settings);
};

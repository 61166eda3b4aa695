// Splits the code of one function into tokens.
#pragma once

#include <cstdint>
#include <vector>

#include "simkin/skString.h"

enum class skTok : uint8_t {
    End, Name, Text, Char, Int, Float,
    LParen, RParen, LBrace, RBrace, LBracket, RBracket, Comma, Semi, Dot, Colon,
    Equals, Less, Greater, Hash, Amp, Plus, Minus, Star, Slash, Percent, NotEquals,
    // reserved words
    And, Case, Default, Each, Else, For, Ge, Gt, If, In, Le, Lt, Not, Or, Return, Step, Switch, To, While,
};

struct skToken {
    skTok type = skTok::End;
    int line = 1;
    skString text;  // names, text literals, and the spelling of everything else for messages
    int32_t intValue = 0;
    float floatValue = 0.0f;
};

struct skLexError {
    int line;
    skString message;
    skString token;
};

class skLexer {
public:
    // Throws skLexError on the first lexical error.
    static std::vector<skToken> tokenize(std::u16string_view code);
};

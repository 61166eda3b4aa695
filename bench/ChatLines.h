// Chat lines as players write them, mixed Latin and Hangul, about sixty units each: the text of
// the benchmarks that draw a chat window.
#pragma once

#include <string>

namespace benchsupport {

inline std::u16string ChatLine(int n) {
    std::u16string line(u"[Player");
    line += static_cast<char16_t>(u'0' + n % 10);
    line += u"] ";
    const char16_t* words[] = {u"hello", u"안녕하세요", u"anyone", u"selling", u"a", u"sword", u"가나다라", u"near", u"the", u"gate"};
    for (int i = 0; line.size() < 60; ++i) {
        line += words[(n + i * 3) % 10];
        line += u' ';
    }
    return line;
}

}  // namespace benchsupport

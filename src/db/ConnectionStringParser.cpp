/*
 * Reads a connection string in one pass from left to right with a single cursor. It skips blanks
 * and stray ';', reads a key up to its '=', then reads a quoted value up to its matching quote or
 * an unquoted value up to the next ';'. A malformed part throws at once, giving the position where
 * it starts.
 */
#include "db/ConnectionStringParser.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

[[noreturn]] void Malformed(const std::string& what, std::size_t pos) {
    throw std::invalid_argument("Malformed connection string: " + what + " at position " +
                                std::to_string(pos) + ".");
}

std::string TrimRight(std::string text) {
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseConnectionString(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::size_t n = text.size();
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < n && IsBlank(text[pos])) ++pos;
    };

    while (true) {
        skipBlanks();
        if (pos == n) break;
        if (text[pos] == ';') {
            ++pos;
            continue;
        }

        const std::size_t keyStart = pos;
        std::string key;
        while (true) {
            if (pos == n || text[pos] == ';') Malformed("no '=' after a key", keyStart);
            if (text[pos] == '=') {
                // Example: "a==b=c" gives key "a=b" and value "c".
                if (pos + 1 < n && text[pos + 1] == '=') {
                    key += '=';
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            key += text[pos++];
        }

        skipBlanks();
        std::string value;
        // A quote opens a quoted value only when it comes right after the blanks; later in the
        // value it is an ordinary character.
        if (pos < n && (text[pos] == '"' || text[pos] == '\'')) {
            const char quote = text[pos];
            const std::size_t open = pos++;
            while (true) {
                if (pos == n) Malformed("unclosed quote", open);
                if (text[pos] == quote) {
                    if (pos + 1 < n && text[pos + 1] == quote) {
                        value += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += text[pos++];
            }
            skipBlanks();
            // Example: "k='x' y" throws at y's position, while "k='x' ;" is accepted and the loop
            // then skips the ';'.
            if (pos < n && text[pos] != ';') Malformed("text after a quoted value", pos);
        } else {
            // When no ';' follows, find returns npos, so min clamps end to n and the value runs to
            // the end of the text.
            const std::size_t end = std::min(text.find(';', pos), n);
            value = TrimRight(text.substr(pos, end - pos));
            pos = end;
        }
        pairs.emplace_back(TrimRight(std::move(key)), std::move(value));
    }
    return pairs;
}

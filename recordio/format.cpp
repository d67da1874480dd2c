// Compiling a FORMAT string: repeat counts, A, I, F, X, quoted literals and nested groups.
#include "format.h"

#include <cctype>
#include <stdexcept>

namespace recordio {

namespace {

// Compiles a format by recursive descent into one flat vector, where a group is a GroupOpen and a
// GroupClose around its contents. parse_list and parse_item call each other for nested groups, and
// the methods share pos_, which only moves forward. A malformed text throws std::invalid_argument
// out of the Format constructor, so no half-built Format exists.
class FormatParser {
public:
    explicit FormatParser(std::string_view text) : text_(text) {}

    std::vector<EditDescriptor> parse(std::size_t& reversion) {
        skip_blanks();
        expect('(');
        std::vector<EditDescriptor> edits;
        reversion = 0;
        parse_list(edits, /*depth=*/0, reversion);
        expect(')');
        skip_blanks();
        if (pos_ != text_.size()) fail("text after the closing parenthesis");
        return edits;
    }

private:
    void parse_list(std::vector<EditDescriptor>& edits, int depth, std::size_t& reversion) {
        for (;;) {
            skip_blanks();
            // The closing parenthesis is left for the caller's expect, so an empty list and a
            // comma before the parenthesis are both accepted.
            if (peek() == ')') return;
            parse_item(edits, depth, reversion);
            skip_blanks();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() != ')') fail("expected ',' or ')'");
        }
    }

    // The leading number is read before the letter is known: it repeats A, I, F and groups, but is
    // the column count of X.
    void parse_item(std::vector<EditDescriptor>& edits, int depth, std::size_t& reversion) {
        const int count = number_or(0);
        skip_blanks();
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(peek())));
        if (c == '\'' || c == '"') {
            if (count != 0) fail("repeat count before a literal");
            edits.push_back({Edit::Literal, 1, 0, 0, quoted()});
            return;
        }
        const int repeat = count == 0 ? 1 : count;
        // Steps past the letter first, so the number_or calls below start at the width.
        ++pos_;
        switch (c) {
            case '(': {
                // Keeps the walker's loops_ array, which has max_group_depth entries and no check
                // of its own, from overflowing. The outer parentheses do not count.
                if (depth + 1 > max_group_depth) fail("groups nested too deep");
                const std::size_t open = edits.size();
                // Each top-level group overwrites the last, so the final one wins: (A,2(I3),F4.1)
                // gives A, GroupOpen, I, GroupClose, F and reversion 1. Without a group it stays
                // 0, the whole format.
                if (depth == 0) reversion = open;
                edits.push_back({Edit::GroupOpen, repeat, 0, 0, {}});
                parse_list(edits, depth + 1, reversion);
                expect(')');
                edits.push_back({Edit::GroupClose, 1, 0, 0, {}});
                return;
            }
            case 'A':
                edits.push_back({Edit::A, repeat, number_or(0), 0, {}});
                return;
            case 'I':
                edits.push_back({Edit::I, repeat, required_width(), 0, {}});
                return;
            case 'F': {
                const int width = required_width();
                expect('.');
                const int digits = number_or(-1);
                // The -1 tells missing digits from a written zero, so F5.0 passes.
                if (digits < 0) fail("F edit without digits");
                edits.push_back({Edit::F, repeat, width, digits, {}});
                return;
            }
            case 'X':
                if (count == 0) fail("X without a count");
                // The count goes into width and repeat stays 1: 5X is one skip of five columns.
                edits.push_back({Edit::X, 1, count, 0, {}});
                return;
            default:
                fail("unknown edit descriptor");
        }
    }

    std::string quoted() {
        const char quote = text_[pos_++];
        std::string out;
        for (;;) {
            if (pos_ >= text_.size()) fail("unterminated literal");
            const char c = text_[pos_++];
            if (c == quote) {
                // A doubled quote stands for one quote character: 'it''s' yields it's.
                if (pos_ < text_.size() && text_[pos_] == quote) {
                    out += quote;
                    ++pos_;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    int required_width() {
        const int w = number_or(0);
        if (w <= 0) fail("edit descriptor without a width");
        return w;
    }

    int number_or(int absent) {
        skip_blanks();
        if (!std::isdigit(static_cast<unsigned char>(peek()))) return absent;
        int n = 0;
        while (std::isdigit(static_cast<unsigned char>(peek()))) {
            n = n * 10 + (text_[pos_++] - '0');
            // Checked after every digit, so n is at most 1000000 before the next multiplication
            // and cannot overflow an int.
            if (n > 1000000) fail("number too large");
        }
        return n;
    }

    void expect(char c) {
        skip_blanks();
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }

    // The '\0' past the end matches no digit, blank or delimiter, so loops and expect stop there
    // without a bounds check.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void skip_blanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    [[noreturn]] void fail(const std::string& why) const {
        throw std::invalid_argument("bad format " + std::string(text_) + ": " + why);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

Format::Format(std::string_view text) : text_(text) {
    edits_ = FormatParser(text).parse(reversion_);
}

}  // namespace recordio

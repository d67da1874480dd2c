// Compiling format strings into edits, and the order in which the walker hands them out.
#include "recordio/format.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using recordio::Edit;
using recordio::EditDescriptor;
using recordio::Format;
using recordio::FormatWalker;

// Checks the two halves of format handling without any file. For parsing, the edits of a compiled
// Format are written back as text and compared with a table. For walking, a FormatWalker reports
// control edits to a sink and returns the data edits, and both go into one trace string, so a
// single comparison covers their order as well as their content.
std::string repeat_prefix(const EditDescriptor& e) { return e.repeat > 1 ? std::to_string(e.repeat) : ""; }

// The edits written back compactly: "3I4", "F6.1", "A" (no width), "2X", 'text', "100(" and ")".
std::string dump(const Format& f) {
    std::string s;
    for (const EditDescriptor& e : f.edits()) {
        if (!s.empty()) s += ' ';
        switch (e.kind) {
            case Edit::A:
                // A width of 0 stands for an A without a width, and a repeat of 1 is left out, so
                // "1A" comes back as "A".
                s += repeat_prefix(e) + "A" + (e.width > 0 ? std::to_string(e.width) : "");
                break;
            case Edit::I:
                s += repeat_prefix(e) + "I" + std::to_string(e.width);
                break;
            case Edit::F:
                s += repeat_prefix(e) + "F" + std::to_string(e.width) + "." + std::to_string(e.digits);
                break;
            case Edit::X:
                // For X the count is kept in the width and not in the repeat: "2X" is one edit
                // that skips two columns.
                s += std::to_string(e.width) + "X";
                break;
            case Edit::Literal:
                s += "'" + e.text + "'";
                break;
            case Edit::GroupOpen:
                s += repeat_prefix(e) + "(";
                break;
            case Edit::GroupClose:
                s += ")";
                break;
        }
    }
    return s;
}

struct ParseCase {
    const char* format;
    const char* edits;
    std::size_t reversion;  // index of the last top-level group's "(", or 0
};

// The outermost parentheses are not edits, so indexes count from the first edit inside them. In
// "(A1,2(I1),3(I2,(I3)))" the edits are A1 at 0, "2(" at 1, I1 at 2, ")" at 3 and "3(" at 4: the
// reversion is 4, as the group around I3 is nested. A 0 means either no group or one that opens
// the format; both restart at the first edit.
const ParseCase parse_cases[] = {
    {"(A20)", "A20", 0},
    {"(F6.3,1X,A24)", "F6.3 1X A24", 0},
    {"(A10,A1,100(F6.1,A1,F6.1,1A))", "A10 A1 100( F6.1 A1 F6.1 A )", 2},
    {"(F6.1,A1,F6.1,A3,A1,100(I4,1A))", "F6.1 A1 F6.1 A3 A1 100( I4 A )", 5},
    {"('The maximum age is ',F6.3,' Ma')", "'The maximum age is ' F6.3 ' Ma'", 0},
    {"('. . .',I3,' files treated. . .')", "'. . .' I3 ' files treated. . .'", 0},
    {"(3I4, 2F6.2)", "3I4 2F6.2", 0},
    {" ( A1 , 2X ) ", "A1 2X", 0},
    {"(a5,i3,f6.2,2x)", "A5 I3 F6.2 2X", 0},
    {"('It''s',2X,\"say \"\"hi\"\"\")", "'It's' 2X 'say \"hi\"'", 0},
    {"('a,b)c')", "'a,b)c'", 0},
    {"(2(A1,3(I2)),F4.0)", "2( A1 3( I2 ) ) F4.0", 0},
    {"(A1,2(I1),3(I2,(I3)))", "A1 2( I1 ) 3( I2 ( I3 ) )", 4},
    {"(F6.0,12A3)", "F6.0 12A3", 0},
    {"(((((((((I1)))))))))", "( ( ( ( ( ( ( ( I1 ) ) ) ) ) ) ) )", 0},  // eight groups deep
};

TEST(FormatParse, EditsOfEachFormat) {
    for (const ParseCase& c : parse_cases) {
        const Format f(c.format);
        EXPECT_EQ(dump(f), c.edits) << c.format;
        // The text stays as given, with its blanks and lower-case letters, although the edits are
        // normalized.
        EXPECT_EQ(f.text(), c.format);
        EXPECT_EQ(f.reversion(), c.reversion) << c.format;
    }
}

TEST(FormatParse, MalformedFormatsThrow) {
    const char* bad[] = {
        "A20",   "(A20",  "A20)",   "(A20))", "(A20) x", "(Q5)",   "(I)",     "(I0)",
        "(F6)",  "(F6.)", "(F.2)",  "(F6.x)", "('abc)",  "(X)",    "(2'ab')", "(A1 A2)",
        "(A1,,", "",      "(2(I1)", "((((((((((I1))))))))))",  // nine groups deep
    };
    // The braces matter: Format(text) as a statement would declare a variable named text instead
    // of compiling the string.
    for (const char* text : bad) EXPECT_THROW(Format{text}, std::invalid_argument) << text;
}

// Records what the walker asks of a statement, and which data edits it hands out.
struct TraceSink {
    std::string trace;
    // The walker calls literal, skip and next_record; the data edits it returns are added by walk.
    void add(const std::string& event) {
        if (!trace.empty()) trace += ' ';
        trace += event;
    }
    void literal(std::string_view text) {
        std::string quoted(1, '\'');
        quoted.append(text).push_back('\'');
        add(quoted);
    }
    void skip(int columns) { add(std::to_string(columns) + "X"); }
    void next_record() { add("/"); }
};

std::string walk(const char* format, int items) {
    const Format f(format);
    FormatWalker walker(f);
    TraceSink sink;
    for (int i = 0; i < items; ++i) {
        // Control edits that come before the data edit reach the sink during this call, so the
        // letter added next stands after them.
        const EditDescriptor& e = walker.next_data_edit(sink);
        sink.add(e.kind == Edit::A ? "A" : e.kind == Edit::I ? "I" : "F");
    }
    // Without this the trace would stop at the last item: "('a',I2,'b',I2,'c')" with one item
    // would lose its 'b'.
    walker.finish(sink);
    return sink.trace;
}

TEST(FormatWalk, ControlEditsAroundTheItems) {
    const struct {
        const char* format;
        int items;
        const char* trace;
    } cases[] = {
        // Items run out: carried on up to the next data edit, or to the end.
        {"('a',I2,'b',I2,'c')", 1, "'a' I 'b'"},
        {"('a',I2,'b',I2,'c')", 2, "'a' I 'b' I 'c'"},
        {"('only text')", 0, "'only text'"},
        {"(I2,2X,I2)", 1, "I 2X"},
        {"(3I2,'x')", 2, "I I"},  // the repeated edit is not finished yet
        {"(3I2,'x')", 3, "I I I 'x'"},
        // Format ended with items left: a new record, again from the last top-level group.
        {"(I3)", 3, "I / I / I"},
        {"('p',2(I1,'s'))", 5, "'p' I 's' I 's' / I 's' I 's' / I 's'"},
        {"('p',I1,2(I1),'q')", 6, "'p' I I I 'q' / I I 'q' / I"},
        {"(I1,2(I1,(I1)))", 7, "I I I I I / I I"},
        {"(I1,2(I1,(I1)),I1)", 7, "I I I I I I / I"},
    };
    // In "('p',2(I1,'s'))" with 5 items, reversion goes back to the group and not to 'p', and the
    // group gets its full 2 repeats again: two items to a record, then one left over.
    for (const auto& c : cases) EXPECT_EQ(walk(c.format, c.items), c.trace) << c.format << " with " << c.items;
}

TEST(FormatWalk, ReversionToTheLastGroupAfterItsRepeats) {
    // 150 pairs of items through a group of 100 repeats: one new record, before pair 101.
    const Format f("(A1,100(I4,1A))");
    FormatWalker walker(f);
    TraceSink sink;
    ASSERT_EQ(walker.next_data_edit(sink).kind, Edit::A);
    std::string records_before;
    for (int i = 0; i < 150; ++i) {
        // This loop adds no letters itself, so the trace grows only when the walker reports a
        // control edit. That happens once, at i = 100, when the 100 repeats are used up; the next
        // would come at 200, past the end of the loop.
        const std::size_t before = sink.trace.size();
        EXPECT_EQ(walker.next_data_edit(sink).kind, Edit::I) << i;
        EXPECT_EQ(walker.next_data_edit(sink).kind, Edit::A) << i;
        if (sink.trace.size() != before) records_before += std::to_string(i) + sink.trace.substr(before);
    }
    EXPECT_EQ(records_before, "100/");
}

TEST(FormatWalk, FormatWithoutDataEditCannotTakeAnItem) {
    const Format f("('text')");
    FormatWalker walker(f);
    TraceSink sink;
    // Going back to the start would never reach a data edit, so the walker has to fail here
    // instead of repeating the text without end.
    EXPECT_THROW(walker.next_data_edit(sink), recordio::IoFailure);
}

}  // namespace

// The tools' text at a console that takes UTF-16: characters decoded, lines kept whole, failures seen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "recordio/console_text_buffer.h"
#include "recordio/utf16_text.h"

namespace {

using recordio::ConsoleTextBuffer;

std::u16string utf16(std::string_view bytes) {
    std::u16string out;
    EXPECT_EQ(recordio::append_utf16(bytes, out, false), bytes.size());
    return out;
}

TEST(Utf16Text, WellFormedTextOfEveryLength) {
    struct Case {
        const char* bytes;
        std::u16string characters;
    };
    const Case cases[] = {
        {"Blau m\xC3\xA4nnlich", u"Blau m\u00E4nnlich"},
        {"\x7F\xC2\x80\xDF\xBF", {0x7F, 0x80, 0x7FF}},
        {"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD", {0x800, 0xD7FF, 0xE000, 0xFFFD}},
        // U+10000 and U+10FFFF: surrogate pairs.
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0xD800, 0xDC00, 0xDBFF, 0xDFFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(utf16(c.bytes), c.characters) << c.bytes;
}

TEST(Utf16Text, EveryIllFormedPieceIsOneReplacementCharacter) {
    constexpr char16_t r = recordio::replacement_character;
    struct Case {
        std::string bytes;
        std::u16string characters;
    };
    const Case cases[] = {
        // The example of the maximal subparts in the Unicode Standard, chapter 3.
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", {0x61, r, r, r, 0x62, r, 0x63, r, r, 0x64}},
        {"m\xE4nnlich", {u'm', r, u'n', u'n', u'l', u'i', u'c', u'h'}},  // Latin-1
        {"\xC0\xAF\xE0\x80\xAF", {r, r, r, r, r}},                          // overlong '/'
        {"\xED\xA0\x80", {r, r, r}},                                        // a surrogate
        {"\xF4\x90\x80\x80\xF5\xFF", {r, r, r, r, r, r}},                   // past U+10FFFF
        {"\xE2\x82", {r}},                                                  // cut off at the end
        {std::string("a\0b", 3), {u'a', 0, u'b'}},
    };
    for (const Case& c : cases) EXPECT_EQ(utf16(c.bytes), c.characters);
}

TEST(Utf16Text, ACharacterBegunAtTheEndWaitsWhenMoreFollows) {
    std::u16string out;
    EXPECT_EQ(recordio::append_utf16("ab\xF0\x9F\x98", out, true), 2u);
    EXPECT_EQ(out, u"ab");
    // A begun character that cannot be completed any more does not wait.
    out.clear();
    EXPECT_EQ(recordio::append_utf16("a\xE0\x80", out, true), 3u);
    EXPECT_EQ(out, (std::u16string{u'a', recordio::replacement_character, recordio::replacement_character}));
}

// A console that records every write, and can be made to refuse them.
struct Console {
    std::vector<std::u16string> writes;
    bool refuses = false;
    ConsoleTextBuffer::Writer writer() {
        return [this](std::u16string_view text) {
            if (refuses) return false;
            writes.emplace_back(text);
            return true;
        };
    }
};

TEST(ConsoleTextBuffer, CompleteLinesGoOutAtOnceAndTheRestAtTheFlush) {
    Console console;
    ConsoleTextBuffer buffer(console.writer());
    std::ostream out(&buffer);
    out << "Blau_m_nnlich___.txt  1 pair  \"Blau m\xC3\xA4nnlich\"\n" << "two\nthree, ";
    EXPECT_EQ(console.writes, (std::vector<std::u16string>{u"Blau_m_nnlich___.txt  1 pair  \"Blau m\u00E4nnlich\"\r\n",
                                                            u"two\r\n"}));
    out << "not ended" << std::flush;
    ASSERT_EQ(console.writes.size(), 3u);
    EXPECT_EQ(console.writes[2], u"three, not ended");
    out << '\n';  // one character at a time goes through overflow
    EXPECT_EQ(console.writes.back(), u"\r\n");
    EXPECT_TRUE(out.good());
}

TEST(ConsoleTextBuffer, ACharacterSplitBetweenFlushesShowsWhole) {
    Console console;
    {
        ConsoleTextBuffer buffer(console.writer());
        std::ostream out(&buffer);
        out << "m\xC3" << std::flush << "\xA4" << std::flush;
        out << "x\xE2\x82";  // never completed: shown as U+FFFD when the buffer ends
    }
    EXPECT_EQ(console.writes, (std::vector<std::u16string>{u"m", u"\u00E4", u"x\uFFFD"}));
}

std::u16string a_and_umlauts(std::size_t count) {
    std::u16string text(u"a");
    text.append(count, u'\u00E4');
    return text;
}

TEST(ConsoleTextBuffer, ALongLineGoesOutInPartsThatCutNoCharacter) {
    Console console;
    ConsoleTextBuffer buffer(console.writer());
    std::ostream out(&buffer);
    std::string line;
    for (int i = 0; i < 3000; ++i) line += "\xC3\xA4";  // 6000 bytes, no line end
    out << "a" << line;
    std::u16string shown;
    for (const auto& w : console.writes) shown += w;
    EXPECT_FALSE(console.writes.empty());
    EXPECT_EQ(shown, a_and_umlauts(shown.size() - 1));
    out << std::flush;
    shown.clear();
    for (const auto& w : console.writes) shown += w;
    EXPECT_EQ(shown, a_and_umlauts(3000));
}

TEST(ConsoleTextBuffer, AFailedWriteFailsTheStream) {
    Console console;
    ConsoleTextBuffer buffer(console.writer());
    std::ostream out(&buffer);
    console.refuses = true;
    out << "a line\n";
    EXPECT_TRUE(out.bad());
    // At the flush too, as the tools check std::cout after their last flush.
    out.clear();
    out << "no line end";
    EXPECT_TRUE(out.good());
    out.flush();
    EXPECT_TRUE(out.bad());
    out.clear();
    console.refuses = false;
    out << "later\n";
    EXPECT_TRUE(out.good());
    EXPECT_EQ(console.writes, std::vector<std::u16string>{u"later\r\n"});
}

}  // namespace

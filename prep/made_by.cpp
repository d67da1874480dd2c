// Writes the lines of the record of what made a prepared folder, each name quoted as a shell reads it.
#include "made_by.h"

#include "kit/version.h"

namespace prep {

namespace {

// The ranges are spelled out in ASCII, so the answer does not depend on the locale, and a byte of
// 0x80 or more, as in an accented letter, makes the argument quoted.
bool plain_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-./:,=+@%").find(static_cast<char>(c)) != std::string_view::npos;
}

// The parameter must stay unsigned: as a negative char, a byte of a UTF-8 letter would compare
// below 0x20 and be escaped.
bool control_byte(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

std::string shell_quoted(std::string_view argument) {
    // An empty argument is not plain, so it becomes '' and is not lost as a word.
    bool plain = !argument.empty(), control = false;
    for (const char c : argument) {
        plain = plain && plain_byte(static_cast<unsigned char>(c));
        control = control || control_byte(static_cast<unsigned char>(c));
    }
    if (plain) return std::string(argument);
    std::string quoted;
    if (!control) {
        quoted = "'";
        for (const char c : argument) {
            // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped
            // quote added and the quoting reopened: it's becomes 'it'\''s'.
            if (c == '\'') quoted.append("'\\''");
            else quoted.push_back(c);
        }
        quoted.push_back('\'');
        return quoted;
    }
    static constexpr char digits[] = "0123456789abcdef";
    quoted = "$'";
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            quoted.append("\\n");
        } else if (c == '\t') {
            quoted.append("\\t");
        } else if (c == '\\' || c == '\'') {
            // Unlike in plain single quotes, a backslash is special in this form and has to be
            // doubled.
            quoted.push_back('\\');
            quoted.push_back(c);
        } else if (control_byte(byte)) {
            quoted.append("\\x");
            // Two digits are written even for a small byte: 0x1b gives \x1b and 0x07 gives \x07.
            quoted.push_back(digits[byte >> 4]);
            quoted.push_back(digits[byte & 15]);
        } else {
            quoted.push_back(c);
        }
    }
    quoted.push_back('\'');
    return quoted;
}

std::string made_by_text(const std::vector<std::string>& arguments, const TableDigest& table,
                         const std::optional<TableDigest>& ages) {
    std::string text = kit::version_text("xyprep");
    // The program by its name, not by the path it was started from: the line is to be retyped.
    text.append("command: xyprep");
    // The arguments must come without the program's own name, which is already in the text.
    for (const std::string& argument : arguments) text.append(" ").append(shell_quoted(argument));
    // Names are quoted here too, so that a line end in a file name cannot start a new line of the
    // record.
    text.append("\ntable: ").append(shell_quoted(table.name)).append("\ntable SHA-256: ").append(table.sha256);
    text.append("\n");
    if (ages) {
        text.append("ages: ").append(shell_quoted(ages->name)).append("\nages SHA-256: ").append(ages->sha256);
        text.append("\n");
    }
    return text;
}

}  // namespace prep

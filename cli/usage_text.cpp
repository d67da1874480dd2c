// Usage lines and help text from a tool's table: one layout for every tool.
#include "cli/usage_text.h"

#include <algorithm>

namespace cli {

namespace {

constexpr std::size_t usage_width = 100;
// A longer label does not widen the help column: its help starts on the next line instead.
constexpr std::size_t widest_label = 26;

std::string option_text(const Argument& a) {
    std::string text = a.name;
    if (!a.value.empty()) text.append(" ").append(a.value);
    return text;
}

// The form's pieces as the usage line shows them; a piece is never broken across lines.
std::vector<std::string> pieces(const Form& form) {
    // The outer loop has no increment: each branch moves i past what it used, one entry or a whole
    // run.
    std::vector<std::string> out;
    const std::vector<Argument>& args = form.arguments;
    for (std::size_t i = 0; i < args.size();) {
        const Argument& a = args[i];
        if (a.kind == Argument::Kind::positional) {
            // A run of positionals is one piece, its brackets opened as the level rises.
            std::string run;
            int open = 0;
            for (; i < args.size() && args[i].kind == Argument::Kind::positional; ++i) {
                if (!run.empty()) run += ' ';
                // Brackets open here but close together at the end, so levels within a run may
                // only rise: 0, 1, 1, 2, 2 gives "LIST [XMAX YMAX [DX DY]]".
                for (; open < args[i].level; ++open) run += '[';
                run += args[i].name;
                if (args[i].repeated) run += "...";
            }
            run.append(static_cast<std::size_t>(open), ']');
            out.push_back(run);
        } else if (a.kind == Argument::Kind::option && a.group != 0) {
            // The first entry sets the brackets and the separator for the whole group. The group
            // ends at the first other number, so its members must stand side by side in the table.
            std::string group = a.needed ? "(" : "[";
            const bool alternatives = a.alternatives;
            for (const int g = a.group; i < args.size() && args[i].group == g; ++i) {
                if (group.size() > 1) group += alternatives ? " | " : " ";
                group += option_text(args[i]);
            }
            out.push_back(group.append(a.needed ? ")" : "]"));
        } else {
            std::string text(a.level > 0 ? "[" : "");
            text.append(option_text(a)).append(a.level > 0 ? "]" : "");
            out.push_back(text);
            ++i;
        }
    }
    return out;
}

constexpr std::string_view usage_prefix = "usage: ";

// The forms, each starting with `first` (then blanks as wide) and the tool's name. The lines
// break where the usage line's break, whatever `first` is, so that the help shows the same lines.
std::string synopsis(const Tool& tool, std::string_view first) {
    // The prefix has 7 characters: with it the width is 100, with an empty first it is 93, which
    // leaves the same room for the pieces.
    const std::size_t width = usage_width + first.size() - usage_prefix.size();
    std::string text;
    for (std::size_t f = 0; f < tool.forms.size(); ++f) {
        std::string line = f == 0 ? std::string(first) : std::string(first.size(), ' ');
        line.append(tool.name);
        const std::size_t indent = line.size();
        bool first_piece = true;
        for (const std::string& piece : pieces(tool.forms[f])) {
            // The first piece stays beside the name however long it is. A piece too wide for a
            // line of its own overruns it.
            if (!first_piece && line.size() + 1 + piece.size() > width) {
                text.append(line).append("\n");
                line.assign(indent, ' ');
            }
            line.append(" ").append(piece);
            first_piece = false;
        }
        text.append(line).append("\n");
    }
    return text;
}

struct HelpRow {
    std::string label, help;
};

// An entry without help joins the row above when the entry before it in the same form is of its
// kind: "XMAX YMAX" or "--x COL, --y COL". A form's first entry without help gets no row.
std::vector<HelpRow> help_rows(const Tool& tool) {
    std::vector<HelpRow> rows;
    for (const Form& form : tool.forms) {
        const Argument* before = nullptr;
        for (const Argument& a : form.arguments) {
            const std::string label = a.kind == Argument::Kind::positional ? a.name : option_text(a);
            const bool described_before = before != nullptr && before->kind == a.kind && !rows.empty();
            before = &a;
            if (a.help.empty() && described_before) {
                rows.back().label += (a.kind == Argument::Kind::positional ? " " : ", ") + label;
            } else if (!a.help.empty()) {
                rows.push_back({label, a.help});
            }
        }
    }
    return rows;
}

}  // namespace

std::string usage_text(const Tool& tool) { return synopsis(tool, usage_prefix); }

std::string help_text(const Tool& tool) {
    const std::vector<HelpRow> rows = help_rows(tool);
    std::size_t width = 0;
    for (const HelpRow& row : rows)
        if (row.label.size() <= widest_label) width = std::max(width, row.label.size());
    const std::string column(2 + width + 2, ' ');
    std::string list;
    for (const HelpRow& row : rows) {
        list += "  " + row.label;
        // Labels of 4 and 30 characters give width 4 and a column of 8 blanks; the longer one
        // takes a line of its own. The test also keeps the subtraction below from wrapping.
        if (row.label.size() > width) list += "\n" + column;
        else list.append(width + 2 - row.label.size(), ' ');
        // Later help lines are indented here, so a help text that ended in a newline would add a
        // line of blanks.
        for (const char c : row.help) {
            list += c;
            if (c == '\n') list += column;
        }
        list += '\n';
    }
    // The tool's about and after are added as they stand: their last newline must come from the
    // table.
    std::string text = synopsis(tool, "");
    if (!tool.about.empty()) text += "\n" + tool.about;
    if (!list.empty()) text += "\n" + list;
    if (!tool.after.empty()) text += "\n" + tool.after;
    return text;
}

}  // namespace cli

// Writes the page: the points as JSON data, the plotting library and the script that draws them.
#include "stack_page.h"

#include "embedded_text.h"
#include "json_text.h"
#include "kit/version.h"
#include "page_data.h"

namespace viewer {

namespace {

// The #errors:empty rule hides the error box until a script puts text in it, so the element must
// be written without even a blank inside.
constexpr std::string_view style =
    "body{font-family:sans-serif;margin:1em 2em;color:#222}"
    "h1{font-size:1.3em}h2{font-size:1.1em;margin-top:1.5em}"
    "#stack{height:760px}#grid{height:680px}"
    "#errors{color:#a00;white-space:pre-wrap}#errors:empty{display:none}"
    ".note{color:#555;font-size:.9em}"
    "#made-from{margin-top:2em;border-top:1px solid #ccc;padding-top:.5em;font-size:.8em}"
    "#made-from ul{margin:.3em 0;padding-left:1.5em;max-height:14em;overflow:auto}"
    "#made-from code{word-break:break-all}"
    "#stats-plots{height:460px}#stats-scroll{max-height:32em;overflow:auto}"
    "#stats-table{border-collapse:collapse;font-size:.85em}"
    "#stats-table th,#stats-table td{border-bottom:1px solid #ddd;padding:.15em .6em;text-align:right}"
    "#stats-table th{position:sticky;top:0;background:#f4f4f4}#stats-table td.text,#stats-table th:first-child{text-align:left;white-space:nowrap}";

// What made the page: the kit's version, and each point file by its name as given and the
// SHA-256 of the bytes read from it, so that a view can be told apart from one of other files.
void write_made_from(std::ostream& out, const Stack& stack) {
    // Paths go through html_text because a file name may hold characters that HTML reads as
    // markup.
    out << "<footer id=\"made-from\" class=\"note\">Made by stackview " << kit::version << " ("
        << html_text(kit::project_line) << ") from " << stack.files.size()
        << (stack.files.size() == 1 ? " point file" : " point files") << ", each with the SHA-256 of its bytes:\n<ul>\n";
    for (const SourceFile& file : stack.files)
        out << "<li><code class=\"file\">" << html_text(file.path) << "</code> SHA-256 <code class=\"sha256\">" << file.sha256
            << "</code></li>\n";
    out << "</ul>\n</footer>\n";
}

}  // namespace

std::string default_title(const std::vector<std::string>& paths, const Stack& stack) {
    std::string files;
    // Up to three files are all named, "a.txt, b.txt: 2 samples, ..."; with more, only the first
    // and last in the order given appear, as in "a.txt to f.txt (6 files): ...". The front and
    // back of the list are thus read only when it has at least four entries.
    if (paths.size() <= 3) {
        for (const std::string& path : paths) files += (files.empty() ? "" : ", ") + base_name(path);
    } else {
        files = base_name(paths.front()) + " to " + base_name(paths.back()) + " (" + std::to_string(paths.size()) +
                " files)";
    }
    const std::size_t samples = stack.samples.size();
    return files + ": " + std::to_string(samples) + (samples == 1 ? " sample, " : " samples, ") +
           std::string(text_of(stack.variant).name);
}

// An age from the list wins over Z. write_csv takes this text apart by its " Ma" ending, so a
// change of wording here changes the CSV's age column too.
std::string age_text(const Sample& sample, Variant variant, std::optional<double> max_age) {
    if (!sample.age.empty()) return sample.age + " Ma";
    // Z is minus the age (or its fraction): the file's own digits without the minus sign.
    std::string digits = sample.z_text;
    // Working on the text keeps the digits as the file has them: "-2.500" gives "2.500". A
    // positive Z stands for a negative age, so "0.5" gives "-0.5", while a zero gets no sign.
    if (!digits.empty() && digits.front() == '-') digits.erase(0, 1);
    else if (sample.z != 0) digits = "-" + digits;
    if (variant != Variant::scaled) return digits + " Ma";
    // With Z = -0.5 and a maximum age of 10 this gives 5 Ma. Here the age is computed, so the
    // file's own digits are not kept.
    if (max_age) return fixed_text(-sample.z * *max_age + 0.0, 3) + " Ma";  // + 0.0: no "-0.000"
    return "age / maximum age " + digits;
}

void write_page(std::ostream& out, const Stack& stack, const PageOptions& options, const ClassAxes& axes) {
    // The error handler runs while the head is being parsed, when the errors element does not
    // exist yet; messages from that time are collected in window.earlyErrors instead. The title is
    // escaped since it may come from file names.
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << html_text(options.title) << "</title>\n<style>" << style << "</style>\n"
        // Set first, so that an error in the library or the script is shown on the page too.
        << "<script>window.addEventListener('error',function(e){var p=document.getElementById('errors');"
           "var t='Script error: '+e.message+(e.filename?' ('+e.filename+':'+e.lineno+')':'');"
           "if(p)p.textContent+=t+'\\n';else(window.earlyErrors=window.earlyErrors||[]).push(t);});</script>\n"
        << "<script>\n";
    // The library goes in as it is: a browser does not decode entities inside a script element, so
    // escaping would break the code. For the same reason the text must not contain a closing
    // script tag.
    out << plotly_bundle();
    // These elements are the places that scripts find by id, so the ids must agree with the style
    // rules and with the page script. They are written before that script so that they exist when
    // it runs. Without statistics the whole panel is left out, and a script has to cope with its
    // elements being absent.
    out << "\n</script>\n</head>\n<body>\n<h1>" << html_text(options.title) << "</h1>\n"
        << "<pre id=\"errors\"></pre>\n<p id=\"status\" class=\"note\"></p>\n<div id=\"stack\"></div>\n"
        << "<h2>One sample's grid</h2>\n<p class=\"note\">Choose the sample with the slider under the map; "
           "the axes mark the bounds of the classes.</p>\n<div id=\"grid\"></div>\n"
        << "<h2>Each sample's counts on X and on Y</h2>\n<p class=\"note\">The sums of F over each class of one "
           "axis, one ridge a sample, the youngest on top (a stack too large for the 3-D view: every k-th sample by age, "
           "as many as the 3-D view shows). <label>Height scale: <select id=\"ridge-scale\">"
           "<option value=\"shared\">one for all samples</option><option value=\"each\">one per sample</option>"
           "</select></label> <button id=\"ridges-svg\" type=\"button\">Save as SVG</button> "
           "<button id=\"ridges-png\" type=\"button\">Save as PNG</button></p>\n<div id=\"ridges\"></div>\n"
        << (options.stats.empty()
                ? ""
                : "<h2>Each sample's statistics</h2>\n<p class=\"note\">The mean &plusmn; one standard deviation and the "
                  "median with its quartiles, of X and of Y, against the sample's age; below, the values, shortened to "
                  "4 significant digits (the statistics file holds them all; hover over a value for every digit). A "
                  "statistic that needs more pairs is left empty.</p>\n<div id=\"stats-plots\"></div>\n"
                  "<div id=\"stats-scroll\"><table id=\"stats-table\"></table></div>\n<pre id=\"drawn-stats\" hidden></pre>\n")
        << "<pre id=\"drawn\" hidden></pre>\n<pre id=\"drawn-ridges\" hidden></pre>\n";
    write_made_from(out, stack);
    // The JSON type makes the browser keep this element as inert text instead of running it. It
    // stands before the page script because a script can only find elements that have already been
    // parsed.
    out << "<script id=\"points\" type=\"application/json\">";
    write_page_data(out, stack, options, axes);
    out << "</script>\n<script>\n";
    out << page_script();
    out << "</script>\n</body>\n</html>\n";
}

}  // namespace viewer

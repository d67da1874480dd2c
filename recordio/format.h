// A FORMAT string compiled once into edit descriptors, and the walker that hands them out item by item.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "io_error.h"

namespace recordio {

enum class Edit : unsigned char {
    // The data edits come first: a kind up to F is a data edit.
    A,           // Aw, or A with the item's full length (width 0)
    I,           // Iw
    F,           // Fw.d
    X,           // nX: skip n columns
    Literal,     // 'text'
    GroupOpen,   // r( ... )
    GroupClose,
};

// Groups nest at most this deep.
inline constexpr int max_group_depth = 8;

struct EditDescriptor {
    Edit kind;
    int repeat = 1;      // data edits and groups
    int width = 0;       // A, I, F; the count of X
    int digits = 0;      // F
    std::string text;    // Literal
};

class Format {
public:
    // Throws std::invalid_argument for a malformed format: formats are program constants.
    explicit Format(std::string_view text);

    const std::string& text() const { return text_; }
    const std::vector<EditDescriptor>& edits() const { return edits_; }
    // Where the format starts again when it ends with items left: its last top-level group.
    std::size_t reversion() const { return reversion_; }

private:
    std::string text_;
    std::vector<EditDescriptor> edits_;
    std::size_t reversion_ = 0;
};

// Walks a format for one statement. The walker knows nothing of files or values: it returns the
// next data edit for an item, and reports control edits (literal text, X, the end of a record
// on reversion) to the statement's sink.
class FormatWalker {
public:
    explicit FormatWalker(const Format& format) : format_(format) {}

    // The data edit for the next item. Sink needs literal(string_view), skip(int), next_record().
    template <class Sink>
    const EditDescriptor& next_data_edit(Sink& sink);

    // The items have run out: carry on up to the next data edit or the end of the format,
    // so literal text after the last item is still written.
    template <class Sink>
    void finish(Sink& sink);

private:
    struct Loop {
        std::size_t open;
        int left;
    };
    static constexpr std::size_t max_depth = max_group_depth;

    // Processes control edits from the current position; returns at a data edit or the end.
    template <class Sink>
    bool advance_to_data_edit(Sink& sink);
    // At the end of a group: back to its first edit while repetitions are left, else past it.
    void close_group() {
        if (depth_ == 0) {  // cannot be: the parser matches every parenthesis
            ++pc_;
            return;
        }
        if (--loops_[depth_ - 1].left > 0) {
            pc_ = loops_[depth_ - 1].open + 1;
        } else {
            --depth_;
            ++pc_;
        }
    }

    const Format& format_;
    std::size_t pc_ = 0;
    int edit_left_ = 0;   // repetitions left of the data edit at pc_ - 1
    std::array<Loop, max_depth> loops_;  // the groups being repeated, innermost last (set as entered)
    std::size_t depth_ = 0;
    bool produced_ = false;  // a data edit was handed out since the format (re)started
};

template <class Sink>
bool FormatWalker::advance_to_data_edit(Sink& sink) {
    const auto& edits = format_.edits();
    while (pc_ < edits.size()) {
        const EditDescriptor& e = edits[pc_];
        if (e.kind <= Edit::F) return true;  // a data edit
        // The end of a repeated group is the usual way here (a row of counts): tested first.
        if (e.kind == Edit::GroupClose) {
            close_group();
            continue;
        }
        switch (e.kind) {
            case Edit::Literal:
                sink.literal(e.text);
                ++pc_;
                break;
            case Edit::X:
                sink.skip(e.width);
                ++pc_;
                break;
            case Edit::GroupOpen:
                loops_[depth_++] = {pc_, e.repeat};
                ++pc_;
                break;
            default:
                break;
        }
    }
    return false;
}

template <class Sink>
const EditDescriptor& FormatWalker::next_data_edit(Sink& sink) {
    const auto& edits = format_.edits();
    if (edit_left_ > 0) {
        --edit_left_;
        return edits[pc_ - 1];
    }
    // Most often the next edit is a data edit, or the end of a group that starts again with one
    // (a row of counts); only the others need the walk.
    if (pc_ < edits.size() && edits[pc_].kind == Edit::GroupClose) close_group();
    const bool at_data_edit = pc_ < edits.size() && edits[pc_].kind <= Edit::F;
    if (!at_data_edit && !advance_to_data_edit(sink)) {
        // The format ended with items left: the record ends and the format starts again at
        // its last top-level group.
        // A format, or the group it starts again at, without a data edit cannot take an item.
        if (!produced_) fail(op::fmt, message::no_data_edit);
        sink.next_record();
        pc_ = format_.reversion();
        depth_ = 0;
        produced_ = false;
        if (!advance_to_data_edit(sink)) fail(op::fmt, message::no_data_edit);
    }
    produced_ = true;
    const EditDescriptor& e = edits[pc_++];
    edit_left_ = e.repeat - 1;
    return e;
}

template <class Sink>
void FormatWalker::finish(Sink& sink) {
    if (edit_left_ > 0) return;
    advance_to_data_edit(sink);
}

}  // namespace recordio

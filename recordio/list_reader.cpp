// List-directed input: blanks, tabs, line ends or one comma separate values; r*c repeats.
#include "list_reader.h"

#include <cstring>

#include "io_error.h"
#include "statement.h"

namespace recordio {

namespace {
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

ListReader::ListReader(Unit& unit, ListDirected) : unit_(unit), p_(unit.in_pos()), end_(unit.in_end()) {}

bool ListReader::more() {
    unit_.in_consume(p_);
    const bool got = detail::read_more(unit_);
    p_ = unit_.in_pos();
    end_ = unit_.in_end();
    return got;
}

void ListReader::failed(std::string_view op, std::string_view message) {
    unit_.in_consume(p_);
    fail(op, message);
}

bool ListReader::cr_ends_line() {
    if (p_ + 1 == end_) {
        // The LF may be in the next block: keep the CR and read on.
        if (!more()) return false;
    }
    if (p_ + 1 < end_ && p_[1] == '\n') {
        p_ += 2;
        unit_.in_line_ended();
        return true;
    }
    return false;
}

[[gnu::always_inline]] inline bool ListReader::reach_value(bool stop_at_cr) {
    for (;;) {
        if (p_ == end_ && !more()) {
            unit_.in_consume(p_);
            return false;
        }
        const char c = *p_;
        if (is_blank(c)) {
            ++p_;
        } else if (c == '\n') {
            ++p_;
            unit_.in_line_ended();
        } else if (c != '\r' || (stop_at_cr && (p_ + 1 == end_ || p_[1] != '\n')) || !cr_ends_line()) {
            return true;
        }
    }
}

bool ListReader::ends_before_value() {
    // A CR whose LF is not in the window is left to the READ: reading on for the LF may meet the
    // end, and the READ that follows must find the unit as the READ it stands for would.
    if (!reach_value(/*stop_at_cr=*/true)) return true;
    unit_.in_consume(p_);
    return false;
}

// The steps of every value, inlined into get(): a call per step would cost as much as the step.
[[gnu::always_inline]] inline bool ListReader::next() {
    if (quit_) return false;
    if (repeat_left_ > 0) {
        --repeat_left_;
        return !value_.empty();
    }
    if (!reach_value(/*stop_at_cr=*/false)) fail_end_of_file(op::list_in);
    if (first_line_ == 0) first_line_ = unit_.line_number();
    last_line_ = unit_.line_number();
    if (*p_ == ',') {
        ++p_;
        return false;
    }
    if (*p_ == '/') {
        quit_ = true;
        return false;
    }
    scan_value();
    skip_separator();
    if (value_.repeated()) repeat_left_ = value_.repeat_count() - 1;
    return !value_.empty();
}

[[gnu::always_inline]] inline void ListReader::scan_value() {
    if (const char* after = value_.feed_short(p_, end_)) {
        p_ = after;
    } else {
        value_.start(/*allow_repeat=*/true);
        for (;;) {
            p_ = value_.feed(p_, end_);
            if (value_.bad()) failed(op::invalid_number, message::incomprehensible);
            if (p_ < end_ || !more()) break;  // a separator, or the end of a last line without a line end
        }
    }
    if (p_ < end_ && *p_ == '\r') {
        // A CR ends the value only as part of a line end; any other CR belongs to it, and no
        // number holds one.
        if (p_ + 1 == end_) more();
        if (p_ + 1 < end_ && p_[1] == '\n') return;
        value_.take_bad_character();
        failed(op::invalid_number, message::incomprehensible);
    }
}

[[gnu::always_inline]] inline void ListReader::skip_separator() {
    for (;;) {
        while (p_ < end_ && is_blank(*p_)) ++p_;
        if (p_ < end_ || !more()) break;
    }
    if (p_ < end_ && *p_ == ',') ++p_;
}

void ListReader::get(std::int32_t& item) {
    if (!next()) return;
    if (value_.is_integer()) {
        if (value_.to_int32(item)) return;
        failed(op::invalid_integer, message::unexpected_character);
    }
    if (value_.is_real()) failed(op::invalid_integer, message::unexpected_character);
    failed(op::invalid_number, message::incomprehensible);
}

void ListReader::get(float& item) {
    if (!next()) return;
    if (!value_.is_real()) failed(op::invalid_number, message::incomprehensible);
    item = value_.to_float();
}

// One scan gives both: a caller that needs the value as typed reads exactly the values, nulls
// and failures of the READ of a float.
void ListReader::get(double& item) {
    if (!next()) return;
    if (!value_.is_real()) failed(op::invalid_number, message::incomprehensible);
    item = value_.to_double();
}

void ListReader::end(detail::Outcome& status) {
    status.first_line = first_line_;
    status.last_line = last_line_;
    if (p_ < end_ && *p_ == '\n') {
        // Most often the line ends right after the last value and its separator.
        unit_.in_line_ended();
        unit_.in_consume(++p_);
        return;
    }
    // The rest of the line is discarded; whether it held more than blanks is noted.
    bool discarded = false;
    for (;;) {
        if (p_ == end_ && !more()) break;
        const auto* lf = static_cast<const char*>(std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_)));
        const char* stop = lf != nullptr ? lf : end_;
        for (const char* q = p_; !discarded && q < stop; ++q) discarded = !is_blank(*q) && *q != '\r';
        if (lf != nullptr) {
            p_ = lf + 1;
            unit_.in_line_ended();
            break;
        }
        p_ = end_;
    }
    status.discarded_values = discarded;
    unit_.in_consume(p_);
}

}  // namespace recordio

// A numbered unit: its file, a window of input of bounded size and a buffer of whole records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace recordio {

class Unit {
public:
    Unit() = default;
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    bool connected() const { return fd_ >= 0; }
    // The file name it was opened under; empty for the console units, which are unnamed.
    const std::string& name() const { return name_; }
    bool named() const { return !name_.empty(); }

    // Connects the unit to an open descriptor. An unnamed unit is a console unit: its records
    // reach the stream at the end of every statement.
    void connect(int fd, std::string name);

    // Writes out the buffered records and closes the file; returns 0, or the errno of the write
    // or close that failed. The unit is disconnected either way.
    int close();

    // Reading, through a window on the file from the reading position on. The readers scan it
    // in place and say how far they got; a line of any length passes through it in blocks.
    const char* in_pos() const { return in_.get() + in_begin_; }
    const char* in_end() const { return in_.get() + in_end_; }
    // The bytes before p are read.
    void in_consume(const char* p) {
        const auto at = static_cast<std::size_t>(p - in_.get());
        if (at > in_begin_ && p[-1] != '\n') after_line_end_ = false;
        in_begin_ = at;
    }
    // Reads more of the file into the window, keeping what is not read yet. False at the end of
    // the file, or after a failed read (read_error()): the READ has then met the end.
    bool in_more();
    // A reader passed a line end (or as many as it says).
    void in_line_ended(std::int64_t lines = 1) { lines_ended_ += lines; after_line_end_ = true; }
    // A reader passed lines (at least one) up to p, which follows the last one's LF.
    void in_lines_passed(const char* p, std::int64_t lines = 1) {
        lines_ended_ += lines;
        after_line_end_ = true;
        in_begin_ = static_cast<std::size_t>(p - in_.get());
    }
    int read_error() const { return read_error_; }

    // The first n columns of the line at the reading position (fewer when the line is shorter),
    // without its line end (LF or CR LF); only the columns asked for are held. *ends tells
    // whether the line ends right after them.
    std::string_view line_columns(std::size_t n, bool* ends = nullptr);
    // Moves to the start of the next line; false when the file ends first.
    bool skip_line();

    // The file's end has been met by a READ (the next READ starts at its end).
    bool end_met() const { return end_met_; }
    // The line of the reading position, counting from 1; at the end of a file after its last
    // line end, the last line.
    std::int64_t line_number() const { return lines_ended_ + (end_met_ && after_line_end_ ? 0 : 1); }

    // Writing: appends one record and the line end. Returns 0, or the errno of a failed write.
    int write_record(std::string_view record) { return write_copies(record, 1); }
    // Appends count copies of the record, each with its line end (count records at once).
    int write_copies(std::string_view record, std::size_t count);
    // Writes out the buffered records; returns 0 or the errno of the failed write.
    int flush();
    // Writes them out, and a file written to on its disk: 0 or the errno of the write or write-back.
    int sync();
    bool flushes_each_statement() const { return !named(); }

    // For the endings of a run: writes out what is buffered and closes the file. Each byte is
    // written at most once; a console unit's buffer is left (it is written out by every
    // statement, and a blocked console must not hold the ending up).
    void emergency_close() noexcept;

private:
    // The one write loop: sends the buffered bytes not yet in the file. After a failure the
    // file is cut back to its last whole record and the buffer is dropped.
    int write_out();

    static constexpr std::size_t out_block = 1 << 16;
    static constexpr std::size_t in_block = 1 << 16;

    int fd_ = -1;
    std::string name_;

    std::unique_ptr<char[]> out_;
    std::size_t out_capacity_ = 0;
    std::size_t out_size_ = 0;     // bytes buffered
    std::size_t out_written_ = 0;  // of those, bytes already in the file
    std::uint64_t file_size_ = 0;  // bytes written to the file
    std::uint64_t whole_size_ = 0; // of those, bytes up to the last line end

    std::unique_ptr<char[]> in_;
    std::size_t in_capacity_ = 0;
    std::size_t in_begin_ = 0;
    std::size_t in_end_ = 0;
    bool end_met_ = false;
    int read_error_ = 0;
    std::int64_t lines_ended_ = 0;
    bool after_line_end_ = true;
};

}  // namespace recordio

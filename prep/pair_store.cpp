// Pair lines gathered per sample in bounded buffers, the overflow kept in chunks in a temporary file.
#include "pair_store.h"

#include <cerrno>
#include <cstring>

namespace prep {

namespace {

// A chunk in the temporary file: the sample's number and the length of its lines, then the lines.
struct ChunkHead {
    std::uint64_t sample = 0, bytes = 0;
};

}  // namespace

void PairStore::add(std::size_t sample, std::string_view x, std::string_view y) {
    if (!error_.empty()) return;  // the table's read stops at it; nothing more is held
    std::string& b = lines(sample);
    b.append(x).push_back(' ');
    b.append(y).push_back('\n');
    added(x.size() + y.size() + 2);
}

std::string& PairStore::lines(std::size_t sample) {
    if (sample >= buffers_.size()) buffers_.resize(sample + 1);
    return buffers_[sample];
}

void PairStore::added(std::size_t bytes) {
    held_ += bytes;
    if (held_ >= held_bytes && error_.empty()) spill();
}

void PairStore::spill() {
    if (!spilled_) {
        errno = 0;
        spilled_.reset(std::tmpfile());
        if (!spilled_) {
            error_ = std::string("the pairs beyond the memory kept for them could not be put in a temporary file: ") +
                     std::strerror(errno);
            return;
        }
    }
    for (std::size_t k = 0; k < buffers_.size(); ++k) {
        std::string& b = buffers_[k];
        if (b.empty()) continue;
        const ChunkHead head{k, b.size()};
        errno = 0;
        if (std::fwrite(&head, sizeof head, 1, spilled_.get()) != 1 ||
            std::fwrite(b.data(), 1, b.size(), spilled_.get()) != b.size()) {
            error_ = std::string("the pairs beyond the memory kept for them could not be written to a temporary "
                                 "file: ") +
                     std::strerror(errno != 0 ? errno : EIO);
            return;
        }
        // Given back, so that the samples' buffers together never hold more than the bound.
        std::string().swap(b);
    }
    held_ = 0;
}

bool PairStore::for_each_chunk(const std::function<bool(std::size_t, std::string_view)>& take) {
    if (!error_.empty()) return false;
    if (spilled_) {
        std::FILE* f = spilled_.get();
        if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) {
            error_ = std::string("the temporary file of the pairs could not be read back: ") + std::strerror(errno);
            return false;
        }
        std::string lines;
        ChunkHead head;
        bool whole = true;
        while (std::fread(&head, sizeof head, 1, f) == 1) {
            lines.resize(head.bytes);
            if (std::fread(lines.data(), 1, lines.size(), f) != lines.size()) {
                whole = false;
                break;
            }
            if (!take(head.sample, lines)) return false;
        }
        if (!whole || std::ferror(f) || !std::feof(f)) {
            error_ = "the temporary file of the pairs could not be read back";
            return false;
        }
    }
    for (std::size_t k = 0; k < buffers_.size(); ++k) {
        if (!buffers_[k].empty() && !take(k, buffers_[k])) return false;
    }
    return true;
}

}  // namespace prep

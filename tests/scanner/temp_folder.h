// A fresh working folder for each scanner test, and whole files written into it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "recordio/statements.h"

namespace stest {

// The current directory while the test runs, so that the names in the scan stay relative.
class InTempFolder : public ::testing::Test {
protected:
    InTempFolder() {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; path_.empty(); ++attempt) {
            if (attempt == 100) throw std::runtime_error("cannot make a folder in " + base.string());
            const std::filesystem::path candidate = base / ("xyscan-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) path_ = candidate;
        }
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~InTempFolder() override {
        recordio::close_all_units();
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }

    static void write(const std::string& name, std::string_view bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path path_, previous_;
};

}  // namespace stest

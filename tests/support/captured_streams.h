#pragma once
// Points the file descriptors of standard output and standard error (1 and
// 2) at files of their own while the guard lives, so that a test sees every
// byte that anything in the process writes to them, and notes how the C
// streams stdout and stderr are set up, to tell whether a call changed them.
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

// What a host sees of its C streams: their descriptors and buffering.
struct StdioSetup {
    int out_fd, err_fd;
    size_t out_buffer, err_buffer;
    int out_line_buffered, err_line_buffered;
    bool operator==(const StdioSetup&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const StdioSetup& s) {
        return os << "descriptors " << s.out_fd << ", " << s.err_fd << "; buffers " << s.out_buffer << ", "
                  << s.err_buffer << "; line-buffered " << s.out_line_buffered << ", " << s.err_line_buffered;
    }
};

inline StdioSetup stdio_setup() {
    return {fileno(stdout),       fileno(stderr),      __fbufsize(stdout),
            __fbufsize(stderr),   __flbf(stdout),      __flbf(stderr)};
}

class CapturedStreams {
public:
    // The captured bytes go to "stdout.txt" and "stderr.txt" in the folder.
    explicit CapturedStreams(const std::string& folder) {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int i = 0; i < 2; ++i) {
            files_[i] = folder + (i == 0 ? "/stdout.txt" : "/stderr.txt");
            const int fd = open(files_[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            saved_[i] = dup(1 + i);
            if (fd < 0 || saved_[i] < 0 || dup2(fd, 1 + i) < 0) throw std::runtime_error("cannot capture a stream");
            close(fd);
        }
    }
    ~CapturedStreams() {
        release();
        for (const std::string& f : files_) std::remove(f.c_str());
    }
    CapturedStreams(const CapturedStreams&) = delete;
    CapturedStreams& operator=(const CapturedStreams&) = delete;

    // Puts the descriptors back and returns what was written to them:
    // standard output first, then standard error.
    std::array<std::string, 2> release() {
        if (saved_[0] >= 0) {
            std::fflush(stdout);
            std::fflush(stderr);
            for (int i = 0; i < 2; ++i) {
                dup2(saved_[i], 1 + i);
                close(saved_[i]);
                saved_[i] = -1;
                std::ifstream in(files_[i], std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                written_[i] = bytes.str();
            }
        }
        return written_;
    }

private:
    std::array<std::string, 2> files_;
    std::array<int, 2> saved_{-1, -1};
    std::array<std::string, 2> written_;
};

#pragma once
// Bar-code images drawn by zint, an independent writer (Debian package zint;
// scripts/setup.sh installs it), made at run time in a private temporary
// directory and converted to grey pages with ImageMagick's convert.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "render.h"

extern char** environ;

// Runs a program found on PATH with its arguments, without a shell, its output
// discarded. True when it ran and exited with status 0.
inline bool run_program(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A new private directory in the system's temporary directory (TMPDIR when
// set), removed with its files.
struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/inkread-zint-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
        path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// What zint is asked to draw: its symbology name, the data, and options of its own.
struct ZintSymbol {
    std::string symbology;  // CODE128, EANX, UPCA, CODE39, ...
    std::string data;
    std::vector<std::string> options = {};
};

// The symbol drawn without human-readable text, `module` pixels a module
// (zint's raster scale is half the module width), converted to a grey page.
// Throws std::runtime_error when zint or convert fails.
inline GreyPage zint_image(const TempDir& dir, const ZintSymbol& symbol, int module) {
    static int serial = 0;
    const std::string base = dir.path + "/symbol" + std::to_string(++serial);
    std::vector<std::string> args = {"zint", "-b", symbol.symbology, "--notext", "--scale=" + std::to_string(module / 2.0),
                                     "-o", base + ".png", "-d", symbol.data};
    args.insert(args.end() - 2, symbol.options.begin(), symbol.options.end());
    if (!run_program(args)) throw std::runtime_error("zint failed for " + symbol.data + " (scripts/setup.sh installs zint)");
    if (!run_program({"convert", base + ".png", "-colorspace", "Gray", "-depth", "8", base + ".pgm"}))
        throw std::runtime_error("convert failed (scripts/setup.sh installs imagemagick)");
    return read_pgm_file(base + ".pgm");
}

// A white page with the symbol pasted at (margin, top + margin), the first
// `top` rows left for something above it.
inline GreyPage page_with_symbol(const GreyPage& symbol, int margin, int top = 0, int min_width = 0) {
    GreyPage page(std::max(min_width, symbol.width + 2 * margin), top + symbol.height + 2 * margin);
    paste(page, symbol, margin, top + margin);
    return page;
}

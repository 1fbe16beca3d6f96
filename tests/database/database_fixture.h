#pragma once
// Shared by the database tests: a scratch database folder, files read and
// written whole, and a rendered page of two logo-like shapes (a knight and a
// filled club) that no recogniser reads.
#include <dirent.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/image_files.h"
#include "test_support.h"

// The names in a folder, "." and ".." left out, sorted.
inline std::vector<std::string> folder_names(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

// A fresh folder for the database (db_path, ending in '/') and one for other files.
class DatabaseTest : public ::testing::Test {
protected:
    std::string root;
    std::string db;    // the database directory, ending in '/'
    std::string work;  // pages and other files, ending in '/'

    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/inkread-db-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
        root = pattern;
        db = root + "/db/";
        work = root + "/work/";
        mkdir_or_throw(db);
        mkdir_or_throw(work);
    }
    void TearDown() override {
        for (const std::string& dir : {db, work}) {
            for (const std::string& n : folder_names(dir)) std::remove((dir + n).c_str());
            rmdir(dir.c_str());
        }
        rmdir(root.c_str());
    }
    static void mkdir_or_throw(const std::string& dir) {
        if (::mkdir(dir.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + dir);
    }

    std::string index() const { return read_file(db + "db.lst"); }

    // The lines of the index, without their line feeds.
    std::vector<std::string> index_lines() const { return split_lines(index()); }

    // Writes a grey page as a binary PBM sample into the database folder (or another).
    void write_sample(const std::string& name, GreyPage page, const std::string& dir = "") const {
        Pixmap p = page.pixmap();
        const Status s = write_pbm(((dir.empty() ? db : dir) + name).c_str(), &p);
        if (!s.ok()) throw std::runtime_error(s.reason);
    }
};

// A line of the two shapes, rendered with DejaVu Sans: BLACK KNIGHT and BLACK
// UP-POINTING CLUB.
inline RenderedPage shapes_page(int pixel_size = 32) {
    RenderOptions options;
    options.pixel_size = pixel_size;
    options.margin = 16;
    return render_text(fonts::dejavu_sans, {"\u265e \u2663"}, options);
}

// The rectangle one rendered glyph covers, cut out of the page.
inline GreyPage glyph_image(const RenderedPage& r, char32_t code) {
    for (const GlyphPlacement& g : r.glyphs) {
        if (g.code != code) continue;
        GreyPage out(g.right - g.left + 1, g.bottom - g.top + 1);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) out.at(x, y) = r.page.at(g.left + x, g.top + y);
        return out;
    }
    throw std::runtime_error("glyph not on the page");
}

constexpr char32_t knight = 0x265e, club = 0x2663;

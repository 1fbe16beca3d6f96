// The page file handed to the engine: a new file of a unique name per call,
// made with mkstemp (so no other user can plant a link at a guessed name and
// concurrent calls never share one), removed when the call is done.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "interface/interface.h"

namespace {

constexpr const char* default_directory = "/tmp";

// The page reader takes a name containing ".pcx" for a PCX file, so a
// temporary directory of such a name is passed over for the default one.
std::string temp_directory() {
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || dir[0] == '\0' || std::strstr(dir, ".pcx") != nullptr) return default_directory;
    return dir;
}

}  // namespace

std::string temp_file_name() {
    std::string pattern = temp_directory();
    if (pattern.back() != '/') pattern += '/';
    pattern += "inkread-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return "";
    close(fd);
    return name.data();
}

TempFile::~TempFile() {
    if (!name.empty()) unlink(name.c_str());
}

// DevIL as the interface uses it. DevIL keeps global state and is not
// thread-safe, so every sequence of calls holds one process-wide lock; the
// states are set again each time the lock is taken.
//
// Anymap files never reach DevIL's own reader, which crashes on small or
// truncated files here: the engine's page reader reads them. A whole file
// goes to the engine as it is; a rectangle of one, or one in memory, is
// handed to DevIL as an image.
#include "interface/devil.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image/image_files.h"
#include "interface/gif_frames.h"
#include "interface/interface.h"

namespace {

void set_states() {
    devil().ilInit();
    devil().iluInit();
    devil().ilEnable(IL_FILE_OVERWRITE);
    // Without this BMP and palette TIFF images come bottom-up and a crop cuts the wrong rows.
    devil().ilEnable(IL_ORIGIN_SET);
    devil().ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
}

void clear_errors() {
    while (devil().ilGetError() != IL_NO_ERROR) {
    }
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The first bytes of the file (fewer when it is shorter or cannot be read).
std::string file_head(const char* file, size_t count) {
    File in(std::fopen(file, "rb"));
    std::string head(count, '\0');
    head.resize(in ? std::fread(head.data(), 1, count, in.get()) : 0);
    return head;
}

// "P" and a digit: an anymap (or a damaged one), for the page reader.
bool is_anymap(const std::string& head) { return head.size() >= 2 && head[0] == 'P' && head[1] >= '0' && head[1] <= '9'; }

bool gif_frames_outside(const char* file) {
    File in(std::fopen(file, "rb"));
    if (!in) return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    return check_gif_frames(bytes) == GifFrames::outside;
}

// Reads the anymap from the stream into the grey page.
bool read_anymap_stream(FILE* in, PageImage& page, std::string& detail) {
    const Status s = read_pnm_stream(in, "", page);
    if (s.ok()) return true;
    // The reader names the file first; the caller names it already.
    detail = s.reason.rfind(": ", 0) == 0 ? s.reason.substr(2) : s.reason;
    return false;
}

// Reads the anymap from the stream and makes it DevIL's bound image.
bool load_anymap_stream(FILE* in, std::string& detail) {
    PageImage page;
    if (!read_anymap_stream(in, page, detail)) return false;
    if (!devil().ilTexImage(page.pixmap.width, page.pixmap.height, 1, 1, IL_LUMINANCE, IL_UNSIGNED_BYTE,
                            page.pixels.data())) {
        detail = devil_error_text();
        return false;
    }
    devil().ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
    return true;
}

// The anymap file opened for reading; on failure detail receives the reason.
File open_anymap(const char* file, std::string& detail) {
    File in(std::fopen(file, "rb"));
    if (!in) detail = std::strerror(errno);
    return in;
}

bool load_anymap(const char* file, std::string& detail) {
    const File in = open_anymap(file, detail);
    return in && load_anymap_stream(in.get(), detail);
}

bool anymap_by_type(const char* file, int type) {
    return type == IL_PNM || (type == -1 && is_anymap(file_head(file, 4)));
}

bool load_with_devil(const char* file, int type, std::string& detail) {
    if (type != -1) {
        if (devil().ilLoad(static_cast<ILenum>(type), file)) return true;
        detail = devil_error_text();
        return false;
    }
    if (devil().ilLoadImage(file)) return true;
    detail = devil_error_text();
    // ilLoadImage goes by the file's ending; the contents may tell another type.
    const ILenum determined = devil().ilDetermineType(file);
    if (determined == IL_TYPE_UNKNOWN || determined == IL_PNM) return false;
    clear_errors();
    return devil().ilLoad(determined, file) == IL_TRUE;
}

}  // namespace

std::mutex& devil_mutex() {
    static std::mutex mutex;
    return mutex;
}

DevilImage::DevilImage() : lock(devil_mutex()) {
    if (!devil_loaded()) return;  // load_image says why
    set_states();
    devil().ilGenImages(1, &id);
    devil().ilBindImage(id);
}

DevilImage::~DevilImage() {
    if (!devil_loaded()) return;
    if (!lock.owns_lock()) lock.lock();
    devil().ilDeleteImages(1, &id);
}

void DevilImage::release() { lock.unlock(); }

void DevilImage::resume() {
    lock.lock();
    set_states();
    devil().ilBindImage(id);
}

void DevilImage::renew() {
    devil().ilDeleteImages(1, &id);
    devil().ilGenImages(1, &id);
    devil().ilBindImage(id);
}

bool load_image(const char* file, int type, std::string& detail) {
    if (!devil_loaded(&detail)) return false;
    clear_errors();
    if (file == nullptr) {
        detail = "no file name";
        return false;
    }
    const std::string head = file_head(file, 4);
    if (head == "GIF8" && gif_frames_outside(file)) {
        detail = "a GIF frame reaches beyond the picture";
        return false;
    }
    const bool anymap = anymap_by_type(file, type);
    const bool loaded = anymap ? load_anymap(file, detail) : load_with_devil(file, type, detail);
    if (!loaded) return false;
    make_savable();
    return true;
}

bool load_image_bytes(std::span<const uint8_t> bytes, std::string& detail) {
    if (!devil_loaded(&detail)) return false;
    clear_errors();
    if (bytes.empty()) {
        detail = "no bytes";
        return false;
    }
    if (check_gif_frames(bytes) == GifFrames::outside) {
        detail = "a GIF frame reaches beyond the picture";
        return false;
    }
    const std::string head(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 4));
    bool loaded;
    if (is_anymap(head)) {
        File in(fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb"));
        loaded = in != nullptr && load_anymap_stream(in.get(), detail);
    } else {
        loaded = devil().ilLoadL(IL_TYPE_UNKNOWN, bytes.data(), static_cast<ILuint>(bytes.size())) == IL_TRUE;
        if (!loaded) detail = devil_error_text();
    }
    if (!loaded) return false;
    make_savable();
    return true;
}

void make_savable() {
    // A crop drops the palette and the save that follows crashes; PNM is not
    // written from 16-bit images.
    if (devil().ilGetInteger(IL_IMAGE_FORMAT) == IL_COLOUR_INDEX ||
        devil().ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE)
        devil().ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE);
}

std::string devil_error_text() {
    const ILenum error = devil().ilGetError();
    clear_errors();
    const char* text = devil().iluErrorString(error);
    return text != nullptr ? text : "";
}

bool is_anymap_file(const char* file, int type) { return file != nullptr && anymap_by_type(file, type); }

bool read_anymap(const char* file, PageImage& page, std::string& detail) {
    const File in = open_anymap(file, detail);
    return in && read_anymap_stream(in.get(), page, detail);
}

bool devil_page(PageImage& page) {
    const int width = devil().ilGetInteger(IL_IMAGE_WIDTH), height = devil().ilGetInteger(IL_IMAGE_HEIGHT);
    if (width <= 0 || height <= 0) return false;
    const bool grey = devil().ilGetInteger(IL_IMAGE_FORMAT) == IL_LUMINANCE &&
                      devil().ilGetInteger(IL_IMAGE_TYPE) == IL_UNSIGNED_BYTE;
    if (!grey && !devil().ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE)) return false;
    const ILubyte* data = devil().ilGetData();
    if (data == nullptr) return false;
    const size_t w = static_cast<size_t>(width);
    page.pixels.resize(w * static_cast<size_t>(height));
    const bool bottom_up = devil().ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
    for (int y = 0; y < height; ++y) {
        const size_t source_row = static_cast<size_t>(bottom_up ? height - 1 - y : y);
        uint8_t* out = page.pixels.data() + static_cast<size_t>(y) * w;
        if (grey) {
            std::memcpy(out, data + source_row * w, w);
            continue;
        }
        const ILubyte* in = data + source_row * 3 * w;
        for (size_t x = 0; x < w; ++x) out[x] = static_cast<uint8_t>((in[3 * x] + in[3 * x + 1] + in[3 * x + 2]) / 3);
    }
    page.pixmap = Pixmap{page.pixels.data(), width, height, 1};
    return true;
}

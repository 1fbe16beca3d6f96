#pragma once
// One DevIL image for the length of a call, with the DevIL lock held while
// DevIL is in use.
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "image/image_files.h"
#include "interface/devil_api.h"

// Takes the lock, initialises DevIL, sets its states and binds a new image;
// deletes the image (under the lock) when it goes out of scope. When DevIL
// cannot be loaded it holds nothing, and load_image fails with the reason.
struct DevilImage {
    std::unique_lock<std::mutex> lock;
    ILuint id = 0;

    DevilImage();
    ~DevilImage();
    DevilImage(const DevilImage&) = delete;
    DevilImage& operator=(const DevilImage&) = delete;

    // Lets other threads use DevIL while the engine reads a page.
    void release();
    // Takes the lock again and binds the image (its first page).
    void resume();
    // Deletes the image and binds a new one in its place.
    void renew();
};

// Loads the file into the bound image (type -1: DevIL recognises the format),
// ready to crop and save: origin at the top left, palette and 16-bit images
// converted to 8-bit RGB. Anymap files are read by the page reader, not by
// DevIL. On failure detail receives the reason.
bool load_image(const char* file, int type, std::string& detail);

// Whether the page reader reads the file itself: an anymap by its first
// bytes (type -1) or by its type.
bool is_anymap_file(const char* file, int type);

// Reads an anymap file into the grey page without DevIL, as load_image
// would have handed it on; on failure detail receives the reason.
bool read_anymap(const char* file, PageImage& page, std::string& detail);

// Loads an image file held in memory (its bytes), as load_image loads a file.
bool load_image_bytes(std::span<const uint8_t> bytes, std::string& detail);

// Converts the active image when saving or cropping it would go wrong.
void make_savable();

// The active image as the engine's grey page, rows from the top: grey images
// as they are, any other image averaged over red, green and blue, as the page
// reader reduces a colour anymap. False when DevIL cannot convert the image.
bool devil_page(PageImage& page);

// DevIL's text for its last error (iluErrorString of ilGetError).
std::string devil_error_text();

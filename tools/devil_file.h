#pragma once
// A grey page written as an image file by DevIL, for the tests and benchmarks
// of the library interface (which reads its pages with DevIL).
#include <IL/il.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "interface/interface.h"
#include "render.h"

// Writes the page to the path as the DevIL type (IL_PNG, IL_BMP, IL_TIF,
// IL_PCX, IL_JPG, IL_PNM, ...) under the library's DevIL lock; false when
// DevIL fails.
inline bool write_devil_file(const std::string& path, const GreyPage& page, ILenum type) {
    std::lock_guard<std::mutex> lock(devil_mutex());
    ilInit();
    ilEnable(IL_FILE_OVERWRITE);
    ILuint id;
    ilGenImages(1, &id);
    ilBindImage(id);
    std::vector<uint8_t> pixels = page.pixels;
    // Saved as RGB: DevIL cannot read back the grey TIFF it writes.
    const bool ok = ilTexImage(page.width, page.height, 1, 1, IL_LUMINANCE, IL_UNSIGNED_BYTE, pixels.data()) &&
                    (ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT), ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE)) &&
                    ilSave(type, path.c_str());
    ilDeleteImages(1, &id);
    return ok;
}

// Two threads reading two files at once get what serial calls get: DevIL is
// used under its lock and every call has a page file of its own.
#include <IL/il.h>

#include <string>
#include <thread>
#include <vector>

#include "interface_fixture.h"

namespace {

constexpr int calls_per_thread = 50;

TEST_F(InterfaceTest, TwoThreadsReadLikeSerialCalls) {
    // Small pages: a hundred engine runs must stay quick in the sanitizer
    // build. Digits, which the engine reads right, so that the serial texts
    // are checked against the pages before they serve as the reference.
    RenderOptions options;
    options.pixel_size = 18;
    options.margin = 4;
    const std::vector<std::string> files = {
        save_with_devil(render_text(fonts::dejavu_sans, {"12 34 56", "90 78"}, options).page, IL_PNG, "one.png"),
        save_with_devil(render_text(fonts::liberation_sans, {"47 11", "20 26"}, options).page, IL_TIF, "two.tif"),
    };
    const std::vector<std::string> expected = {"12 34 56\r\n90 78\r\n", "47 11\r\n20 26\r\n"};
    std::vector<std::string> serial;
    for (const std::string& f : files) serial.push_back(take(OCR(f.c_str(), -1)));
    ASSERT_EQ(serial, expected);

    std::vector<std::vector<std::string>> seen(files.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < files.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < calls_per_thread; ++i) {
                char* text = OCR(files[t].c_str(), -1);
                seen[t].push_back(text != nullptr ? text : "(null)");
                std::free(text);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (size_t t = 0; t < files.size(); ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(calls_per_thread));
        for (const std::string& text : seen[t]) EXPECT_EQ(text, serial[t]) << files[t];
    }
}

// Rectangles and multi-page files take the lock again between pages.
TEST_F(InterfaceTest, TwoThreadsCropAndWalkPages) {
    RenderOptions options;
    options.pixel_size = 20;
    options.margin = 8;
    options.width = 120;
    const GreyPage a = render_text(fonts::dejavu_sans, {"a 1"}, options).page;
    const GreyPage b = render_text(fonts::dejavu_sans, {"b 2"}, options).page;
    const std::string pages = write_tiff("pages.tif", {a, b, a});
    const std::string single = save_with_devil(b, IL_BMP, "b.bmp");
    const std::string want_pages = describe(a) + "\r\n* * *\r\n" + describe(b) + "\r\n* * *\r\n" + describe(a);
    const std::string want_region = describe(crop(b, 3, 2, 60, 20));
    std::vector<std::string> failures[2];
    std::thread walker([&] {
        for (int i = 0; i < calls_per_thread; ++i) {
            const InterfaceText r = recognise_image(pages.c_str(), -1, library_options(), describe_page_file);
            if (r.text != want_pages) failures[0].push_back(r.text);
        }
    });
    std::thread cropper([&] {
        for (int i = 0; i < calls_per_thread; ++i) {
            const InterfaceText r =
                recognise_region(single.c_str(), -1, 3, 2, 60, 20, library_options(), describe_page_file);
            if (r.text != want_region) failures[1].push_back(r.text);
        }
    });
    walker.join();
    cropper.join();
    EXPECT_EQ(failures[0], std::vector<std::string>{});
    EXPECT_EQ(failures[1], std::vector<std::string>{});
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/box.h"

// A copy keeps every field but the owned text, so the original and the copy
// can both be released with free_box.
TEST(BoxCopy, KeepsTheFieldsAndLeavesTheTextWithTheOriginal) {
    auto* box = static_cast<Box*>(std::calloc(1, sizeof(Box)));
    box->left = 3;
    box->right = 9;
    box->code = 'a';
    box->candidate_count = 1;
    box->candidate_codes[0] = 'a';
    box->candidate_weights[0] = 97;
    box->text = strdup("[BARCODESTART42[BARCODEEND");

    const Box value = box_copy(box);
    EXPECT_EQ(value.left, 3);
    EXPECT_EQ(value.right, 9);
    EXPECT_EQ(value.candidate_weights[0], 97);
    EXPECT_EQ(value.text, nullptr);

    Box* heap = new_box_copy(box);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->code, 'a');
    EXPECT_EQ(heap->text, nullptr);
    EXPECT_STREQ(box->text, "[BARCODESTART42[BARCODEEND");
    free_box(heap);
    free_box(box);  // the sanitizer build reports a double free if the text were shared
}

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/list.h"

namespace {

std::vector<int*> items_of(const List& list) {
    std::vector<int*> items;
    for (Node* n = list.first; n != nullptr; n = n->next) items.push_back(static_cast<int*>(n->data));
    return items;
}

// A long list, searched and so indexed, takes random removals, insertions
// and look-ups, some of them while walks stand on it, as a plain vector says.
TEST(ListIndex, LongListAnswersAsAVectorDoes) {
    std::vector<int> storage(600);
    for (size_t i = 0; i < storage.size(); ++i) storage[i] = static_cast<int>(i);
    List list;
    list_init(&list);
    std::vector<int*> model;
    for (int i = 0; i < 300; ++i) {
        list_append(&list, &storage[static_cast<size_t>(i)]);
        model.push_back(&storage[static_cast<size_t>(i)]);
    }
    std::mt19937 random(3);
    int next_new = 300;
    for (int step = 0; step < 2000; ++step) {
        int* item = &storage[random() % storage.size()];
        const auto at = std::find(model.begin(), model.end(), item);
        const bool held = at != model.end();
        switch (random() % 4) {
        case 0:
            EXPECT_EQ(list_remove(&list, item), held ? 0 : 1);
            if (held) model.erase(at);
            break;
        case 1:
            if (held && next_new < static_cast<int>(storage.size())) {
                int* fresh = &storage[static_cast<size_t>(next_new++)];
                EXPECT_EQ(list_insert_before(&list, item, fresh), 0);
                model.insert(at, fresh);
            }
            break;
        case 2:
            EXPECT_EQ(list_next_of(&list, item), held && at + 1 != model.end() ? *(at + 1) : nullptr);
            EXPECT_EQ(list_prev_of(&list, item), held && at != model.begin() ? *(at - 1) : nullptr);
            break;
        default: {
            // A walk that removes every third item it stands on.
            int k = 0;
            for_each_item<int>(&list, [&](int* p) {
                if (++k % 3 == 0 && model.size() > 100) {
                    list_remove(&list, p);
                    model.erase(std::find(model.begin(), model.end(), p));
                }
            });
            break;
        }
        }
        EXPECT_EQ(list.size, static_cast<int>(model.size()));
    }
    EXPECT_EQ(items_of(list), model);
    list_clear(&list);
    EXPECT_EQ(list.index, nullptr);
}

// An item held twice is found where it first stands, before and after the
// list was searched.
TEST(ListIndex, AnItemHeldTwiceIsFoundFirstWhereItStands) {
    std::vector<int> storage(100);
    List list;
    list_init(&list);
    for (int& v : storage) list_append(&list, &v);
    EXPECT_NE(list_lookup(&list, &storage[50]), nullptr);  // long and searched: indexed
    list_append(&list, &storage[10]);                       // now held twice
    EXPECT_EQ(list_next_of(&list, &storage[10]), &storage[11]);
    EXPECT_EQ(list_remove(&list, &storage[10]), 0);  // the first one goes
    EXPECT_EQ(list_next_of(&list, &storage[9]), &storage[11]);
    EXPECT_EQ(list.last->data, &storage[10]);
    list_clear(&list);
}

}  // namespace

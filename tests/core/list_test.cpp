#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/box.h"
#include "core/list.h"

namespace {

struct ListFixture : ::testing::Test {
    List list;
    int items[6] = {0, 1, 2, 3, 4, 5};
    void SetUp() override {
        list_init(&list);
        for (int& i : items) list_append(&list, &i);
    }
    void TearDown() override { list_clear(&list); }
    std::vector<int> contents() {
        std::vector<int> out;
        for (Node* n = list.first; n != nullptr; n = n->next) out.push_back(*static_cast<int*>(n->data));
        return out;
    }
    int at(int level) { return *static_cast<int*>(list.cur[level]->data); }
};

TEST_F(ListFixture, RemovingTheCurrentItemContinuesWithItsOldSuccessor) {
    std::vector<int> seen;
    ASSERT_EQ(list_begin(&list), 0);
    while (list.cur[list.level] != nullptr) {
        const int v = at(list.level);
        seen.push_back(v);
        if (v == 2) list_remove(&list, &items[2]);
        list_advance(&list);
    }
    list_end(&list);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(contents(), (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_EQ(list.size, 5);
    EXPECT_EQ(list.level, -1);
}

TEST_F(ListFixture, NestedWalksOnTheSameRemovedNode) {
    std::vector<int> outer, inner;
    ASSERT_EQ(list_begin(&list), 0);
    while (list.cur[0] != nullptr) {
        outer.push_back(at(0));
        if (at(0) == 3) {
            ASSERT_EQ(list_begin(&list), 0);
            while (list.cur[1] != nullptr) {
                inner.push_back(at(1));
                if (at(1) == 3) list_remove(&list, &items[3]);  // both levels stand on it
                list_advance(&list);
            }
            list_end(&list);
            EXPECT_NE(list.pending[0], nullptr);  // still held for the outer walk
        }
        list_advance(&list);  // releases the node (checked by the sanitizer build)
    }
    list_end(&list);
    EXPECT_EQ(outer, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(inner, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(contents(), (std::vector<int>{0, 1, 2, 4, 5}));
}

TEST_F(ListFixture, RemovingTheSuccessorSkipsIt) {
    std::vector<int> seen;
    ASSERT_EQ(list_begin(&list), 0);
    while (list.cur[0] != nullptr) {
        seen.push_back(at(0));
        if (at(0) == 1) list_remove(&list, &items[2]);
        list_advance(&list);
    }
    list_end(&list);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 4, 5}));
}

TEST_F(ListFixture, RemovedPositionWhoseSuccessorIsRemovedToo) {
    // The walk stands on 2, which is removed, and then 3 goes as well before
    // the walk advances: the walk continues with 4, the next node still linked.
    std::vector<int> seen;
    ASSERT_EQ(list_begin(&list), 0);
    while (list.cur[0] != nullptr) {
        seen.push_back(at(0));
        if (at(0) == 2) {
            list_remove(&list, &items[2]);
            list_remove(&list, &items[3]);
        }
        list_advance(&list);
    }
    list_end(&list);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(contents(), (std::vector<int>{0, 1, 4, 5}));
}

TEST_F(ListFixture, InsertBeforeAndNeighbours) {
    int extra = 9, stranger = 7;
    EXPECT_EQ(list_insert_before(&list, &items[0], &extra), 0);
    EXPECT_EQ(list.first->data, &extra);
    EXPECT_EQ(list_insert_before(&list, &stranger, &extra), 1);
    EXPECT_EQ(list.size, 7);
    EXPECT_EQ(list_next_of(&list, &extra), &items[0]);
    EXPECT_EQ(list_prev_of(&list, &items[0]), &extra);
    EXPECT_EQ(list_prev_of(&list, &extra), nullptr);
    EXPECT_EQ(list_next_of(&list, &items[5]), nullptr);
    EXPECT_EQ(list_next_of(&list, &stranger), nullptr);
    EXPECT_EQ(list_remove(&list, &stranger), 1);
    EXPECT_EQ(list_insert_before(&list, nullptr, &stranger), 0);  // appends
    EXPECT_EQ(list.last->data, &stranger);
}

TEST(List, EmptyAndNullLists) {
    List list;
    list_init(&list);
    EXPECT_EQ(list_begin(&list), 1);
    EXPECT_EQ(list.level, -1);
    EXPECT_EQ(list_append(&list, nullptr), 1);
    EXPECT_EQ(list_append(nullptr, &list), 1);
    EXPECT_EQ(list_init(nullptr), nullptr);
    EXPECT_EQ(list_free(nullptr, std::free), 0);
    EXPECT_EQ(list_free(&list, nullptr), 1);
    EXPECT_EQ(list_lookup(&list, nullptr), nullptr);
}

TEST(List, SortsBoxesByLineThenLeft) {
    struct Case {
        int line, left;
    };
    const Case input[] = {{2, 50}, {1, 90}, {1, 10}, {2, 5}, {1, 90}};
    List list;
    list_init(&list);
    std::vector<Box> boxes(5);
    for (int i = 0; i < 5; ++i) {
        boxes[i] = Box{};
        boxes[i].line = input[i].line;
        boxes[i].left = input[i].left;
        boxes[i].group_id = i;
        list_append(&list, &boxes[i]);
    }
    list_sort(&list, compare_box_order);
    std::vector<std::vector<int>> got;
    for (Node* n = list.first; n != nullptr; n = n->next) {
        const Box* b = static_cast<const Box*>(n->data);
        got.push_back({b->line, b->left, b->group_id});
    }
    // Equal boxes keep their order: the sort is stable.
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{1, 10, 2}, {1, 90, 1}, {1, 90, 4}, {2, 5, 3}, {2, 50, 0}}));
    EXPECT_EQ(static_cast<Box*>(list.last->data), &boxes[0]);
    EXPECT_EQ(list.first->prev, nullptr);
    list_clear(&list);
}

TEST(List, SortMatchesAdjacentExchangeOnManyBoxesWithTies) {
    // The order n passes of adjacent exchanges produce, computed on an array.
    std::vector<Box> boxes(300);
    std::vector<Box*> expected;
    List list;
    list_init(&list);
    unsigned seed = 7;
    for (size_t i = 0; i < boxes.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        boxes[i] = Box{};
        boxes[i].line = static_cast<int>(seed >> 16) % 5;
        boxes[i].left = static_cast<int>(seed >> 8) % 20;
        list_append(&list, &boxes[i]);
        expected.push_back(&boxes[i]);
    }
    for (size_t pass = 0; pass < expected.size(); ++pass)
        for (size_t k = 1; k < expected.size(); ++k)
            if (compare_box_order(expected[k - 1], expected[k]) > 0) std::swap(expected[k - 1], expected[k]);
    list_sort(&list, compare_box_order);
    std::vector<Box*> forward, backward;
    for (Node* n = list.first; n != nullptr; n = n->next) forward.push_back(static_cast<Box*>(n->data));
    for (Node* n = list.last; n != nullptr; n = n->prev) backward.insert(backward.begin(), static_cast<Box*>(n->data));
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, expected);
    list_clear(&list);
}

TEST(List, FreeReleasesEveryItem) {
    List list;
    list_init(&list);
    for (int i = 0; i < 4; ++i) list_append(&list, std::malloc(16));
    EXPECT_EQ(list_free(&list, std::free), 0);  // leaks show in the sanitizer build
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.first, nullptr);
}

}  // namespace

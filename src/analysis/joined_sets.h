#pragma once
// Sets of items joined pair by pair (union-find with path halving): which
// letters make one line, which boxes one crowd.
#include <cstddef>
#include <numeric>
#include <vector>

class JoinedSets {
public:
    explicit JoinedSets(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }

    // The item that stands for i's set.
    int root(int i) {
        while (parent_[static_cast<size_t>(i)] != i) {
            parent_[static_cast<size_t>(i)] = parent_[static_cast<size_t>(parent_[static_cast<size_t>(i)])];
            i = parent_[static_cast<size_t>(i)];
        }
        return i;
    }
    void join(int a, int b) { parent_[static_cast<size_t>(root(a))] = root(b); }

private:
    std::vector<int> parent_;
};

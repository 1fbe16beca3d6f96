#pragma once
// Work shared by several threads, each taking the next index; the engine
// keeps its state per call, so pages can be read at once.
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

// Calls work(i) for every i below count on the given number of threads.
template <class Work>
void for_each_on_threads(size_t count, int threads, Work&& work) {
    size_t next = 0;
    std::mutex lock;
    std::vector<std::thread> workers;
    for (int k = 0; k < threads; ++k)
        workers.emplace_back([&] {
            for (;;) {
                size_t i;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (next == count) return;
                    i = next++;
                }
                work(i);
            }
        });
    for (std::thread& t : workers) t.join();
}

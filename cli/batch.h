#pragma once
// Files read by several workers, their results handed back in the order the
// files were given, and a progress line for a person watching a batch.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Runs read(i) for every i below count on `workers` threads (on the calling
// thread alone when workers is 1) and calls deliver(i, result) on the calling
// thread in the order of i, each as soon as it and all before it are done.
// The workers take the next index from a shared counter; results wait in
// their slots until every earlier one has been handed on, so what is
// delivered is the same whatever the number of workers.
template <typename Result, typename Read, typename Deliver>
void run_in_order(size_t count, int workers, Read&& read, Deliver&& deliver) {
    if (workers <= 1 || count <= 1) {
        for (size_t i = 0; i < count; ++i) {
            Result result = read(i);
            deliver(i, result);
        }
        return;
    }
    std::vector<std::optional<Result>> slots(count);
    std::mutex lock;
    std::condition_variable ready;
    size_t next = 0;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers && static_cast<size_t>(w) < count; ++w) {
        threads.emplace_back([&] {
            for (;;) {
                size_t i;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    if (next == count) return;
                    i = next++;
                }
                Result result = read(i);
                {
                    std::lock_guard<std::mutex> guard(lock);
                    slots[i] = std::move(result);
                }
                ready.notify_all();
            }
        });
    }
    for (size_t i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> guard(lock);
        ready.wait(guard, [&] { return slots[i].has_value(); });
        Result result = std::move(*slots[i]);
        slots[i].reset();
        guard.unlock();
        deliver(i, result);
    }
    for (std::thread& t : threads) t.join();
}

// A line on standard error that says how far a batch has come: files done of
// all, pages a second, time left. It is shown only when standard error is a
// terminal and there is more than one file, and is rewritten in place.
class ProgressLine {
public:
    ProgressLine(size_t files, bool shown);
    // After a file: its pages added.
    void file_done(int pages);
    // Takes the line away (before an error line, and at the end).
    void clear();

private:
    void draw();
    size_t files_;
    size_t done_ = 0;
    long pages_ = 0;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

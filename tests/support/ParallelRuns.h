// Many runs of the real program side by side: each run reports what went wrong, or nothing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace game::test {

// Runs one(0) … one(runs - 1), as many at a time as there are cores (at least two); every
// non-empty answer fails the test with that text.
inline void RunInParallel(int runs, const std::function<std::string(int)>& one) {
    const int workers = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    for (int start = 0; start < runs; start += workers) {
        std::vector<std::future<std::string>> batch;
        for (int i = start; i < std::min(runs, start + workers); ++i) {
            batch.push_back(std::async(std::launch::async, one, i));
        }
        for (auto& b : batch) {
            std::string problem = b.get();
            EXPECT_TRUE(problem.empty()) << problem;
        }
    }
}

} // namespace game::test

#pragma once

// A busy computer for the tests and benchmarks that must hold under load: threads that keep
// every core busy for as long as the object lives.
//
//     ProcessorHog hog;                 // four spinning threads per core
//     QVERIFY(runTheSeries());

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace Vorlix::Testing {

class ProcessorHog
{
public:
    explicit ProcessorHog(int threadsPerCore = 4)
    {
        const int cores = std::max(1, int(std::thread::hardware_concurrency()));
        for (int i = 0; i < cores * threadsPerCore; ++i)
            m_threads.emplace_back([this] {
                // Work that the compiler cannot drop, with no sleep and no system call.
                unsigned long spins = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    ++spins;
                m_spins.fetch_add(spins, std::memory_order_relaxed);
            });
    }
    ~ProcessorHog()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }
    ProcessorHog(const ProcessorHog &) = delete;
    ProcessorHog &operator=(const ProcessorHog &) = delete;

    int threads() const { return int(m_threads.size()); }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<unsigned long> m_spins = 0;
    std::vector<std::thread> m_threads;
};

} // namespace Vorlix::Testing

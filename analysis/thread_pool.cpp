#include "analysis/thread_pool.h"

#include <algorithm>

#include "analysis/fp_flags.h"

namespace analysis {

ThreadPool& ThreadPool::shared() {
    static ThreadPool pool;
    return pool;
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

int ThreadPool::maxThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

void ThreadPool::growTo(int workers) {
    while (static_cast<int>(workers_.size()) < workers) {
        const int index = static_cast<int>(workers_.size());
        workers_.emplace_back([this, index] { workerLoop(index); });
    }
}

void ThreadPool::workOnTasks() {
    for (;;) {
        const int i = next_.fetch_add(1, std::memory_order_relaxed);
        if (i >= count_) return;
        (*task_)(i);
    }
}

void ThreadPool::workerLoop(int index) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // An analysis starts its jobs a few microseconds apart: a worker
        // looks for the next one for a moment before it sleeps.
        lock.unlock();
        for (int spin = 0; spin < kSpins && published_.load(std::memory_order_acquire) == seen; ++spin)
            std::this_thread::yield();
        lock.lock();
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        if (!open_ || index >= helpers_) continue;
        ++active_;
        lock.unlock();
        std::fesetenv(&environment_);
        clearFaultFlags();
        workOnTasks();
        lock.lock();
        if (--active_ == 0) idle_.notify_all();
    }
}

ThreadPool::Job ThreadPool::start(int threads, int count, const Task& task) {
    Job job;
    job.task = &task;
    job.count = count;
    const int helpers = std::min({threads, maxThreads(), count}) - 1;
    job.shared = helpers > 0 && jobOwner_.try_lock();
    if (!job.shared) return job;  // finish() runs every task on the caller
    task_ = &task;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    std::fegetenv(&environment_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        growTo(helpers);
        helpers_ = helpers;
        open_ = true;
        ++generation_;
        published_.store(generation_, std::memory_order_release);
    }
    wake_.notify_all();
    return job;
}

void ThreadPool::finish(Job& job) {
    if (!job.shared) {
        for (int i = 0; i < job.count; ++i) (*job.task)(i);
        job.count = 0;
        return;
    }
    workOnTasks();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        open_ = false;
        idle_.wait(lock, [&] { return active_ == 0; });
    }
    job.shared = false;
    job.count = 0;
    jobOwner_.unlock();
}

void ThreadPool::run(int threads, int count, const Task& task) {
    Job job = start(threads, count, task);
    finish(job);
}

}  // namespace analysis

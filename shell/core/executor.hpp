// Executors for asynchronous commands: a small pool of worker threads, and an inline
// one for tests.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/command.hpp"

namespace tulima {

// Fixed number of std::threads taking tasks in submission order. The destructor runs the
// tasks already queued, then joins. A task that throws is dropped (the command layer
// catches its own errors before they get here).
class WorkerPool final : public Executor {
 public:
  explicit WorkerPool(unsigned threads = 4);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> task) override;

 private:
  void loop();

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Runs each task at once on the caller's thread.
class InlineExecutor final : public Executor {
 public:
  void submit(std::function<void()> task) override { task(); }
};

}  // namespace tulima

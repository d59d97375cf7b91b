// Carrying work to the GTK main loop. Every GTK and WebKit call of the backend runs there;
// worker threads hand it over and, where they need an answer, wait for it.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>

#include <glib.h>

namespace tulima::gtk {

// The thread that runs the main loop; recorded once by mark_main_thread() before any
// window exists (the loop may not own its context yet while setup runs).
inline std::thread::id& main_thread_id() {
  static std::thread::id id;
  return id;
}
inline void mark_main_thread() { main_thread_id() = std::this_thread::get_id(); }
inline bool on_main_thread() { return std::this_thread::get_id() == main_thread_id(); }

// Runs f on the main loop later; f is owned by the idle source and freed once, after it ran.
inline void post_main(std::function<void()> f) {
  auto* payload = new std::function<void()>(std::move(f));
  g_main_context_invoke_full(
      g_main_context_default(), G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      payload, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

// Runs f on the main loop and waits for its result. Called on the main thread it runs f
// at once, so a command that happens to run there never deadlocks on itself.
template <class F>
auto call_main(F&& f) -> std::invoke_result_t<F> {
  using T = std::invoke_result_t<F>;
  if (on_main_thread()) return f();
  auto done = std::make_shared<std::promise<T>>();
  auto result = done->get_future();
  post_main([done, fn = std::forward<F>(f)]() mutable {
    if constexpr (std::is_void_v<T>) {
      fn();
      done->set_value();
    } else {
      done->set_value(fn());
    }
  });
  return result.get();
}

}  // namespace tulima::gtk

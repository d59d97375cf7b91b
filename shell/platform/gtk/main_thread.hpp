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

// Runs f on the main loop later; f is owned by the idle source and freed once, after it
// ran. Always queued (never run inline by whichever thread happens to find the context
// free), so GTK is touched by the main thread only.
inline void post_main(std::function<void()> f) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(f)), [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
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

// Entry point. The application context is built on a thread with an 8 MiB stack (deep
// recursion in building it must not depend on the main thread's limit), then Tulima runs.
#include <pthread.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app.hpp"

namespace {

struct Build {
  tulima::app::AppContext app;
};

void* build_context(void* p) {
  static_cast<Build*>(p)->app = tulima::app::build_app_context();
  return nullptr;
}

bool build_on_big_stack(Build& out) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  bool started = pthread_attr_setstacksize(&attr, 8u << 20) == 0 &&
                 pthread_create(&thread, &attr, build_context, &out) == 0;
  pthread_attr_destroy(&attr);
  return started && pthread_join(thread, nullptr) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Build build;
  if (!build_on_big_stack(build)) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    return 1;
  }
  auto result = tulima::app::run(build.app, std::vector<std::string>(argv, argv + argc));
  if (!result) {
    std::fprintf(stderr, "Tulima gagal dijalankan: %s\n", result.error().c_str());
    return 1;
  }
  return result.value();
}

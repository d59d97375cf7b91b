// One running instance per user, over a Unix socket. A second process hands its
// arguments and working folder to the first and ends. Not GApplication/D-Bus: without a
// session bus that silently loses uniqueness.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tulima::gtk {

struct Launch {
  std::vector<std::string> args;  // program path first
  std::string cwd;                // empty when it could not be determined
};

// Wire form: "TLM1" NUL cwd NUL arg NUL arg NUL … (arguments are C strings, so NUL
// cannot occur inside them; bytes pass unchanged).
std::string encode_launch(const Launch& launch);
bool decode_launch(const std::string& data, Launch& out);

class SingleInstance {
 public:
  enum class Outcome { Primary, HandedOver, Unavailable };
  using Handler = std::function<void(Launch)>;

  // $XDG_RUNTIME_DIR/<app_id>.sock, else <fallback_folder>/<app_id>.sock.
  static std::filesystem::path socket_path(const std::string& app_id, const std::filesystem::path& fallback_folder);

  // Becomes the primary instance (then `server` listens on the main loop and calls
  // `on_launch` there), or hands `launch` to the running one. A stale socket left by a
  // crashed instance is removed and bound again.
  static Outcome claim(const std::filesystem::path& path, const Launch& launch, Handler on_launch,
                       std::unique_ptr<SingleInstance>& server, std::string& error);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  SingleInstance(int fd, std::filesystem::path path, Handler handler);
  static int on_accept(int fd, unsigned condition, void* self);

  int fd_;
  unsigned source_ = 0;
  std::filesystem::path path_;
  Handler handler_;
};

}  // namespace tulima::gtk

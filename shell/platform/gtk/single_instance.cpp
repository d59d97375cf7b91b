/*
 * Keeps one running instance per user through a Unix stream socket, with a lock file beside it.
 * claim connects first: if a listener answers, it sends the encoded launch, half-closes, waits up
 * to five seconds for a receipt and reports HandedOver. Otherwise it removes a stale socket, binds
 * with a 0077 umask and becomes the primary SingleInstance. The primary accepts connections on the
 * main loop, refuses peers of another user, and buffers each connection's bytes in a Connection
 * until the peer closes. It then answers "ok" to a launch that decodes and passes it to the
 * handler.
 */
#include "platform/gtk/single_instance.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <glib-unix.h>
#include <glib.h>

namespace tulima::gtk {

namespace {

// sizeof counts the terminating NUL, so encode and decode both use five bytes: the four letters,
// then a NUL.
constexpr char kMagic[] = "TLM1";
// A connection whose buffer passes this is dropped without being decoded or answered.
constexpr size_t kMaxMessage = 1 << 20;  // a command line, not a file
constexpr int kHandoverTimeoutMs = 5000;

std::string errno_text() { return std::strerror(errno); }

// Copies the path with its NUL; false when path plus NUL does not fit sun_path, so an overlong
// path is never cut short.
bool fill_address(const std::filesystem::path& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  const std::string& s = path.native();
  if (s.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
  return true;
}

// Retries on EINTR; MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. A send of
// zero bytes also counts as failure.
bool write_all(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    off += size_t(n);
  }
  return true;
}

// One accepted connection, read without blocking the main loop.
struct Connection {
  // Non-blocking; the destroy notify set in on_accept closes it and frees the Connection when the
  // watch is removed.
  int fd;
  std::string data;
  // Points at the accepting SingleInstance's handler_, not at a copy.
  SingleInstance::Handler* handler;
};

// Drains the socket on each wakeup. EAGAIN keeps the watch for more data; recv returning 0 means
// the sender shut its write side, as claim does, so the message is complete. For example, 10 000
// bytes arrive as 8192 and 1808, then 0, and are decoded. Every other exit returns
// G_SOURCE_REMOVE, which closes and frees the connection.
gboolean on_readable(gint fd, GIOCondition, gpointer p) {
  auto* c = static_cast<Connection*>(p);
  char buf[8192];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n > 0) {
      c->data.append(buf, size_t(n));
      if (c->data.size() > kMaxMessage) return G_SOURCE_REMOVE;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    if (n < 0) return G_SOURCE_REMOVE;  // a broken peer
    break;                              // the whole message is in
  }
  Launch launch;
  // The receipt is written before the handler runs, so the waiting process can end at once. Data
  // that does not decode gets no reply.
  if (decode_launch(c->data, launch)) {
    write_all(fd, "ok");
    (*c->handler)(std::move(launch));
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

// Example: cwd "/home" and args {"tulima", "a.txt"} give the magic with its NUL, then "/home",
// "tulima" and "a.txt", each followed by a NUL. An empty cwd still writes its NUL, so the cwd is
// always the first part.
std::string encode_launch(const Launch& launch) {
  std::string out(kMagic, sizeof kMagic);  // includes the NUL
  out += launch.cwd;
  out.push_back('\0');
  for (const auto& a : launch.args) {
    out += a;
    out.push_back('\0');
  }
  return out;
}

bool decode_launch(const std::string& data, Launch& out) {
  if (data.size() < sizeof kMagic || data.compare(0, sizeof kMagic, std::string(kMagic, sizeof kMagic)) != 0)
    return false;
  // A final NUL means every search below finds a terminator, so end is never npos.
  if (data.back() != '\0') return false;
  std::vector<std::string> parts;
  size_t pos = sizeof kMagic;
  while (pos < data.size()) {
    size_t end = data.find('\0', pos);
    parts.emplace_back(data, pos, end - pos);
    pos = end + 1;
  }
  // Only the magic and nothing after it leaves no parts, not even a cwd.
  if (parts.empty()) return false;
  out.cwd = std::move(parts.front());
  out.args.assign(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
  return true;
}

std::filesystem::path SingleInstance::socket_path(const std::string& app_id,
                                                  const std::filesystem::path& fallback_folder) {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  std::filesystem::path dir = runtime && *runtime ? std::filesystem::path(runtime) : fallback_folder;
  return dir / (app_id + ".sock");
}

SingleInstance::SingleInstance(int fd, std::filesystem::path path, Handler handler)
    : fd_(fd), path_(std::move(path)), handler_(std::move(handler)) {
  source_ = g_unix_fd_add(fd_, G_IO_IN, reinterpret_cast<GUnixFDSourceFunc>(&SingleInstance::on_accept), this);
}

// The watch is removed before the fd is closed, and unlinking lets the next start bind without
// first meeting a refused connect.
SingleInstance::~SingleInstance() {
  if (source_) g_source_remove(source_);
  ::close(fd_);
  ::unlink(path_.c_str());
}

// Loops until accept4 fails, which on the non-blocking listener happens once the queue is empty,
// so one wakeup takes every pending connection. Each peer's uid must equal ours.
int SingleInstance::on_accept(int fd, unsigned, void* p) {
  auto* self = static_cast<SingleInstance*>(p);
  for (;;) {
    int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (c < 0) break;
    // Only our own user may hand us a command line.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
      ::close(c);
      continue;
    }
    auto* conn = new Connection{c, {}, &self->handler_};
    g_unix_fd_add_full(G_PRIORITY_DEFAULT, c, G_IO_IN, on_readable, conn, [](gpointer q) {
      auto* cn = static_cast<Connection*>(q);
      ::close(cn->fd);
      delete cn;
    });
  }
  return G_SOURCE_CONTINUE;
}

SingleInstance::Outcome SingleInstance::claim(const std::filesystem::path& path, const Launch& launch,
                                              Handler on_launch, std::unique_ptr<SingleInstance>& server,
                                              std::string& error) {
  sockaddr_un addr;
  if (!fill_address(path, addr)) {
    error = "socket path too long: " + path.string();
    return Outcome::Unavailable;
  }
  // Two processes starting at once must not both remove the other's fresh socket.
  std::string lock_path = path.string() + ".lock";
  // The lock is held for the whole claim, so connect, stale removal and bind run as one step per
  // process. If the file cannot be opened, the claim goes on unlocked.
  int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  struct Unlock {
    int fd;
    ~Unlock() {
      if (fd >= 0) ::close(fd);  // closing drops the lock
    }
  } unlock{lock};

  // A bind lost to EADDRINUSE loops back to connect, which may now reach the process that won.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = "socket: " + errno_text();
      return Outcome::Unavailable;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      // Another instance runs: hand over and wait (briefly) for its receipt.
      bool sent = write_all(fd, encode_launch(launch));
      ::shutdown(fd, SHUT_WR);
      pollfd p{fd, POLLIN, 0};
      char ack[2];
      // The receipt's bytes and a timeout are both ignored: HandedOver depends only on whether the
      // send succeeded.
      if (sent && ::poll(&p, 1, kHandoverTimeoutMs) > 0) (void)!::recv(fd, ack, sizeof ack, 0);
      ::close(fd);
      if (sent) return Outcome::HandedOver;
      error = "handover failed: " + errno_text();
      return Outcome::Unavailable;
    }
    int connect_errno = errno;
    // ECONNREFUSED means a socket file exists but nobody listens. ENOENT goes straight to bind.
    // Any other error ends the claim.
    if (connect_errno == ECONNREFUSED) {
      // Left by an instance that ended without cleaning up: only ever remove a socket.
      struct stat st{};
      if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
    } else if (connect_errno != ENOENT) {
      ::close(fd);
      error = "connect: " + std::string(std::strerror(connect_errno));
      return Outcome::Unavailable;
    }
    // The socket file is created with no group or other bits; the chmod afterwards makes it
    // exactly 0600.
    mode_t old_mask = ::umask(0077);  // never reachable by others, not even for a moment
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int bind_errno = errno;
    ::umask(old_mask);
    if (bound == 0) ::chmod(path.c_str(), 0600);
    if (bound == 0 && ::listen(fd, 8) == 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      server.reset(new SingleInstance(fd, path, std::move(on_launch)));
      return Outcome::Primary;
    }
    ::close(fd);
    if (bind_errno != EADDRINUSE) {
      error = "bind: " + std::string(std::strerror(bind_errno));
      return Outcome::Unavailable;
    }
  }
  error = "the socket stays busy: " + path.string();
  return Outcome::Unavailable;
}

}  // namespace tulima::gtk

/*
 * Implements the in-memory platform the shell tests run against: every call records what was asked
 * (created windows, show/focus steps, dialog specs, window calls, URLs, prints, HTTP requests,
 * installs) and answers from values a test queued beforehand. One mutex guards all of it so
 * commands on worker threads and the test thread can share an instance. Callbacks the shell
 * registers (window events, unresponsive prompts, tray clicks) are copied out under the lock and
 * invoked after it is released, so they may call back into the platform. Dialog answers are
 * consumed first-in first-out, a failed create is consumed by the next create_window, while loop
 * work and timers stay queued until the test runs them explicitly.
 */
#include "fake_platform.hpp"

#include <fstream>

#include <algorithm>
#include <sstream>

namespace tulima::testing {

// Overwrites the window's label with the key and gives it the next creation order; an existing
// window with the same label is replaced.
void FakePlatform::add_window(const std::string& label, FakeWindow w) {
  std::lock_guard<std::mutex> lock(mu_);
  w.spec.label = label;
  w.order = next_order_++;
  windows_[label] = std::move(w);
}

void FakePlatform::remove_window(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  windows_.erase(label);
}

// One-shot: only the next create_window fails with this text, and the one after succeeds again.
void FakePlatform::fail_next_create(std::string text) {
  std::lock_guard<std::mutex> lock(mu_);
  fail_create_ = std::move(text);
}

// Answers queue up in order; each open dialog takes the oldest one, and an empty queue means the
// dialog is cancelled.
void FakePlatform::answer_open(DialogAnswer a) {
  std::lock_guard<std::mutex> lock(mu_);
  open_answers_.push_back(std::move(a));
}

void FakePlatform::answer_save(DialogAnswer a) {
  std::lock_guard<std::mutex> lock(mu_);
  save_answers_.push_back(std::move(a));
}

void FakePlatform::set_documents(std::optional<std::filesystem::path> p) {
  std::lock_guard<std::mutex> lock(mu_);
  documents_ = std::move(p);
}

std::optional<FakeWindow> FakePlatform::window(const std::string& label) const {
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> FakePlatform::created() const {
  std::lock_guard<std::mutex> lock(mu_);
  return created_;
}

// Finds labels whose steps contain unminimize, show and focus directly in that order; for steps
// ["unminimize:a","show:a","focus:a","focus:b"] the result is ["a"], and a lone focus:b counts for
// nothing.
std::vector<std::string> FakePlatform::brought_forward() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 2 < steps_.size(); ++i) {
    // The label is the text after the first ':', so a label that itself contains ':' still
    // compares whole.
    const std::string label = steps_[i].substr(steps_[i].find(':') + 1);
    if (steps_[i] == "unminimize:" + label && steps_[i + 1] == "show:" + label && steps_[i + 2] == "focus:" + label) {
      out.push_back(label);
      // Skips the rest of the matched triple so its steps cannot start another match.
      i += 2;
    }
  }
  return out;
}

std::vector<OpenDialogSpec> FakePlatform::open_dialogs() const {
  std::lock_guard<std::mutex> lock(mu_);
  return open_specs_;
}

std::vector<SaveDialogSpec> FakePlatform::save_dialogs() const {
  std::lock_guard<std::mutex> lock(mu_);
  return save_specs_;
}

std::vector<FakeEvent> FakePlatform::events() const {
  std::lock_guard<std::mutex> lock(mu_);
  return events_;
}

// A map keeps labels sorted; the real platform promises no order, so hand them out in
// creation order, which is not byte order ("w2" made before "w10").
std::vector<std::string> FakePlatform::window_labels() {
  std::lock_guard<std::mutex> lock(mu_);
  // Pairs sort by order first, and orders are unique because each window gets the next counter
  // value.
  std::vector<std::pair<int, std::string>> byorder;
  for (const auto& [label, w] : windows_) byorder.emplace_back(w.order, label);
  std::sort(byorder.begin(), byorder.end());
  std::vector<std::string> out;
  for (auto& [order, label] : byorder) out.push_back(std::move(label));
  return out;
}

bool FakePlatform::has_window(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  return windows_.count(label) > 0;
}

Status FakePlatform::create_window(const WindowSpec& spec) {
  std::lock_guard<std::mutex> lock(mu_);
  // A queued failure wins over every other check and is used up here, even if the label would have
  // been refused anyway.
  if (fail_create_) {
    std::string text = std::move(*fail_create_);
    fail_create_.reset();
    return Error{std::move(text)};
  }
  // A duplicate label is refused and leaves the existing window untouched.
  if (windows_.count(spec.label)) return Error{"label in use: " + spec.label};
  FakeWindow w;
  w.spec = spec;
  w.visible = spec.visible;
  w.order = next_order_++;
  if (spec.position) {
    // The requested position becomes the outer position, cast to int; without a position, outer
    // keeps FakeWindow's default.
    w.outer = std::pair<int, int>{static_cast<int>(spec.position->first), static_cast<int>(spec.position->second)};
  }
  windows_[spec.label] = std::move(w);
  created_.push_back(spec.label);
  return {};
}

std::optional<std::pair<int, int>> FakePlatform::outer_position(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = windows_.find(label);
  return it == windows_.end() ? std::nullopt : it->second.outer;
}

std::optional<double> FakePlatform::scale_factor(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = windows_.find(label);
  return it == windows_.end() ? std::nullopt : it->second.scale;
}

bool FakePlatform::is_focused(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = windows_.find(label);
  return it != windows_.end() && it->second.focused;
}

bool FakePlatform::is_visible(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = windows_.find(label);
  return it != windows_.end() && it->second.visible;
}

void FakePlatform::unminimize(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  steps_.push_back("unminimize:" + label);
  if (const auto it = windows_.find(label); it != windows_.end()) it->second.minimized = false;
}

void FakePlatform::show(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  steps_.push_back("show:" + label);
  if (const auto it = windows_.find(label); it != windows_.end()) it->second.visible = true;
}

void FakePlatform::focus(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  steps_.push_back("focus:" + label);
  // Focus is exclusive: the named window becomes focused and every other one loses focus, so an
  // unknown label leaves none focused.
  for (auto& [l, w] : windows_) w.focused = (l == label);
}

void FakePlatform::emit(const std::string& label, const std::string& event, const nlohmann::json& payload) {
  std::lock_guard<std::mutex> lock(mu_);
  events_.push_back({label, event, payload});
}

Result<std::optional<std::filesystem::path>> FakePlatform::open_file_dialog(const OpenDialogSpec& spec) {
  std::lock_guard<std::mutex> lock(mu_);
  open_specs_.push_back(spec);
  // With no queued answer the dialog behaves as cancelled and returns an empty path.
  if (open_answers_.empty()) return std::optional<std::filesystem::path>{};
  auto a = std::move(open_answers_.front());
  open_answers_.pop_front();
  return a;
}

Result<std::optional<std::filesystem::path>> FakePlatform::save_file_dialog(const SaveDialogSpec& spec) {
  std::lock_guard<std::mutex> lock(mu_);
  save_specs_.push_back(spec);
  if (save_answers_.empty()) return std::optional<std::filesystem::path>{};
  auto a = std::move(save_answers_.front());
  save_answers_.pop_front();
  return a;
}

void FakePlatform::set_now(std::int64_t ms) {
  std::lock_guard<std::mutex> lock(mu_);
  now_ = ms;
}

std::int64_t FakePlatform::now_ms() {
  std::lock_guard<std::mutex> lock(mu_);
  return now_;
}

std::optional<std::filesystem::path> FakePlatform::documents_folder() {
  std::lock_guard<std::mutex> lock(mu_);
  return documents_;
}

// ----- window operations -----

namespace {

const char* edge_name(WindowEdge e) {
  switch (e) {
    case WindowEdge::North: return "north";
    case WindowEdge::South: return "south";
    case WindowEdge::East: return "east";
    case WindowEdge::West: return "west";
    case WindowEdge::NorthEast: return "northeast";
    case WindowEdge::NorthWest: return "northwest";
    case WindowEdge::SouthEast: return "southeast";
    case WindowEdge::SouthWest: return "southwest";
  }
  // Reached only for a value outside the listed edges.
  return "?";
}

}  // namespace

// Takes mu_ itself, so it must not be called while the lock is held.
void FakePlatform::record(std::string call) {
  std::lock_guard<std::mutex> lock(mu_);
  calls_.push_back(std::move(call));
}

void FakePlatform::set_title(const std::string& label, const std::string& text) { record("set_title:" + label + ":" + text); }

void FakePlatform::hide(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  // Appends to calls_ directly because mu_ is already held here and record() would lock the
  // non-recursive mutex a second time.
  calls_.push_back("hide:" + label);
  if (const auto it = windows_.find(label); it != windows_.end()) it->second.visible = false;
}

void FakePlatform::set_always_on_top(const std::string& label, bool on) {
  record("set_always_on_top:" + label + ":" + (on ? "true" : "false"));
}

void FakePlatform::set_position(const std::string& label, int x, int y) {
  record("set_position:" + label + ":" + std::to_string(x) + "," + std::to_string(y));
}

void FakePlatform::set_size(const std::string& label, int width, int height) {
  record("set_size:" + label + ":" + std::to_string(width) + "x" + std::to_string(height));
}

void FakePlatform::start_dragging(const std::string& label) { record("start_dragging:" + label); }

void FakePlatform::start_resize_dragging(const std::string& label, WindowEdge edge) {
  record("start_resize_dragging:" + label + ":" + edge_name(edge));
}

// An unknown label does nothing and sends no event; a known one also drops any open unresponsive
// prompt.
void FakePlatform::destroy(const std::string& label) {
  std::function<void(const WindowEvent&)> handler;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!windows_.erase(label)) return;
    unresponsive_.erase(label);
    handler = handler_;
  }
  // The Destroyed event goes out after the lock is released, so a handler that queries windows
  // does not deadlock.
  if (handler) handler({WindowEventKind::Destroyed, label});
}

// Both close_window and force_close record the call, then remove the window at once and send
// Destroyed.
void FakePlatform::close_window(const std::string& label) {
  record("close_window:" + label);
  destroy(label);
}

void FakePlatform::force_close(const std::string& label) {
  record("force_close:" + label);
  destroy(label);
}

// ----- closing -----

void FakePlatform::ask_page_to_close(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  close_asks_.push_back(label);
}

// Sends CloseAnswered straight through the event handler, with heard saying whether the page took
// the request.
void FakePlatform::answer_close(const std::string& label, bool heard) {
  WindowEvent e{WindowEventKind::CloseAnswered, label};
  e.heard = heard;
  deliver(e);
}

// A later prompt for the same label replaces the earlier callback.
void FakePlatform::ask_unresponsive(const std::string& label, std::function<void(bool close)> answer) {
  std::lock_guard<std::mutex> lock(mu_);
  unresponsive_[label] = std::move(answer);
}

void FakePlatform::dismiss_unresponsive(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  calls_.push_back("dismiss_unresponsive:" + label);
  unresponsive_.erase(label);
}

// The prompt is removed before its callback runs, so it can be answered only once, and the
// callback runs outside the lock; false means no prompt was open.
bool FakePlatform::answer_unresponsive(const std::string& label, bool close) {
  std::function<void(bool)> answer;
  {
    std::lock_guard<std::mutex> lock(mu_);
    const auto it = unresponsive_.find(label);
    if (it == unresponsive_.end()) return false;
    answer = std::move(it->second);
    unresponsive_.erase(it);
  }
  answer(close);
  return true;
}

std::vector<std::string> FakePlatform::calls() const {
  std::lock_guard<std::mutex> lock(mu_);
  return calls_;
}

std::vector<std::string> FakePlatform::close_asks() const {
  std::lock_guard<std::mutex> lock(mu_);
  return close_asks_;
}

std::vector<std::string> FakePlatform::unresponsive_open() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string> out;
  for (const auto& [label, _] : unresponsive_) out.push_back(label);
  return out;
}

// ----- the event loop -----

void FakePlatform::set_event_handler(std::function<void(const WindowEvent&)> handler) {
  std::lock_guard<std::mutex> lock(mu_);
  handler_ = std::move(handler);
}

void FakePlatform::deliver(const WindowEvent& e) {
  std::function<void(const WindowEvent&)> handler;
  {
    std::lock_guard<std::mutex> lock(mu_);
    handler = handler_;
  }
  if (handler) handler(e);
}

// Runs the work at once on the calling thread unless hold_loop_work() was called, in which case it
// waits for run_loop_work().
void FakePlatform::run_on_loop(std::function<void()> f) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (hold_loop_) {
      loop_work_.push_back(std::move(f));
      return;
    }
  }
  f();
}

void FakePlatform::hold_loop_work() {
  std::lock_guard<std::mutex> lock(mu_);
  hold_loop_ = true;
}

// Swaps the queue out so work queued while it runs waits for the next call; the return value
// counts only the items run now.
int FakePlatform::run_loop_work() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(mu_);
    work.swap(loop_work_);
  }
  for (auto& f : work) f();
  return static_cast<int>(work.size());
}

// The delay is ignored; fire_timers() runs every stored callback at once, whatever its delay.
void FakePlatform::run_after(std::chrono::milliseconds, std::function<void()> f) {
  std::lock_guard<std::mutex> lock(mu_);
  timers_.push_back(std::move(f));
}

int FakePlatform::fire_timers() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(mu_);
    due.swap(timers_);
  }
  for (auto& f : due) f();
  return static_cast<int>(due.size());
}

void FakePlatform::end_loop() {
  std::lock_guard<std::mutex> lock(mu_);
  loop_ended_ = true;
}

bool FakePlatform::loop_ended() const {
  std::lock_guard<std::mutex> lock(mu_);
  return loop_ended_;
}

// ----- the desktop -----

void FakePlatform::answer_url(bool ok) {
  std::lock_guard<std::mutex> lock(mu_);
  url_ok_ = ok;
}

// Each URL is recorded even when opening is set to fail.
bool FakePlatform::open_url(const std::string& url) {
  std::lock_guard<std::mutex> lock(mu_);
  urls_.push_back(url);
  return url_ok_;
}

std::vector<std::string> FakePlatform::opened_urls() const {
  std::lock_guard<std::mutex> lock(mu_);
  return urls_;
}

void FakePlatform::refuse_notifications(bool refuse) {
  std::lock_guard<std::mutex> lock(mu_);
  refuse_notify_ = refuse;
}

// A refused notification is not recorded, so notifications() lists only those that were accepted.
bool FakePlatform::notify(const std::string& title, const std::string& body) {
  std::lock_guard<std::mutex> lock(mu_);
  if (refuse_notify_) return false;
  notifications_.emplace_back(title, body);
  return true;
}

std::vector<std::pair<std::string, std::string>> FakePlatform::notifications() const {
  std::lock_guard<std::mutex> lock(mu_);
  return notifications_;
}

void FakePlatform::request_attention(const std::string& label) { record("attention:" + label); }

void FakePlatform::set_tray(bool can_create, bool shown) {
  std::lock_guard<std::mutex> lock(mu_);
  tray_can_ = can_create;
  tray_shown_ = shown;
}

bool FakePlatform::create_tray(const std::vector<TrayItem>& items, std::function<void(const std::string&)> on_item) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!tray_can_) return false;
  tray_ = items;
  tray_on_item_ = std::move(on_item);
  return true;
}

// Only the labels of existing items whose non-empty id matches are changed; before the tray is
// created the call does nothing.
void FakePlatform::set_tray_labels(const std::vector<TrayItem>& items) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!tray_) return;
  for (const auto& item : items)
    for (auto& mine : *tray_)
      if (!mine.id.empty() && mine.id == item.id) mine.label = item.label;
}

bool FakePlatform::tray_shown() {
  std::lock_guard<std::mutex> lock(mu_);
  // True only once a tray exists and it was set as shown.
  return tray_ && tray_shown_;
}

// Returns false when no tray exists; otherwise the click callback runs outside the lock with the
// id as given, even an id not in the menu.
bool FakePlatform::choose_tray_item(const std::string& id) {
  std::function<void(const std::string&)> f;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (!tray_) return false;
    f = tray_on_item_;
  }
  if (f) f(id);
  return true;
}

std::optional<std::vector<TrayItem>> FakePlatform::tray_items() const {
  std::lock_guard<std::mutex> lock(mu_);
  return tray_;
}

void FakePlatform::set_monitors(std::vector<MonitorArea> m) {
  std::lock_guard<std::mutex> lock(mu_);
  monitors_ = std::move(m);
}

std::vector<MonitorArea> FakePlatform::monitors() {
  std::lock_guard<std::mutex> lock(mu_);
  return monitors_;
}

void FakePlatform::set_autostart_entry(std::optional<std::filesystem::path> p) {
  std::lock_guard<std::mutex> lock(mu_);
  autostart_ = std::move(p);
}

void FakePlatform::set_program_path(std::optional<std::filesystem::path> p) {
  std::lock_guard<std::mutex> lock(mu_);
  program_ = std::move(p);
}

std::optional<std::filesystem::path> FakePlatform::autostart_entry() {
  std::lock_guard<std::mutex> lock(mu_);
  return autostart_;
}

std::optional<std::filesystem::path> FakePlatform::program_path() {
  std::lock_guard<std::mutex> lock(mu_);
  return program_;
}

// ----- printing -----

void FakePlatform::answer_print(Result<bool> r) {
  std::lock_guard<std::mutex> lock(mu_);
  print_answer_ = std::move(r);
}

Result<bool> FakePlatform::print_page(const std::string& label, double width_mm, double height_mm) {
  std::lock_guard<std::mutex> lock(mu_);
  std::ostringstream call;
  // Recorded as "label:WIDTHxHEIGHT" with the stream's default double formatting.
  call << label << ':' << width_mm << 'x' << height_mm;
  prints_.push_back(call.str());
  return print_answer_;
}

std::vector<std::string> FakePlatform::prints() const {
  std::lock_guard<std::mutex> lock(mu_);
  return prints_;
}

// ----- updates -----

void FakePlatform::serve(const std::string& url, FakeHttp answer) {
  std::lock_guard<std::mutex> lock(mu_);
  served_[url] = std::move(answer);
}

void FakePlatform::set_device_sources(DeviceSources s) {
  std::lock_guard<std::mutex> lock(mu_);
  device_sources_ = std::move(s);
}

void FakePlatform::answer_install(Status st) {
  std::lock_guard<std::mutex> lock(mu_);
  install_answer_ = std::move(st);
}

std::vector<HttpRequest> FakePlatform::http_requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return http_requests_;
}

std::vector<std::pair<std::filesystem::path, std::string>> FakePlatform::installed_packages() const {
  std::lock_guard<std::mutex> lock(mu_);
  return installed_;
}

bool FakePlatform::restart_asked() const {
  std::lock_guard<std::mutex> lock(mu_);
  return restart_;
}

// As the real client does: the body is read only for a 2xx status, and never past the limit.
Result<HttpReply> FakePlatform::http_get(const HttpRequest& req) {
  std::lock_guard<std::mutex> lock(mu_);
  http_requests_.push_back(req);
  const auto it = served_.find(req.url);
  // An unserved URL and a served URL marked no_connection both fail the same way, with no reply at
  // all.
  if (it == served_.end() || it->second.no_connection) return Error{"Could not connect to server"};
  const FakeHttp& a = it->second;
  HttpReply r;
  r.status = a.status;
  // A declared length without an explicit value is the actual body size.
  if (a.declare_length) r.declared_length = a.declared.value_or(a.body.size());
  // A non-2xx status returns without a body, whatever was served.
  if (r.status < 200 || r.status > 299) return r;
  // The declared length is checked before reading: declaring 2000 against a max_body of 1000 gives
  // too_large even if the real body is shorter.
  if (r.declared_length && *r.declared_length > req.max_body) {
    r.too_large = true;
    return r;
  }
  // A broken body is reported only after the status and declared length pass.
  if (a.breaks) {
    r.body_failed = true;
    return r;
  }
  // Without a declared length, the real size is checked against max_body, so the body is never
  // handed over past the limit.
  if (a.body.size() > req.max_body) {
    r.too_large = true;
    return r;
  }
  r.body = a.body;
  return r;
}

DeviceSources FakePlatform::device_sources() {
  std::lock_guard<std::mutex> lock(mu_);
  return device_sources_;
}

// Reads the package file before taking the lock, then records its path and bytes and returns
// whatever answer_install queued.
Status FakePlatform::install_package(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::lock_guard<std::mutex> lock(mu_);
  installed_.emplace_back(file, std::move(bytes));
  return install_answer_;
}

void FakePlatform::restart_after_quit() {
  std::lock_guard<std::mutex> lock(mu_);
  restart_ = true;
}

}  // namespace tulima::testing

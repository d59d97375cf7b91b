/*
 * Turns due note reminders into notifications and window events, and keeps reminders missed while
 * no window was seen for a later hand-over. Each second ReminderClock's thread calls
 * take_due_alarms, which marks due reminders fired and ringing under the notes store's lock and
 * copies their note texts out. The wording (alarm_wording, headline_of, html_plain_text) is built
 * after the lock is released. ring_alarms then notifies and posts the window work to the main
 * loop. pending_alarms and hand_over_missed give the store's missed list to one editor window and
 * clear it.
 */
#include "core/scheduler.hpp"

#include <algorithm>
#include <chrono>

#include "core/json_text.hpp"
#include "core/windows.hpp"

namespace tulima {

using Json = nlohmann::json;

namespace {

constexpr const char* kAlarm = "alarm";
constexpr const char* kMissedEvent = "alarms-missed";

struct Words {
  const char* reminder;
  const char* missed;
  const char* more;
};

// The notification's words in the notes language (the page translates its own texts; the
// shell has only these).
Words words(const std::string& lang) {
  // Any language other than "en" or "ms" gets the last set of words.
  if (lang == "en") return {"Reminder", "Missed reminder", "more reminders"};
  if (lang == "ms") return {"Peringatan", "Peringatan terlepas", "peringatan lain"};
  return {"Pengingat", "Pengingat terlewat", "pengingat lain"};
}

bool is_space_at(std::string_view s, std::size_t i, std::size_t* len) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // Space, and tab through carriage return, count as one byte. The UTF-8 no-break space C2 A0
  // counts as two, so callers advance by *len and never split it. A C2 byte not followed by A0 is
  // not space.
  if (c == ' ' || (c >= '\t' && c <= '\r')) {
    *len = 1;
    return true;
  }
  if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {  // no-break space
    *len = 2;
    return true;
  }
  return false;
}

bool has_visible(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 0;
    if (!is_space_at(s, i, &len)) return true;
    i += len;
  }
  return false;
}

// White space runs as one space, none at the ends.
std::string collapse_space(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool pending = false;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 0;
    if (is_space_at(s, i, &len)) {
      // `pending` is set only when visible text came before, so leading space is dropped. Trailing
      // space leaves it set with nothing after, so that is dropped too. E.g. "  a \t b " gives "a
      // b".
      pending = !out.empty();
      i += len;
      continue;
    }
    if (pending) out += ' ';
    pending = false;
    out += s[i++];
  }
  return out;
}

// The first `n` characters (code points) of UTF-8 text.
std::string first_chars(std::string_view s, std::size_t n) {
  std::size_t count = 0, i = 0;
  for (; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a code point. The loop stops at the start of the (n+1)th
    // one, so the cut never falls inside a character. E.g. n = 1 on "éa" keeps both bytes of é.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (count == n) break;
      ++count;
    }
  }
  return std::string(s.substr(0, i));
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  std::size_t at = 0;
  // Output is built apart from the input, and the search resumes after each match, so inserted
  // text is never searched again in the same call.
  for (std::size_t hit; (hit = s.find(from, at)) != std::string::npos; at = hit + from.size()) {
    out.append(s, at, hit - at);
    out += to;
  }
  out.append(s, at, std::string::npos);
  s = std::move(out);
}

std::string text_member(std::string_view note, std::string_view key) {
  const auto v = json_text::member(note, key);
  // A missing key or a value that is not a string both give "".
  return v ? json_text::string_value(*v).value_or("") : "";
}

std::string headline_of(std::string_view note_text) {
  const std::string title = text_member(note_text, "title");
  // The title is used when it has any visible character; otherwise the note's text is used. Either
  // is cut to 80 code points.
  return first_chars(has_visible(title) ? title : text_member(note_text, "text"), 80);
}

}  // namespace

std::string html_plain_text(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  bool in_tag = false;
  // Each '<' opens a tag that becomes one space, so words on either side stay apart. A stray '>'
  // outside a tag is dropped. Entities are decoded only after tags are gone, so a decoded "<" is
  // never read as a tag.
  for (char c : html) {
    if (in_tag) {
      if (c == '>') in_tag = false;
    } else if (c == '<') {
      in_tag = true;
      out += ' ';
    } else if (c != '>') {
      out += c;
    }
  }
  replace_all(out, "&nbsp;", " ");
  replace_all(out, "&amp;", "&");
  replace_all(out, "&lt;", "<");
  replace_all(out, "&gt;", ">");
  return collapse_space(out);
}

DueAlarm alarm_wording(std::string_view note_text, const std::string& lang) {
  DueAlarm a;
  a.id = text_member(note_text, "id");
  const std::string headline = headline_of(note_text);
  a.title = words(lang).reminder;
  // With an empty headline the title is the bare reminder word, without the separator.
  if (!headline.empty()) a.title += " · " + headline;
  const std::string text = text_member(note_text, "text");
  // The body comes from "text" when it has a visible character, else from the plain text of
  // "html", cut to 160 code points. "Tulima" is used when both give nothing.
  a.body = first_chars(has_visible(text) ? text : html_plain_text(text_member(note_text, "html")), 160);
  if (a.body.empty()) a.body = "Tulima";
  return a;
}

std::vector<DueAlarm> take_due_alarms(NotesStore& store, std::int64_t now, std::uint64_t tick) {
  std::vector<std::string> texts;
  std::string lang;
  store.with([&](NotesData& d, auto save) {
    // The store is saved only on every third tick and only when dirty.
    if (tick % 3 == 0 && d.dirty) (void)save();  // a failure keeps it dirty for the next try
    for (const auto& n : d.notes) {
      const auto at = n.active_reminder();
      // Reminders not yet due, and those due more than 60000 ms before started_at, are skipped
      // here.
      if (!at || *at > now || *at < d.started_at - 60000) continue;
      // `fired` refuses an entry it already holds, so the same reminder is not rung again on later
      // ticks.
      if (!d.fired.emplace(n.id, *at).second) continue;
      if (std::find(d.ringing.begin(), d.ringing.end(), n.id) == d.ringing.end()) d.ringing.push_back(n.id);
      texts.push_back(n.text);
    }
    // The language is read under the lock, but wording happens after it, keeping the lock short.
    lang = notes_lang(d.cfg);
  });
  std::vector<DueAlarm> due;
  due.reserve(texts.size());
  for (const auto& t : texts) due.push_back(alarm_wording(t, lang));
  return due;
}

void ring_alarms(ShellContext& ctx, const std::vector<DueAlarm>& due) {
  for (const auto& a : due) {
    (void)ctx.platform.notify(a.title, a.body);
    // The id is captured by value because `due` may be gone when the main loop runs this.
    ctx.platform.run_on_loop([&ctx, id = a.id] {
      auto label = bring_some_window_forward(ctx);
      if (!label) return;  // no window could be opened: the notification is all there is
      ctx.platform.request_attention(label.value());
      ctx.platform.emit("", kAlarm, {{"to", label.value()}, {"id", id}});
    });
  }
}

Json pending_alarms(ShellContext& ctx, const std::string& label) {
  // Asked outside the lock: the platform answers from the main loop.
  const bool seen = is_editor_label(label) && ctx.platform.is_visible(label);
  return ctx.notes->with([&](NotesData& d, auto) {
    Json missed = Json::array();
    // A visible editor window takes the whole missed list, which is then cleared. A hidden editor
    // is recorded in missed_waiting. Any other window gets an empty list. `ringing` is returned to
    // every caller.
    if (seen) {
      missed = d.missed;
      d.missed.clear();
    } else if (!d.missed.empty() && is_editor_label(label)) {
      d.missed_waiting.insert(label);
    }
    return Json{{"ringing", d.ringing}, {"missed", std::move(missed)}};
  });
}

void hand_over_missed(ShellContext& ctx, const std::string& label) {
  if (!ctx.notes) return;
  const auto ids = ctx.notes->with([&](NotesData& d, auto) {
    std::vector<std::string> out;
    // Only a recorded window receives the list. Every waiting mark is then cleared and missed
    // emptied, so the list goes out once.
    if (!d.missed_waiting.count(label)) return out;
    d.missed_waiting.clear();
    out.swap(d.missed);
    return out;
  });
  if (!ids.empty()) ctx.platform.emit("", kMissedEvent, {{"to", label}, {"missed", ids}});
}

void announce_missed(ShellContext& ctx) {
  if (!ctx.notes) return;
  std::vector<std::string> texts;
  std::string lang;
  ctx.notes->with([&](NotesData& d, auto) {
    for (const auto& id : d.missed)
      if (const StoredNote* n = d.find(id)) texts.push_back(n->text);
    lang = notes_lang(d.cfg);
  });
  if (texts.empty()) return;
  const Words w = words(lang);
  std::string body = headline_of(texts.front());
  if (body.empty()) body = "Tulima";
  // Ids whose notes are gone are skipped. The body names the first headline and counts the rest.
  // E.g. three missed gives "headline · +2 " followed by the more-reminders word.
  if (texts.size() > 1) body += " · +" + std::to_string(texts.size() - 1) + " " + w.more;
  (void)ctx.platform.notify(w.missed, body);
}

void ReminderClock::start(ShellContext& ctx, bool hidden) {
  // A second start, or a start with no notes store, does nothing.
  if (thread_.joinable() || !ctx.notes) return;
  thread_ = std::thread([this, &ctx, hidden] {
    if (hidden) announce_missed(ctx);
    for (std::uint64_t tick = 1;; ++tick) {
      {
        std::unique_lock<std::mutex> lock(mu_);
        // The predicate makes the wait return true only once stopping_ is set. stop() sets it and
        // wakes the thread, so it ends without waiting out the second.
        if (wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; })) return;
      }
      ring_alarms(ctx, take_due_alarms(*ctx.notes, ctx.platform.now_ms(), tick));
    }
  });
}

void ReminderClock::stop() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The joinable check makes a repeat stop, such as the destructor's, a no-op.
  if (thread_.joinable()) thread_.join();
}

}  // namespace tulima

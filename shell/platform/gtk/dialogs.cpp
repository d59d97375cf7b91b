// Native open and save dialogs. The command waits on its worker thread while the dialog
// runs on the main loop (shown asynchronously, never in a nested loop).
#include <algorithm>
#include <cctype>
#include <future>
#include <memory>

#include "platform/gtk/impl.hpp"
#include "platform/gtk/main_thread.hpp"

namespace tulima::gtk {

namespace {

using Chosen = Result<std::optional<std::filesystem::path>>;

// "docx" → "*.[dD][oO][cC][xX]": GTK's patterns are case-sensitive.
std::string any_case_pattern(const std::string& ext) {
  std::string p = "*.";
  for (unsigned char c : ext) {
    if (std::isalpha(c)) {
      p += '[';
      p += char(std::tolower(c));
      p += char(std::toupper(c));
      p += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      p += '[';
      p += char(c);
      p += ']';
    } else {
      p += char(c);
    }
  }
  return p;
}

GtkFileFilter* make_filter(const DialogFilter& f) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, f.name.c_str());
  for (const auto& ext : f.patterns) gtk_file_filter_add_pattern(filter, any_case_pattern(ext).c_str());
  return filter;
}

GtkWindow* active_window(GtkPlatform::Impl& impl) {
  for (auto& [_, w] : impl.windows)
    if (gtk_window_is_active(w->window)) return w->window;
  return nullptr;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data);

}  // namespace

// A file dialog on screen and the task waiting for it.
struct OpenDialog {
  GtkPlatform::Impl* impl;
  GtkFileChooserNative* dialog;
  std::shared_ptr<std::promise<Chosen>> done;
};

namespace {

// Answers the waiting task once and forgets the dialog.
void settle(OpenDialog* open, std::optional<std::filesystem::path> path) {
  std::unique_ptr<OpenDialog> owned(open);
  auto& list = open->impl->dialogs;
  list.erase(std::remove(list.begin(), list.end(), open), list.end());
  g_signal_handlers_disconnect_by_data(open->dialog, open);
  g_object_unref(open->dialog);
  open->done->set_value(Chosen(std::move(path)));
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::optional<std::filesystem::path> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = std::filesystem::path(name);
      g_free(name);
    }
  }
  settle(static_cast<OpenDialog*>(data), std::move(path));
}

// Builds the dialog on the main loop and waits for the user's answer. Once the program
// is ending no dialog is shown: the answer is "cancelled".
template <class Setup>
Chosen run_dialog(GtkPlatform::Impl& impl, GtkFileChooserAction action, Setup setup) {
  if (on_main_thread()) return Error{"Dialog berkas tidak bisa dibuka dari utas utama"};
  auto done = std::make_shared<std::promise<Chosen>>();
  auto answer = done->get_future();
  post_main([&impl, action, setup, done] {
    if (impl.ending) {
      done->set_value(Chosen(std::optional<std::filesystem::path>()));
      return;
    }
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(nullptr, active_window(impl), action, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    setup(GTK_FILE_CHOOSER(dialog));
    auto* open = new OpenDialog{&impl, dialog, done};
    impl.dialogs.push_back(open);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), open);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  return answer.get();
}

}  // namespace

void GtkPlatform::Impl::cancel_dialogs() {
  // Each waiting task is answered "cancelled" instead of being left waiting for ever.
  while (!dialogs.empty()) {
    OpenDialog* open = dialogs.back();
    gtk_native_dialog_hide(GTK_NATIVE_DIALOG(open->dialog));
    settle(open, std::nullopt);
  }
}

Result<std::optional<std::filesystem::path>> GtkPlatform::open_file_dialog(const OpenDialogSpec& spec) {
  return run_dialog(*impl_, GTK_FILE_CHOOSER_ACTION_OPEN, [spec](GtkFileChooser* chooser) {
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    gtk_file_chooser_add_filter(chooser, make_filter(spec.filter));
    if (spec.start_folder) gtk_file_chooser_set_current_folder(chooser, spec.start_folder->c_str());
  });
}

Result<std::optional<std::filesystem::path>> GtkPlatform::save_file_dialog(const SaveDialogSpec& spec) {
  return run_dialog(*impl_, GTK_FILE_CHOOSER_ACTION_SAVE, [spec](GtkFileChooser* chooser) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (spec.filter) gtk_file_chooser_add_filter(chooser, make_filter(*spec.filter));
    if (spec.start_folder) gtk_file_chooser_set_current_folder(chooser, spec.start_folder->c_str());
    gtk_file_chooser_set_current_name(chooser, spec.default_name.c_str());
  });
}

}  // namespace tulima::gtk

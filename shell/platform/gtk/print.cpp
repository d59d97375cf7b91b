// print_page: the web view's own print operation over the window's page, in print media. The
// page puts exactly its printed pages into view for print and sets their margins itself, so the
// paper offered to the dialog has the pages' size and no margins of its own.
#include <future>
#include <memory>

#include "platform/gtk/impl.hpp"
#include "platform/gtk/main_thread.hpp"

namespace tulima::gtk {

namespace {

using Printed = Result<bool>;

// One print operation and the task waiting for its end; answered exactly once.
struct PrintJob {
  WebKitPrintOperation* op;
  std::shared_ptr<std::promise<Printed>> done;
  bool settled = false;

  void settle(Printed r) {
    if (settled) return;
    settled = true;
    done->set_value(std::move(r));
  }
};

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  static_cast<PrintJob*>(data)->settle(Error{error ? error->message : "print failed"});
}

// "finished" comes last, after "failed" too: the job ends here.
void on_finished(WebKitPrintOperation* op, gpointer data) {
  std::unique_ptr<PrintJob> job(static_cast<PrintJob*>(data));
  job->settle(true);
  g_signal_handlers_disconnect_by_data(op, job.get());
  g_object_unref(op);
}

GtkPageSetup* page_setup(double width_mm, double height_mm) {
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* paper = gtk_paper_size_new_custom("tulima", "Tulima", width_mm, height_mm, GTK_UNIT_MM);
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
  return setup;
}

// Tests print to a PDF file without the dialog (automation only, see GtkOptions::print_to).
GtkPrintSettings* file_settings(const std::filesystem::path& pdf) {
  GtkPrintSettings* settings = gtk_print_settings_new();
  gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
  if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set_printer(settings, "Print to File");
  return settings;
}

}  // namespace

Result<bool> GtkPlatform::print_page(const std::string& label, double width_mm, double height_mm) {
  if (on_main_thread()) return Error{"Cetak tidak bisa dimulai dari utas utama"};
  auto done = std::make_shared<std::promise<Printed>>();
  auto answer = done->get_future();
  post_main([impl = impl_.get(), label, width_mm, height_mm, done] {
    Window* w = impl->find(label);
    if (!w || impl->ending) {
      done->set_value(Error{"no window to print"});
      return;
    }
    WebKitPrintOperation* op = webkit_print_operation_new(w->view);
    GtkPageSetup* setup = page_setup(width_mm, height_mm);
    webkit_print_operation_set_page_setup(op, setup);
    g_object_unref(setup);
    auto* job = new PrintJob{op, done};
    g_signal_connect(op, "failed", G_CALLBACK(on_failed), job);
    g_signal_connect(op, "finished", G_CALLBACK(on_finished), job);
    if (impl->options.print_to) {
      GtkPrintSettings* settings = file_settings(*impl->options.print_to);
      webkit_print_operation_set_print_settings(op, settings);
      g_object_unref(settings);
      webkit_print_operation_print(op);
      return;
    }
    // WebKit offers its dialog only as a blocking call: the main loop keeps running inside it.
    if (webkit_print_operation_run_dialog(op, w->window) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
      job->settle(false);
      g_signal_handlers_disconnect_by_data(op, job);
      delete job;
      g_object_unref(op);
    }
  });
  return answer.get();
}

}  // namespace tulima::gtk

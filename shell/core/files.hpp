// File mediation: the rules behind pick_open_file … save_to, apart from the command
// wiring, plus the store of paths "Simpan" may write to.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.hpp"
#include "core/context.hpp"
#include "core/result.hpp"

namespace tulima {

// Error texts shown to the user.
namespace file_errors {
inline constexpr const char* kNotAllowed = "Berkas tidak diizinkan";
inline constexpr const char* kReadFailed = "Tidak bisa membaca berkas: ";
inline constexpr const char* kWriteFailed = "Tidak bisa menulis berkas: ";
inline constexpr const char* kBodyMissing = "Data berkas tidak terkirim";
inline constexpr const char* kBodyInvalid = "Data berkas tidak valid";
inline constexpr const char* kPathMissing = "Lokasi berkas tidak ada";
inline constexpr const char* kPathInvalid = "Lokasi berkas tidak valid";
inline constexpr const char* kFolderGone = "Folder berkas sudah tidak ada. Gunakan Simpan sebagai.";
}  // namespace file_errors

// Extensions the open dialog offers for a kind ("doc", "sheet", "deck"; anything else = all).
const std::vector<std::string>& open_extensions(std::string_view kind);

// The file bytes of save_file / save_to: a raw body (empty = an empty file), a JSON array
// of bytes, or a JSON object of index → byte (a typed array serialised as an object). No
// body, JSON null and an empty object are refused: that is what undefined, null or a Blob
// became on the way, never a file the user wants emptied.
Result<Bytes> decode_file_body(const Request& req);
Result<Bytes> decode_file_body(const Json& body);

// A request header's bytes: nullopt when absent or holding a byte outside tab and
// 0x20–0x7E; else percent-decoded (raw bytes, not checked as UTF-8). `name` is lower-case.
std::optional<std::string> decode_header(const Request& req, const std::string& name);
std::optional<std::string> decode_header_value(std::string_view raw);

// save_file's proposal: the name without \ / : * ? " < > | and its extension (nullopt when
// the name has no "." or only a leading one; may be empty for a trailing ".").
std::string clean_file_name(std::string_view name);
std::optional<std::string> name_extension(std::string_view name);

// save_to's check: absolute, with an extension (ASCII case-insensitive) docx, xlsx or pptx.
bool save_to_path_valid(const std::filesystem::path& p);

// Reads a whole file; the error is the operating system's description.
Result<Bytes> read_whole_file(const std::filesystem::path& p);

// Paths the user chose or opened (open dialog, handed over at launch, save dialog):
// the only targets save_to may write without a dialog. Kept in a JSON file in the data
// folder so "Simpan" keeps working after a restart. Thread-safe.
class GrantStore {
 public:
  // Loads `file` (a JSON array of path texts); a missing or damaged file is an empty store.
  explicit GrantStore(std::filesystem::path file, std::size_t max_entries = kMaxEntries);
  static std::shared_ptr<GrantStore> in_folder(const std::filesystem::path& data_folder);  // "grants.json"

  // Remembers p (moves it to the newest place) and writes the file. A write failure keeps
  // the grant in memory for this run and is returned.
  Status add(const std::filesystem::path& p);
  bool allows(const std::filesystem::path& p) const;
  std::size_t size() const;
  // Waits for a write in progress (the quit sequence).
  void flush() const;

  static constexpr std::size_t kMaxEntries = 2000;  // oldest forgotten first

 private:
  Status save_locked() const;
  static std::string key_of(const std::filesystem::path& p);

  std::filesystem::path file_;
  std::size_t max_;
  mutable std::mutex mu_;
  std::vector<std::string> keys_;  // key_of, oldest first
};

// Setup's part of file mediation: the dialogs start in the Documents folder when the
// system names one, and the write grants are loaded from the data folder.
void setup_file_mediation(ShellContext& ctx);

}  // namespace tulima

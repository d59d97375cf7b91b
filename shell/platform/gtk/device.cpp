#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/gtk/updater.hpp"

namespace tulima::gtk {
namespace {

// A small system file, whole; nullopt when it cannot be read (or is not small).
std::optional<std::string> read_small(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string out;
  char buf[4096];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    out.append(buf, static_cast<std::size_t>(in.gcount()));
    if (out.size() > (1u << 20)) return std::nullopt;
  }
  return out;
}

// The kernel's copy of the firmware table with the versions of its entry point, in the
// raw-table form the core reads.
std::optional<std::string> smbios_table() {
  auto entry = read_small("/sys/firmware/dmi/tables/smbios_entry_point");
  auto table = read_small("/sys/firmware/dmi/tables/DMI");
  if (!entry || !table) return std::nullopt;
  unsigned char major = 0, minor = 0, rev = 0;
  if (entry->size() >= 24 && entry->compare(0, 5, "_SM3_") == 0) {
    major = static_cast<unsigned char>((*entry)[7]);
    minor = static_cast<unsigned char>((*entry)[8]);
    rev = static_cast<unsigned char>((*entry)[9]);
  } else if (entry->size() >= 31 && entry->compare(0, 4, "_SM_") == 0) {
    major = static_cast<unsigned char>((*entry)[6]);
    minor = static_cast<unsigned char>((*entry)[7]);
  } else {
    return std::nullopt;
  }
  const auto len = static_cast<std::uint32_t>(table->size());
  std::string out = {'\0', static_cast<char>(major), static_cast<char>(minor), static_cast<char>(rev),
                     static_cast<char>(len & 0xff), static_cast<char>((len >> 8) & 0xff),
                     static_cast<char>((len >> 16) & 0xff), static_cast<char>((len >> 24) & 0xff)};
  return out + *table;
}

}  // namespace

DeviceSources linux_device_sources() {
  DeviceSources s;
  s.smbios = smbios_table();
  auto id = read_small("/etc/machine-id");
  if (!id) id = read_small("/var/lib/dbus/machine-id");
  if (id) {
    while (!id->empty() && (id->back() == '\n' || id->back() == ' ')) id->pop_back();
    if (!id->empty()) s.machine_id = std::move(*id);
  }
  return s;
}

}  // namespace tulima::gtk

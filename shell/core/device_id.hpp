// The device identifiers that place a device in a rollout group: digests of the firmware's
// system UUID and of the operating system's machine identifier, computed once at setup.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

namespace tulima {

// Names the scheme and its version; the same on every device.
inline constexpr std::string_view kDeviceScheme = "tulima-device-v1|";

// The system UUID of an SMBIOS table in the raw-table form (DeviceSources::smbios), as
// 8-4-4-4-12 upper-case text; nullopt when there is none or it is a known placeholder.
std::optional<std::string> smbios_uuid(std::string_view data);

// SHA-256 (lowercase hex) of the scheme, the source name, "|" and the value trimmed and
// lower-cased.
std::string device_identifier(std::string_view source, std::string_view value);

// In order: "smbios" then "machineguid" (the machine identifier), each when present.
std::vector<std::string> device_identifiers(const DeviceSources& sources);

}  // namespace tulima

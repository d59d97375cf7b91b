// The backend's update facilities: the HTTPS client (libcurl), what the system tells about
// this device, and the package installer behind the system's authorisation prompt.
#pragma once

#include <filesystem>
#include <string>

#include "platform/platform.hpp"

namespace tulima::gtk {

// One GET over HTTPS only (redirects too), with the system's certificate store, or with
// `ca_file` alone when it is not empty (a test build's own authority). Blocking.
Result<HttpReply> https_get(const HttpRequest& req, const std::string& ca_file);

// /etc/machine-id, and the SMBIOS table of /sys/firmware/dmi/tables when it is readable
// (usually only for root).
DeviceSources linux_device_sources();

// apt-get installs the package (it resolves new dependencies and refuses a downgrade),
// through pkexec unless we already run as root. Blocking; an error holds the installer's
// last words.
Status install_deb(const std::filesystem::path& file);

}  // namespace tulima::gtk

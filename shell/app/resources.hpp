// The page files compiled into the program (generated at build time from page/dist).
#pragma once

#include <vector>

#include "platform/gtk/gtk_platform.hpp"

namespace tulima::app {

// boot.html, index.html and VERSION, served on tulima://app.
const std::vector<gtk::Resource>& page_resources();

}  // namespace tulima::app

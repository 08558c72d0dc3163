#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>

#include "net/request.h"
#include "ui/web/web_page_backend.h"

namespace ui::served_scheme {

using Serve = std::function<std::optional<ServedAnswer>(const net::Request&)>;

// Makes the context's web processes hand each http or https request a page's owner answers to
// a secure scheme this process serves from that answer. Once, before the context's first page.
void install(WebKitWebContext* context);

// The owner's answers for the page of the given id, until removed.
void addPage(guint64 pageId, Serve serve);
void removePage(guint64 pageId);

}  // namespace ui::served_scheme

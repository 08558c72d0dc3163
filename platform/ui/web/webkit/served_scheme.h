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

// What a page does with its served document: takes the load over ('2': the web process's
// request then fails as cancelled), lets the web process load it as it is ('0'), or lets it be
// handed to the served scheme ('1').
using TakeDocument = std::function<char(const net::Request&, ServedAnswer)>;

// The owner's answers for the page of the given id, until removed.
void addPage(guint64 pageId, Serve serve, TakeDocument takeDocument);
void removePage(guint64 pageId);

}  // namespace ui::served_scheme

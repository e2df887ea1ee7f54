// The routes of both roles, over one store, and the server that runs them.
#pragma once

#include "cloud/CloudStore.h"
#include "cloud/Settings.h"

#include <httplib.h>

#include <optional>
#include <string>
#include <string_view>

namespace cloud {

// What every route reads: the store, the settings, and the service's own "HOST:PORT" for links
// when a request names no usable Host.
struct ServiceContext {
    CloudStore& store;
    const ServeSettings& settings;
    std::string ownAddress;
};

// "http://127.0.0.1:PORT/PATH" or "http://[::1]:PORT/PATH" (RFC 8252 loopback, IP literal, a port
// from 1 to 65535, a path of URI characters, no fragment). Nothing else is ever redirected to.
bool ValidLoopbackRedirect(std::string_view uri);

// The granted scopes in the service's order ("public_profile" or "public_profile email") from a
// request's list (space or comma separated); nothing when public_profile is missing or another
// scope is named.
std::optional<std::string> NormalScope(std::string_view scope);

// 1 to `maxLength` characters of [A-Za-z0-9_.-].
bool ValidKey(std::string_view key, std::size_t maxLength);

void AddSignInRoutes(httplib::Server& server, ServiceContext& context);
void AddCloudRoutes(httplib::Server& server, ServiceContext& context);

// Runs the service until SIGTERM or SIGINT; answers the process's exit code.
int Serve(const ServeSettings& settings);

} // namespace cloud

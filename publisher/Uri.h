#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orrivane {

// The absolute addresses of the publisher client.
namespace Uri {

// The text as an absolute address: a scheme, "://" and a host, no white space or control characters.
// Nothing when it is not one.
std::optional<std::string> Absolute(std::string_view text);
// The query part with its "?" (up to a "#"), empty when there is none.
std::string_view Query(std::string_view uri);
// The scheme in lower case ("https"), empty when there is none.
std::string Scheme(std::string_view uri);
// Escapes only what may not stand in an address at all (spaces, controls, non-ASCII bytes, quotes, angle
// brackets and the like) as "%" and two upper-case hexadecimal digits; reserved characters stay.
std::string EscapeData(std::string_view text);

}  // namespace Uri
}  // namespace Orrivane

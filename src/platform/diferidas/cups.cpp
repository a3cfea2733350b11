// The CUPS client library, loaded when the printers are first listed.
#include "platform/bibliotecadiferida_p.h"
#include <cups/cups.h>

namespace {
// Ties the CUPS calls behind the printer listing to libcups: build a request, send it, walk the
// answer's attributes, free it. An entry gives the return type, the function's name, its typed
// parameters and then the same parameters bare, in the same order. The types come from cups.h, so
// an entry has to agree with that header. A further CUPS call needs its own entry here to be
// loaded this way.
constexpr const char* kCups[] = {"libcups.so.2", nullptr};
}

// clang-format off
TV_DIFERIDA(kCups, ipp_t*, ippNewRequest, (ipp_op_t op), (op))
TV_DIFERIDA(kCups, ipp_attribute_t*, ippAddStrings,
            (ipp_t* ipp, ipp_tag_t group, ipp_tag_t value_tag, const char* name, int num_values, const char* language,
             const char* const* values),
            (ipp, group, value_tag, name, num_values, language, values))
TV_DIFERIDA(kCups, ipp_t*, cupsDoRequest, (http_t* http, ipp_t* request, const char* resource), (http, request, resource))
TV_DIFERIDA(kCups, void, ippDelete, (ipp_t* ipp), (ipp))
TV_DIFERIDA(kCups, ipp_attribute_t*, ippFirstAttribute, (ipp_t* ipp), (ipp))
TV_DIFERIDA(kCups, ipp_attribute_t*, ippNextAttribute, (ipp_t* ipp), (ipp))
TV_DIFERIDA(kCups, ipp_tag_t, ippGetGroupTag, (ipp_attribute_t* attr), (attr))
TV_DIFERIDA(kCups, int, ippGetInteger, (ipp_attribute_t* attr, int element), (attr, element))
TV_DIFERIDA(kCups, const char*, ippGetName, (ipp_attribute_t* attr), (attr))
TV_DIFERIDA(kCups, const char*, ippGetString, (ipp_attribute_t* attr, int element, const char** language),
            (attr, element, language))
// clang-format on

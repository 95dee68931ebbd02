// Marks a text for the message catalogue where it is defined (a constant in a header, an
// entry of a table) without translating it there: N_("text") is "text". Safe in headers,
// unlike i18n.h's _; the text is translated where it is printed, with _(constant).
#pragma once

#define N_(text) text

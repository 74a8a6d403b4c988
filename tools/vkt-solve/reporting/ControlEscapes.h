// Names from a model made safe for a terminal: control characters become
// visible escapes, so that a model cannot send escape sequences to the
// screen of the user who prints its schedule.
#pragma once

#include <string>

enum class LineBreaks { Escape, Keep };

// `text` with every C0 control character and DEL as "\xHH", every C1 control
// character (U+0080 to U+009F) as "\u00HH", and every byte that is not part
// of valid UTF-8 as "\xHH"; line feeds stay when `lineBreaks` says Keep.
std::string EscapeControlCharacters(const std::string& text, LineBreaks lineBreaks = LineBreaks::Escape);

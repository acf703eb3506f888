// Text fields that never take a line break.
#pragma once

class QLineEdit;

namespace quorvix {

// Keeps `field` to one line: a paste or drop of several lines brings only its first line. A
// level's texts are each one line of its listing, and a line break in one would write a listing
// that no longer reads back; Paste Level is the way to bring in a level of several lines.
void keepToOneLine(QLineEdit* field);

} // namespace quorvix

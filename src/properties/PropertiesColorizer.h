#pragma once
// The design-mode caption colours of the developer property window: the file
// "xml/properties_colorizer.xml" (under the current folder, which is the
// program's) lists property paths whose captions the window shows in a
// colour, italic or underlined. Its nodes are
// "root/properties_colorizer/node.00001", "node.00002" ... with the
// properties "path" (text; an empty path skips the node), "color" (colour,
// default opaque black), "italic" and "underline" (bools, default false).
// Main thread only.

namespace orvel::properties {

// The id the file is registered under with the property manager selecter.
extern const char kPropertiesColorizerId[]; // "properties_colorized"

// Without the developer property window (no style holder) does nothing and
// reads no file. Otherwise registers the file with the selecter (a malformed
// file throws std::runtime_error naming it; a missing one styles nothing)
// and hands one caption style per node to the window, scanning the numbers
// from 1 and stopping at the first node the file lacks. Nothing happens
// without a selecter.
void load_properties_colorizer();

} // namespace orvel::properties

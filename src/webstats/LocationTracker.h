#pragma once
// Where the player is, for the usage statistics: screens and panels push
// their location name when they open and pop it when they close, and every
// change of the current location is posted to WebStatistics::instance() as
// "location&name=" and the name (escaped by the upload, not here).
// Main thread only: the stack has no lock.

#include <list>
#include <string>

namespace orvel {

// The process's stack of location names, its top at the front; made empty
// on first use and never destroyed.
std::list<std::string>& web_location_stack();

// Puts the name on top and posts it, even when it equals the current top.
void web_location_push(const std::string& name);
// Removes the top and posts the location that becomes current again;
// nothing when the stack was empty or becomes empty.
void web_location_pop();

} // namespace orvel

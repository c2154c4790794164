#pragma once
// The delayed actions a scene keeps for the action language: each entry is
// the remaining delay and a copy of the action record. Every scene update
// walks the live list, lowers each delay by the frame time and sends each
// entry whose delay is no longer above 0 as "custom_action" on the bus, then
// erases it; entries that a handler adds during the walk are visited (and
// counted down) in the same walk. Handlers may add entries, never remove
// them. While the scene does not update no delay runs down. The entries are
// saved with the scene, so a pending action survives saving and loading.
//
// Stored form (a field of the scene's block): the entry count (-2 escapes to
// a following count), then per entry an int32 version (0, not checked), the
// float delay and the record's NamedProperties block.

#include "game/gui/common/NamedProperties.h"

#include <list>
#include <utility>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

namespace orvel::kiln_game::logic {
class ActionDispatcher;
}

namespace orvel::kiln_game::sun_vale {

class DelayedActions
{
public:
    using Entry = std::pair<float, NamedProperties>;

    void add(float delay, const NamedProperties& action);
    void update(float seconds, logic::ActionDispatcher& dispatcher);
    void clear() { entries_.clear(); }

    const std::list<Entry>& entries() const { return entries_; }

    void write(orvel::io::OStream& stream) const;
    // Replaces the entries; stops at the first failure of the stream.
    void read(orvel::io::IStream& stream);

private:
    std::list<Entry> entries_;
};

} // namespace orvel::kiln_game::sun_vale

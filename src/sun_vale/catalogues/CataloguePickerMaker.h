#pragma once
// The first layer's answer to the action language's catalogue pickers:
// installed at start-up, it makes the skills picker, the goods, furniture
// and skill-course group and member pickers (members of the group named by
// the node's "group_name"), the job names picker and the building picker.
namespace orvel::kiln_game::sun_vale {

void install_catalogue_picker_maker();

} // namespace orvel::kiln_game::sun_vale

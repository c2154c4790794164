#pragma once
// The debug labels drawn in place of the quest and job icons when the
// development data lacks their animations, in two process-wide 12-point
// "Courier New" fonts made on first use: one for the quest labels (released
// with a task icon's state), one for the job label (released with a job
// icon). Main thread only.
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln_game::sun_vale {

// Black text on opaque red with a one-pixel black frame, 5 pixels around.
boost::shared_ptr<Kiln::MemoryImage> make_quest_label(const std::wstring& text);
// Black text on opaque white, as large as the text.
boost::shared_ptr<Kiln::MemoryImage> make_job_label(const std::wstring& text);
void release_quest_label_font();
void release_job_label_font();

} // namespace orvel::kiln_game::sun_vale
